// Blocks moving between threads: whole batches through the central pool, and the caches of
// threads that end.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "core/memory/backend.h"
#include "memory_test_support.h"

using namespace Kestrova;
using namespace MemoryTest;

namespace {

std::vector<void*> allocateOnNewThread(size_t size, int count) {
    std::vector<void*> blocks;
    std::thread([&] {
        for (int i = 0; i < count; ++i) blocks.push_back(backendAlloc(size));
    }).join();
    return blocks;
}

}  // namespace

TEST(MemoryBackendThreads, FreedBlocksTravelAsWholeBatches) {
    expectInFreshProcess([] {
        const std::vector<void*> blocks = allocateOnNewThread(8, 513);
        std::promise<void> freed;
        std::promise<void> reusedAll;
        // The freeing thread stays alive meanwhile, so that only its 513th free has given
        // anything to the central pool: the batch of its first 256 frees.
        std::thread freeing([&] {
            for (void* block : blocks) backendFree(block);
            freed.set_value();
            reusedAll.get_future().wait();
        });
        freed.get_future().wait();
        std::vector<void*> reused;
        for (int i = 0; i < 256; ++i) reused.push_back(backendAlloc(8));
        reusedAll.set_value();
        freeing.join();
        EXPECT_EQ(std::set<void*>(reused.begin(), reused.end()), std::set<void*>(blocks.begin(), blocks.begin() + 256));
    });
}

TEST(MemoryBackendThreads, EndingThreadLeavesItsCacheToOthers) {
    expectInFreshProcess([] {
        std::vector<void*> used;
        std::thread([&] {
            for (int i = 0; i < 10; ++i) used.push_back(backendAlloc(4000));
            for (void* block : used) backendFree(block);
        }).join();
        // Without the return the next thread would carve fresh blocks from the chunk.
        const std::vector<void*> next = allocateOnNewThread(4000, 64);
        for (void* block : used) EXPECT_NE(std::find(next.begin(), next.end(), block), next.end()) << block;
    });
}
