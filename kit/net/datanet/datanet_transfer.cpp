// Writing and reading one DataNet on a stream socket, with the role's counters and messages.
#include <Kestrova/Main.h>

#include <chrono>

#include "core/log/default_log.h"
#include "net/datanet/datanet.h"

namespace Kestrova {

namespace {

using Clock = std::chrono::steady_clock;

void logError(const char* format, const char* roleName, int code) {
    if (Log* log = defaultLog()) log->msg(LL_ERROR, format, roleName, code);
}

void logTransportError(const TransferRole& role, int code) {
    const bool reported = code == NR_SEND_FAILED ? role.reportsSendErrors() : role.reportsReceiveErrors();
    if (!reported) return;
    if (Log* log = defaultLog())
        log->msg(LL_ERROR, "\n  [NetTCP %s] Error: %s (ErrCode %d).\n", role.name(), NetSocket::lastError(), code);
}

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// A reader waiting for the rest of a frame sleeps in the system until bytes arrive, for no longer
// than this, so that a stall or a role that stops running is noticed in time.
constexpr int kWaitSliceMs = 10;

int64_t stallLimitMs(const TransferRole& role) {
    const int timeout = role.timeoutMs() > 0 ? role.timeoutMs() : 2000;
    return timeout / 2 > 1000 ? timeout / 2 : 1000;
}

// The code of a frame that broke off: in its header or in its payload.
int brokenFrameCode(const PartialFrame& frame) {
    return frame.got < kDataNetHeaderSize ? NR_BAD_HEADER : NR_BAD_PAYLOAD;
}

void countReceived(RoleStatistics& statistics, const DataNet& record) {
    const uint64_t bytes = kDataNetHeaderSize + uint64_t(record.size);
    statistics.rxLock.lock();
    statistics.rxTotalBytes += bytes;
    if (isUserKind(record.kind)) {
        ++statistics.rxUser;
        statistics.rxUserBytes += bytes;
    } else {
        ++statistics.rxSystem;
        statistics.rxSystemBytes += bytes;
    }
    statistics.rxLock.unlock();
}

int refuseReceived(TransferRole& role, DataNet& record, int result) {
    RoleStatistics& statistics = role.statistics;
    statistics.currentReceive = 0;
    CMem::free(record.payload);
    record.payload = nullptr;
    statistics.rxLock.lock();
    if (result == NR_HASH_MISMATCH) ++statistics.digestErrors;
    if (result == NR_SEQUENCER_MISMATCH) ++statistics.sequencerErrors;
    if (result == NR_BAD_HEADER) ++statistics.badHeader;
    if (result == NR_BAD_PAYLOAD) ++statistics.badPayload;
    statistics.rxLock.unlock();
    if (result == NR_HASH_MISMATCH) logError("\n  [NetTCP %s] ERROR: Hash mismatch! (ErrCode %d)\n", role.name(), result);
    if (result == NR_SEQUENCER_MISMATCH)
        logError("\n  [NetTCP %s] ERROR: Sequencer mismatch! (ErrCode %d)\n", role.name(), result);
    if (result == NR_BAD_HEADER || result == NR_BAD_PAYLOAD) logTransportError(role, result);
    return result;
}

}  // namespace

int sendDataNet(TransferRole& role, NetConnection* connection, NetSocket::StreamSocket* socket, DataNet* record) {
    if (!record || !socket || !isValidDataNetHeader(record) || (record->size > 0 && !record->payload))
        return NR_BAD_ARGUMENT;
    RoleStatistics& statistics = role.statistics;
    statistics.currentSend = record->size;
    raisePeak(statistics.peakSend, record->size);
    const uint64_t frameSize = kDataNetHeaderSize + uint64_t(record->size);
    auto* frame = static_cast<uint8_t*>(CMem::alloc(frameSize, MM_ZOV_NET));
    if (!frame) {
        statistics.currentSend = 0;
        return NR_OUT_OF_MEMORY;
    }
    const bool user = isUserKind(record->kind);
    const Sequencer before = connection ? connection->send : Sequencer{};
    if (const int sealed = sealDataNet(role, connection, *record, frame); sealed != NR_OK) {
        CMem::free(frame);
        statistics.currentSend = 0;
        return sealed;
    }
    // The socket takes the frame: what the system does not take at once waits in it, uncopied.
    const bool written = NetSocket::writeBlockToStreamSocket(socket, frame, int(frameSize));
    if (!written) {
        // The next DataNet takes the tag this one would have had.
        if (user) connection->send = before;
        statistics.txLock.lock();
        ++statistics.sendFail;
        statistics.txLock.unlock();
        statistics.currentSend = 0;
        logTransportError(role, NR_SEND_FAILED);
        return NR_SEND_FAILED;
    }
    statistics.txLock.lock();
    statistics.txTotalBytes += frameSize;
    if (user) {
        ++statistics.txUser;
        statistics.txUserBytes += frameSize;
    } else {
        ++statistics.txSystem;
        statistics.txSystemBytes += frameSize;
    }
    statistics.txLock.unlock();
    statistics.currentSend = 0;
    return int(frameSize);
}

void PartialFrame::discard() {
    CMem::free(record.payload);
    *this = PartialFrame{};
}

int receiveDataNetPiece(TransferRole& role, NetConnection* connection, NetSocket::StreamSocket* socket,
                        PartialFrame& frame, DataNet* record) {
    if (!record || !socket) return NR_BAD_ARGUMENT;
    *record = DataNet{};
    const auto refuse = [&](int code) {
        *record = frame.record;
        frame.record.payload = nullptr;
        frame.discard();
        return refuseReceived(role, *record, code);
    };
    for (;;) {
        const uint32_t total = kDataNetHeaderSize + (frame.got < kDataNetHeaderSize ? 0 : frame.record.size);
        if (frame.got == total) break;
        uint8_t* into = frame.got < kDataNetHeaderSize ? frame.header + frame.got
                                                       : frame.record.payload + (frame.got - kDataNetHeaderSize);
        const int read = NetSocket::readFromStreamSocket(socket, into, int(total - frame.got));
        if (read < 0) return refuse(brokenFrameCode(frame));
        if (read == 0) {
            if (frame.got == 0) return 0;
            if (nowMs() - frame.lastProgressMs <= stallLimitMs(role)) return 0;
            NetSocket::fail("Transfer stalled");
            return refuse(brokenFrameCode(frame));
        }
        frame.got += uint32_t(read);
        frame.lastProgressMs = nowMs();
        if (frame.got != kDataNetHeaderSize) continue;
        // The header is checked before any payload memory is reserved.
        if (openDataNetHeader(role, frame.header, frame.record) != NR_OK) {
            NetSocket::fail("Invalid DataNet header");
            return refuse(NR_BAD_HEADER);
        }
        if (frame.record.size > 0) {
            frame.record.payload = static_cast<uint8_t*>(CMem::alloc(frame.record.size, MM_ZOV_NET));
            if (!frame.record.payload) return refuse(NR_OUT_OF_MEMORY);
        }
    }
    *record = frame.record;
    frame.record.payload = nullptr;
    frame.discard();
    role.statistics.currentReceive = record->size;
    raisePeak(role.statistics.peakReceive, record->size);
    if (const int accepted = acceptDataNet(role, connection, *record); accepted != NR_OK)
        return refuseReceived(role, *record, accepted);
    countReceived(role.statistics, *record);
    return int(kDataNetHeaderSize + record->size);
}

int receiveDataNet(TransferRole& role, NetConnection* connection, NetSocket::StreamSocket* socket, DataNet* record) {
    if (!record || !socket) return NR_BAD_ARGUMENT;
    // A connection with one peer may wait for the rest of a frame: woken by its bytes, not by a
    // clock, so that a busy machine does not make each piece of a large frame wait its turn.
    NetSocket::Pollable* input[] = {NetSocket::asPollable(socket)};
    PartialFrame frame{};
    for (;;) {
        const int result = receiveDataNetPiece(role, connection, socket, frame, record);
        if (result != 0 || frame.got == 0) return result;
        if (!role.stillRunning()) {
            NetSocket::fail("Transfer stalled");
            record->payload = frame.record.payload;
            frame.record.payload = nullptr;
            return refuseReceived(role, *record, brokenFrameCode(frame));
        }
        NetSocket::waitUntilInputAvailable(input, 1, kWaitSliceMs);
    }
}

}  // namespace Kestrova
