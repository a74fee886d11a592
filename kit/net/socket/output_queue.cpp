// The output queue of a stream socket: waiting blocks handed to the system in one gathered write.
#include "net/socket/output_queue.h"

#include <Kestrova/Memory.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstring>

namespace Kestrova::NetSocket {

namespace {

using Block = OutputQueue::Block;

// Pieces smaller than this are copied into a gathering block of kGatherBlock bytes instead of
// waiting in a block of their own.
constexpr size_t kGatherBelow = 16384;
constexpr size_t kGatherBlock = 65536;
// Blocks offered to the system in one call.
constexpr size_t kBlocksPerSend = 64;

// A free slot after the last waiting block: the waiting ones move to the front while they fill
// at most half of the array, else the array grows.
bool makeSlot(OutputQueue& queue) {
    if (queue.first + queue.count < queue.slots) return true;
    if (queue.count < queue.slots / 2) {
        std::memmove(queue.blocks, queue.blocks + queue.first, queue.count * sizeof(Block));
        queue.first = 0;
        return true;
    }
    const size_t slots = queue.slots ? queue.slots * 2 : 8;
    void* grown = CMem::realloc(queue.blocks, slots * sizeof(Block), MM_ZOV_NET);
    if (!grown) return false;
    queue.blocks = static_cast<Block*>(grown);
    queue.slots = slots;
    return true;
}

void append(OutputQueue& queue, const Block& block) {
    queue.blocks[queue.first + queue.count++] = block;
    queue.unsent += block.size - block.sent;
}

// Drops what the system took from the front of the queue.
void consume(OutputQueue& queue, size_t taken) {
    queue.unsent -= taken;
    while (taken > 0) {
        Block& block = queue.blocks[queue.first];
        const size_t part = taken < block.size - block.sent ? taken : block.size - block.sent;
        block.sent += part;
        taken -= part;
        if (block.sent < block.size) break;
        CMem::free(block.bytes);
        ++queue.first;
        --queue.count;
    }
    if (queue.count == 0) queue.first = 0;
}

}  // namespace

bool queueCopy(OutputQueue& queue, const uint8_t* bytes, size_t size) {
    if (size == 0) return true;
    if (size < kGatherBelow && queue.count > 0) {
        Block& tail = queue.blocks[queue.first + queue.count - 1];
        if (tail.capacity - tail.size >= size) {
            std::memcpy(tail.bytes + tail.size, bytes, size);
            tail.size += size;
            queue.unsent += size;
            return true;
        }
    }
    if (!makeSlot(queue)) return false;
    const size_t capacity = size < kGatherBelow ? kGatherBlock : size;
    auto* copy = static_cast<uint8_t*>(CMem::alloc(capacity, MM_ZOV_NET));
    if (!copy) return false;
    std::memcpy(copy, bytes, size);
    append(queue, Block{copy, size, capacity, 0});
    return true;
}

bool queueBlock(OutputQueue& queue, uint8_t* block, size_t size, size_t from) {
    if (size - from < kGatherBelow) {
        const bool queued = queueCopy(queue, block + from, size - from);
        CMem::free(block);
        return queued;
    }
    if (!makeSlot(queue)) {
        CMem::free(block);
        return false;
    }
    append(queue, Block{block, size, size, from});
    return true;
}

bool sendQueued(OutputQueue& queue, int descriptor) {
    while (queue.count > 0) {
        iovec pieces[kBlocksPerSend];
        const size_t offered = queue.count < kBlocksPerSend ? queue.count : kBlocksPerSend;
        for (size_t i = 0; i < offered; ++i) {
            const Block& block = queue.blocks[queue.first + i];
            pieces[i] = iovec{block.bytes + block.sent, block.size - block.sent};
        }
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = offered;
        const ssize_t taken = ::sendmsg(descriptor, &message, MSG_NOSIGNAL);
        if (taken > 0) {
            consume(queue, size_t(taken));
            continue;
        }
        if (taken < 0 && errno == EINTR) continue;
        // Full socket buffers, or a connection still being made, only mean later.
        return taken == 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOTCONN;
    }
    return true;
}

void clearQueue(OutputQueue& queue) {
    for (size_t i = 0; i < queue.count; ++i) CMem::free(queue.blocks[queue.first + i].bytes);
    CMem::free(queue.blocks);
    queue = OutputQueue{};
}

}  // namespace Kestrova::NetSocket
