// Writing and reading one DataNet on a stream socket, with the role's counters and messages.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <chrono>
#include <thread>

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

// Reads exactly `size` bytes. A stall is waited out while the role runs and no more than the
// stall limit passed since the last byte; waiting yields rather than sleeps. 1 done, 0 nothing
// arrived at all (only when `mayFindNothing`), -1 failed or stalled.
int readWhole(const TransferRole& role, NetSocket::StreamSocket* socket, uint8_t* buffer, uint32_t size,
              bool mayFindNothing) {
    const int timeout = role.timeoutMs() > 0 ? role.timeoutMs() : 2000;
    const auto stallLimit = std::chrono::milliseconds(timeout / 2 > 1000 ? timeout / 2 : 1000);
    uint32_t got = 0;
    Clock::time_point lastProgress = Clock::now();
    while (got < size) {
        const int read = NetSocket::readFromStreamSocket(socket, buffer + got, int(size - got));
        if (read < 0) return -1;
        if (read > 0) {
            got += uint32_t(read);
            lastProgress = Clock::now();
            continue;
        }
        if (got == 0 && mayFindNothing) return 0;
        if (!role.stillRunning() || Clock::now() - lastProgress > stallLimit) {
            NetSocket::fail("Transfer stalled");
            return -1;
        }
        std::this_thread::yield();
    }
    return 1;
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
    const bool written = NetSocket::writeToStreamSocket(socket, frame, int(frameSize));
    CMem::free(frame);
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

int receiveDataNet(TransferRole& role, NetConnection* connection, NetSocket::StreamSocket* socket, DataNet* record) {
    if (!record || !socket) return NR_BAD_ARGUMENT;
    *record = DataNet{};
    uint8_t header[kDataNetHeaderSize];
    const int headerRead = readWhole(role, socket, header, kDataNetHeaderSize, true);
    if (headerRead == 0) return 0;
    if (headerRead < 0) return refuseReceived(role, *record, NR_BAD_HEADER);
    if (openDataNetHeader(role, header, *record) != NR_OK) {
        NetSocket::fail("Invalid DataNet header");
        return refuseReceived(role, *record, NR_BAD_HEADER);
    }
    if (record->size > 0) {
        record->payload = static_cast<uint8_t*>(CMem::alloc(record->size, MM_ZOV_NET));
        if (!record->payload) return refuseReceived(role, *record, NR_OUT_OF_MEMORY);
        if (readWhole(role, socket, record->payload, record->size, false) < 0)
            return refuseReceived(role, *record, NR_BAD_PAYLOAD);
        Main::instance().tool().xorBuffer(record->payload, record->size, role.wire.scramble);
    }
    role.statistics.currentReceive = record->size;
    raisePeak(role.statistics.peakReceive, record->size);
    if (const int accepted = acceptDataNet(role, connection, *record); accepted != NR_OK)
        return refuseReceived(role, *record, accepted);
    countReceived(role.statistics, *record);
    return int(kDataNetHeaderSize + record->size);
}

}  // namespace Kestrova
