#pragma once
// The fixed queues between the networking threads and the application's thread: 512 DataNets
// each, cursors taken modulo 512, every look and change under the queue's own spin lock.
#include "net/datanet/datanet.h"

namespace Kestrova {

inline constexpr uint16_t kQueueSlots = 512;

enum IncomingSlotState : uint64_t { SLOT_FREE = 0, SLOT_READY = 1, SLOT_HANDED_OUT = 2 };

struct IncomingSlot {
    uint64_t state;
    uint32_t size;
    uint8_t kind;
    uint8_t extra;
    uint8_t* payload;
};

// What the client thread received, waiting for receiveData (ready) or for freeData (handed out).
struct IncomingQueue {
    SpinLock lock;
    IncomingSlot slots[kQueueSlots];
    uint64_t readyAt[kQueueSlots];
    uint16_t readCursor;
    uint16_t writeCursor;
    uint16_t occupied;  // ready or handed out
    uint16_t ready;
    uint64_t queuedBytes;  // payloads of ready slots
    uint64_t queuedBytesPeak;
    uint32_t queuedCount;
    uint32_t queuedPeak;
    uint32_t dropped;
    uint64_t handedBytes;  // handed to the application and not yet freed

    // Frees every payload and zeroes everything; the caller holds the lock. Returns the number
    // of payloads freed, and through handedOut those the application still held.
    int clear(int* handedOut);
};

// DataNets waiting to leave: the client's outgoing queue (with ready times) and, on the
// server, one per client position (ready at once).
struct OutgoingQueue {
    SpinLock lock;
    DataNet records[kQueueSlots];
    uint64_t readyAt[kQueueSlots];
    uint16_t readCursor;
    uint16_t writeCursor;
    uint16_t count;
    uint16_t peakCount;
    uint64_t queuedBytes;
    uint64_t queuedBytesPeak;
    bool throttled;

    // Frees every payload and zeroes everything; the caller holds the lock.
    void clear();
};

// Appends a copy of the record with its own payload copy, ready at `readyAt` (ms). NR_OK;
// NR_TX_QUEUE_FULL (the statistics' throttled count grows); NR_OUT_OF_MEMORY. Takes the lock.
int pushOutgoing(OutgoingQueue& queue, const DataNet& record, uint64_t readyAt, RoleStatistics& statistics);

// Sends the due DataNets of the queue in order while `keepGoing` holds: user DataNets stop
// once the socket's unsent bytes reach `high` and resume at `low` or below; system DataNets
// go whatever is pending. Each is freed after its send, sent or not.
struct FlushTarget {
    TransferRole& role;
    NetConnection* connection;
    NetSocket::StreamSocket* socket;
    bool (*keepGoing)(void* owner);
    void* owner;
    SpinLock* socketLock = nullptr;  // taken around each send when set
};
void flushQueue(OutgoingQueue& queue, const NetTCP::TXBackpressure& limits, FlushTarget& target, uint64_t now);

// Into the first free slot at or after the write cursor, ready at `readyAt`; the payload then
// belongs to the queue. The slot number, or -1 when all 512 are occupied. The caller holds the lock.
int pushIncoming(IncomingQueue& queue, uint8_t kind, uint8_t extra, uint32_t size, uint8_t* payload, uint64_t readyAt);
// Frees a handed-out slot's payload and the slot; the caller holds the lock.
void releaseIncomingSlot(IncomingQueue& queue, int slot);

// The module's clock in ms, the one every ready time is measured with.
uint64_t netNowMs();

}  // namespace Kestrova
