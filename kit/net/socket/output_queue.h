#pragma once
// The bytes a stream socket still has to hand to the system, in order. A frame the writer
// gives away waits in its own block, so that a large frame is never copied to wait; small
// pieces are gathered into shared blocks, so that many small frames waiting cost little more
// than their bytes.
#include <cstddef>
#include <cstdint>

namespace Kestrova::NetSocket {

struct OutputQueue {
    struct Block {
        uint8_t* bytes;  // memory module 1
        size_t size;  // bytes written into the block
        size_t capacity;  // above size only for a gathering block
        size_t sent;  // bytes of the block the system took
    };
    Block* blocks = nullptr;  // the waiting ones are [first, first + count)
    size_t first = 0;
    size_t count = 0;
    size_t slots = 0;
    size_t unsent = 0;  // bytes waiting in all blocks
};

// Copies the bytes to the end of the queue; false when memory ran out (nothing is queued).
bool queueCopy(OutputQueue& queue, const uint8_t* bytes, size_t size);
// Queues the bytes of `block` from `from` on, taking the block (memory module 1): it is freed
// once sent, or at once when its bytes were gathered or memory ran out (false, nothing queued).
bool queueBlock(OutputQueue& queue, uint8_t* block, size_t size, size_t from);
// Hands the system what it takes of the queue without waiting: false when the connection
// failed (errno tells why).
bool sendQueued(OutputQueue& queue, int descriptor);
// Frees every block; unsent bytes are dropped.
void clearQueue(OutputQueue& queue);

}  // namespace Kestrova::NetSocket
