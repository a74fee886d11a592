// The size rule of every DataNet kind, the wire constants' defaults and the role counters.
#include "net/datanet/datanet.h"

namespace Kestrova {

// Decides which sizes each DataNet kind may have, supplies the default wire constants and
// maintains the role counters. Both sendDataNet and openDataNetHeader ask isValidDataNetHeader, so
// a new kind without a case here is refused in both directions.
bool isValidDataNetHeader(const DataNet* record) {
    if (!record || record->size > kDataNetMaxPayload) return false;
    const uint32_t size = record->size;
    switch (record->kind) {
        case NM_LOGIN_QUERY: return size == kNameBlockSize + 8;
        case NM_LOGIN_DENIED:
        case NM_SHUTDOWN:
        case NM_PING: return size == 0;
        case NM_LOGIN_ACCEPTED:
        case NM_LOGIN_CHALLENGE: return size == 8;
        case NM_CLIENT_JOINED: return size >= 1 && size <= kNameBlockSize;
        case NM_CLIENT_LEFT: return size <= kNameBlockSize;
        // Whole client entries only, from none up to kMaxClients.
        case NM_INFO: return size % kClientInfoSize == 0 && size <= kClientInfoSize * kMaxClients;
        case NM_DATA_RELAYED:
        case NM_DATA:
        case NM_DATA_ECHO:
        case NM_DATA_CORE:
        case NM_ERROR: return true;
        default: return false;
    }
}

NetTCP::WireConstants defaultWireConstants() {
    return NetTCP::WireConstants{
        0xA7,
        {0x3C6EF372u, 0xA54FF53Au},
        {0x510E527Fu, 0x9B05688Cu, 0x1F83D9ABu, 0x5BE0CD19u, 0x6A09E667u, 0xBB67AE85u},
    };
}

void RoleStatistics::reset() {
    // The two locks are taken one after the other, never together, so receive and send counters
    // are not cleared at one common moment.
    rxLock.lock();
    rxSystem = rxUser = 0;
    rxSystemBytes = rxUserBytes = rxTotalBytes = 0;
    badHeader = badPayload = digestErrors = sequencerErrors = 0;
    rxLock.unlock();
    txLock.lock();
    txSystem = txUser = 0;
    txSystemBytes = txUserBytes = txTotalBytes = 0;
    throttled = limit = sendFail = 0;
    txLock.unlock();
    currentReceive = peakReceive = currentSend = peakSend = 0;
}

void raisePeak(std::atomic<uint64_t>& peak, uint64_t value) {
    uint64_t seen = peak.load();
    // A failed exchange reloads seen. With a peak of 100 and threads offering 300 and 200, the
    // second stops once it sees 300.
    while (seen < value && !peak.compare_exchange_weak(seen, value)) {
    }
}

}  // namespace Kestrova
