// Outgoing queues: DataNets copied in by their producer and sent in order by their thread,
// user data held back while the socket has too much unsent output.
#include <SDL3/SDL_timer.h>

#include <cstring>

#include "net/queues/net_queues.h"

namespace Kestrova {

// Holds DataNets in a ring until they are due and the socket can take them. pushOutgoing copies a
// record in at the write cursor; flushQueue takes records out at the read cursor, asking mayLeave
// before each, then sends and frees them. Both change the ring under its lock, but the send
// happens outside it. Ready times and `now` must come from the same clock, the SDL milliseconds
// returned here.
uint64_t netNowMs() { return SDL_GetTicks(); }

void OutgoingQueue::clear() {
    for (DataNet& record : records) CMem::free(record.payload);
    std::memset(records, 0, sizeof records);
    std::memset(readyAt, 0, sizeof readyAt);
    readCursor = writeCursor = count = peakCount = 0;
    queuedBytes = queuedBytesPeak = 0;
    throttled = false;
}

int pushOutgoing(OutgoingQueue& queue, const DataNet& record, uint64_t readyAt, RoleStatistics& statistics) {
    queue.lock.lock();
    if (queue.count >= kQueueSlots) {
        queue.lock.unlock();
        statistics.txLock.lock();
        ++statistics.throttled;
        statistics.txLock.unlock();
        return NR_TX_QUEUE_FULL;
    }
    DataNet& slot = queue.records[queue.writeCursor];
    slot = record;
    // The copied pointer still belongs to the caller; dropping it keeps the slot from ever holding
    // a payload it does not own.
    slot.payload = nullptr;
    if (record.size > 0) {
        slot.payload = static_cast<uint8_t*>(CMem::alloc(record.size, MM_ZOV_NET));
        if (!slot.payload) {
            // Neither cursor nor count has moved yet, so the next push simply uses this emptied
            // slot.
            slot = DataNet{};
            queue.lock.unlock();
            return NR_OUT_OF_MEMORY;
        }
        std::memcpy(slot.payload, record.payload, record.size);
    }
    queue.readyAt[queue.writeCursor] = readyAt;
    queue.writeCursor = (queue.writeCursor + 1) % kQueueSlots;
    if (++queue.count > queue.peakCount) queue.peakCount = queue.count;
    queue.queuedBytes += record.size;
    if (queue.queuedBytes > queue.queuedBytesPeak) queue.queuedBytesPeak = queue.queuedBytes;
    queue.lock.unlock();
    return NR_OK;
}

namespace {

// Whether the first DataNet may leave now, applying the back-pressure rule to user data.
bool mayLeave(OutgoingQueue& queue, const NetTCP::TXBackpressure& limits, FlushTarget& target, uint64_t now) {
    if (queue.count == 0 || queue.readyAt[queue.readCursor] > now) return false;
    // Only the first DataNet is looked at, so a system one behind held-back user data waits with
    // it.
    if (!isUserKind(queue.records[queue.readCursor].kind)) return true;
    const int pending = NetSocket::pendingWrites(target.socket);
    if (pending < 0) return false;
    // Two marks keep sending from flickering on and off: with high 1000 and low 400 it stops at
    // 1000 pending bytes, stays stopped at 401 and resumes at 400.
    if (!queue.throttled) {
        if (uint32_t(pending) >= limits.high) {
            queue.throttled = true;
            return false;
        }
        return true;
    }
    if (uint32_t(pending) > limits.low) return false;
    queue.throttled = false;
    return true;
}

}  // namespace

void flushQueue(OutgoingQueue& queue, const NetTCP::TXBackpressure& limits, FlushTarget& target, uint64_t now) {
    while (target.socket && target.keepGoing(target.owner)) {
        queue.lock.lock();
        if (!mayLeave(queue, limits, target, now)) {
            queue.lock.unlock();
            return;
        }
        // The payload moves out of the ring with the record, so it is this function's to free, and
        // producers can push while the send runs.
        DataNet record = queue.records[queue.readCursor];
        queue.records[queue.readCursor] = DataNet{};
        queue.readyAt[queue.readCursor] = 0;
        queue.readCursor = (queue.readCursor + 1) % kQueueSlots;
        --queue.count;
        queue.queuedBytes = queue.queuedBytes > record.size ? queue.queuedBytes - record.size : 0;
        queue.lock.unlock();
        // A failed send is counted and logged by the transfer; the DataNet is gone either way.
        if (target.socketLock) target.socketLock->lock();
        sendDataNet(target.role, target.connection, target.socket, &record);
        if (target.socketLock) target.socketLock->unlock();
        CMem::free(record.payload);
    }
}

}  // namespace Kestrova
