// The client's incoming queue: slots filled by the client thread and taken by receiveData.
#include <cstring>

#include "net/queues/net_queues.h"

namespace Kestrova {

// Keeps received payloads in a ring of slots that own them until release. pushIncoming fills a
// free slot, releaseIncomingSlot frees one and moves the read cursor on, and clear empties them
// all. Slots may be released out of order, so free gaps can lie between used ones. None of the
// three takes the lock itself.
int IncomingQueue::clear(int* handedOut) {
    int freed = 0;
    int held = 0;
    for (IncomingSlot& slot : slots) {
        // A slot without a payload counts in neither total, even when in use.
        if (!slot.payload) continue;
        ++freed;
        if (slot.state == SLOT_HANDED_OUT) ++held;
        CMem::free(slot.payload);
    }
    std::memset(slots, 0, sizeof slots);
    std::memset(readyAt, 0, sizeof readyAt);
    readCursor = writeCursor = occupied = ready = 0;
    queuedBytes = queuedBytesPeak = handedBytes = 0;
    queuedCount = queuedPeak = dropped = 0;
    if (handedOut) *handedOut = held;
    return freed;
}

int pushIncoming(IncomingQueue& queue, uint8_t kind, uint8_t extra, uint32_t size, uint8_t* payload, uint64_t readyAt) {
    // This test also guarantees that the search below ends: with fewer than 512 slots occupied, a
    // free one exists.
    if (queue.occupied >= kQueueSlots) return -1;
    int slot = queue.writeCursor;
    while (queue.slots[slot].state != SLOT_FREE) slot = (slot + 1) % kQueueSlots;
    queue.slots[slot] = IncomingSlot{SLOT_READY, size, kind, extra, payload};
    queue.readyAt[slot] = readyAt;
    // In an empty queue the read cursor may be stale, so it jumps to the new slot.
    if (queue.occupied == 0) queue.readCursor = uint16_t(slot);
    queue.queuedBytes += size;
    if (queue.queuedBytes > queue.queuedBytesPeak) queue.queuedBytesPeak = queue.queuedBytes;
    ++queue.ready;
    ++queue.occupied;
    if (++queue.queuedCount > queue.queuedPeak) queue.queuedPeak = queue.queuedCount;
    queue.writeCursor = uint16_t((slot + 1) % kQueueSlots);
    return slot;
}

void releaseIncomingSlot(IncomingQueue& queue, int slot) {
    CMem::free(queue.slots[slot].payload);
    queue.slots[slot] = IncomingSlot{};
    queue.readyAt[slot] = 0;
    if (queue.occupied > 0) --queue.occupied;
    if (queue.occupied == 0) return;
    // The read cursor moves on to the next slot still in use.
    int next = queue.readCursor;
    for (int step = 0; step < kQueueSlots && queue.slots[next].state == SLOT_FREE; ++step)
        next = (next + 1) % kQueueSlots;
    queue.readCursor = uint16_t(next);
}

}  // namespace Kestrova
