// The client role's way out: what the application queues for the server, and how much of it
// has not left yet.
#include "net/net_tcp_pimpl.h"

namespace Kestrova {

// Queues the client role's DataNets for the server and keeps count of the bytes still waiting.
// sendData and queueNotice build a record and pass it here, where it gets its due time, enters the
// queue, adds to pendingTotal and wakes the client thread. refreshPendingWrites later replaces
// that running total with a measured one, which getPendingWrites reports.
int pushClientOutgoing(NetTCP::PIMPL& part, const DataNet& record) {
    part.settingsLock.lock();
    const int delay = part.settings.simDelay;
    part.settingsLock.unlock();
    // With a simulated delay of 101 ms a ping waits 101, user data (101 + 1) / 2 = 51, and an
    // NM_INFO 0.
    int wait = 0;
    if (record.kind == NM_PING)
        wait = delay;
    else if (isUserKind(record.kind))
        wait = (delay + 1) / 2;
    const int result = pushOutgoing(part.outgoing, record, netNowMs() + uint64_t(wait), part.clientStatistics);
    // A refused DataNet must neither count as pending nor wake the thread.
    if (result != NR_OK) return result;
    part.pendingWritesLock.lock();
    part.pendingTotal += record.size;
    part.pendingWritesLock.unlock();
    NetSocket::raiseSignal(part.clientWake);
    return NR_OK;
}

void refreshPendingWrites(NetTCP::PIMPL& part) {
    part.outgoing.lock.lock();
    const uint64_t queued = part.outgoing.queuedBytes;
    part.outgoing.lock.unlock();
    const int unsent = part.clientSocket ? NetSocket::pendingWrites(part.clientSocket) : 0;
    part.pendingWritesLock.lock();
    part.pendingSocket = unsent > 0 ? uint64_t(unsent) : 0;
    // Rebuilt rather than adjusted: 300 bytes queued and 120 unsent give 420, whatever the pushes
    // had added before.
    part.pendingTotal = queued + part.pendingSocket;
    part.pendingWritesLock.unlock();
}

void clearClientOutgoing(NetTCP::PIMPL& part) {
    part.outgoing.lock.lock();
    part.outgoing.clear();
    // Taken inside the queue's lock, so nothing can be queued between the clearing and the
    // zeroing. Code that needs both locks must keep this order.
    part.pendingWritesLock.lock();
    part.pendingTotal = part.pendingSocket = 0;
    part.pendingWritesLock.unlock();
    part.outgoing.lock.unlock();
}

int NetTCP::sendData(const void* data, int size) {
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.clientActive()) return NR_NOT_CLIENT;
    if (!data || size <= 0) return NR_NO_DATA;
    // Refused here rather than queued and dropped later, when the wire would refuse it.
    if (uint32_t(size) > kDataNetMaxPayload) return NR_BAD_ARGUMENT;
    DataNet record{};
    record.kind = NM_DATA;
    record.size = uint32_t(size);
    // The cast only fits the field's type; nothing here writes through it.
    record.payload = static_cast<uint8_t*>(const_cast<void*>(data));
    return pushClientOutgoing(part, record);
}

namespace {

int queueNotice(NetTCP::PIMPL& part, uint8_t kind) {
    if (!part.clientActive()) return NR_NOT_CLIENT;
    DataNet record{};
    record.kind = kind;
    return pushClientOutgoing(part, record);
}

}  // namespace

int NetTCP::queryClientsInfo() { return queueNotice(partOf<PIMPL>(*this), NM_INFO); }

int NetTCP::requestClientClose() {
    PIMPL& part = partOf<PIMPL>(*this);
    const int result = queueNotice(part, NM_CLIENT_LEFT);
    // Set only once the notice is queued, so after a failure the caller can simply ask again.
    if (result == NR_OK) part.clientClosing = true;
    return result;
}

int NetTCP::getPendingWrites(unsigned* out) {
    if (!out) return NR_BAD_ARGUMENT;
    *out = 0;
    PIMPL& part = partOf<PIMPL>(*this);
    if (!part.clientActive()) return NR_NOT_CLIENT;
    part.pendingWritesLock.lock();
    const uint64_t total = part.pendingTotal;
    part.pendingWritesLock.unlock();
    *out = total > UINT32_MAX ? UINT32_MAX : unsigned(total);
    return NR_OK;
}

}  // namespace Kestrova
