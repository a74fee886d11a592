// Eight threads allocate, fill each block with its own pattern, hand blocks to each other and
// free them: every pattern must survive, and nothing may be lost.
#include <Kestrova/Memory.h>
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backend_test_support.h"
#include "core/memory/backend.h"
#include "memory_test_support.h"

using namespace Kestrova;
using namespace MemoryTest;

namespace {

constexpr int kThreads = 8;
constexpr int kBlocksPerThread = 6000;

struct LiveBlock {
    unsigned char* data;
    size_t size;
    uint64_t tag;
};

// Lets one stress run drive either the back end or the accounted allocator. The thread index is
// passed so that an allocator can charge each thread's blocks to a module of its own.
struct BlockOps {
    void* (*alloc)(size_t size, int thread);
    void (*free)(void* block);
};

// The tag comes first, cut short in blocks under 8 bytes, and one repeated byte derived from it
// fills the rest. A 3 byte block holds just the first three bytes of its tag.
void fill(const LiveBlock& block) {
    std::memcpy(block.data, &block.tag, std::min(block.size, sizeof block.tag));
    if (block.size > sizeof block.tag) {
        std::memset(block.data + sizeof block.tag, int(block.tag % 251), block.size - sizeof block.tag);
    }
}

bool intact(const LiveBlock& block) {
    if (std::memcmp(block.data, &block.tag, std::min(block.size, sizeof block.tag)) != 0) return false;
    if (block.size <= sizeof block.tag) return true;
    const unsigned char* rest = block.data + sizeof block.tag;
    const size_t length = block.size - sizeof block.tag;
    // Comparing the tail with itself shifted by one byte proves that all its bytes are equal, and
    // the first one is checked against the tag. A 9 byte block has a tail of one, so the
    // comparison covers zero bytes and passes.
    return rest[0] == block.tag % 251 && std::memcmp(rest, rest + 1, length - 1) == 0;
}

// Mostly 1 B to 64 KiB, spread evenly over the powers of two, and now and then a large block.
size_t pickSize(std::mt19937_64& random) {
    // One draw in 200 on average gives a size from 524289 to 3670016 bytes.
    if (random() % 200 == 0) return 524289 + random() % (size_t(3) << 20);
    // The exponent runs from 0 to 16, so the upper limit is a power of two between 1 and 65536,
    // and adding 1 keeps the size from being zero.
    return 1 + random() % (size_t(1) << (random() % 17));
}

class Mailboxes {
public:
    void post(int to, const LiveBlock& block) {
        std::lock_guard guard(locks[to]);
        boxes[to].push_back(block);
    }
    std::vector<LiveBlock> collect(int owner) {
        std::lock_guard guard(locks[owner]);
        // The move empties the box while its lock is held, so no block is collected twice.
        // Checking and freeing then happen outside the lock, and senders are not held up by them.
        return std::move(boxes[owner]);
    }

private:
    std::mutex locks[kThreads];
    std::vector<LiveBlock> boxes[kThreads];
};

struct StressResult {
    int refused = 0;
    int damaged = 0;
    // Every block handed out, by the thread that allocated it.
    std::vector<std::vector<LiveBlock>> served = std::vector<std::vector<LiveBlock>>(kThreads);
};

StressResult runStress(BlockOps ops) {
    StressResult result;
    Mailboxes mailboxes;
    std::atomic<int> refused{0};
    std::atomic<int> damaged{0};
    std::barrier allPosted(kThreads);
    auto freeMail = [&](int owner) {
        for (const LiveBlock& block : mailboxes.collect(owner)) {
            if (!intact(block)) ++damaged;
            ops.free(block.data);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // A fixed seed per thread repeats the same random draws on each run; only the
            // interleaving of the threads varies.
            std::mt19937_64 random(t + 1);
            for (int i = 0; i < kBlocksPerThread; ++i) {
                const size_t size = pickSize(random);
                // The thread number fills the upper 32 bits and the block number the lower ones,
                // so no two blocks share a tag: thread 2, block 5 gives 0x200000005.
                LiveBlock block{static_cast<unsigned char*>(ops.alloc(size, t)), size, (uint64_t(t) << 32) | unsigned(i)};
                if (!block.data) {
                    ++refused;
                    continue;
                }
                // The pattern must be complete before the block is posted, since the receiver may
                // check and free it at once. From then on this thread keeps only the address, in
                // its own served list, which needs no lock.
                fill(block);
                result.served[t].push_back(block);
                // The random part is 0 to 6, so the target is always another thread: for thread 7
                // the sums 8 to 14 wrap to 0 to 6. Each block is therefore freed by a thread that
                // did not allocate it.
                mailboxes.post((t + 1 + int(random() % (kThreads - 1))) % kThreads, block);
                if (i % 16 == 15) freeMail(t);
            }
            // No thread posts after this point, so the last collection finds all the mail that is
            // left. Without the barrier a late sender could leave blocks in a box whose owner had
            // already finished.
            allPosted.arrive_and_wait();
            freeMail(t);
        });
    }
    for (std::thread& thread : threads) thread.join();
    result.refused = refused;
    result.damaged = damaged;
    return result;
}

}  // namespace

TEST(MemoryStress, BackendLosesNoBlock) {
    expectInFreshProcess([] {
        const StressResult result = runStress({[](size_t size, int) { return backendAlloc(size); }, backendFree});
        EXPECT_EQ(result.refused, 0);
        EXPECT_EQ(result.damaged, 0);

        // Every thread has ended, so every small block served is back in the central pool: a
        // new thread gets all of them before the pool needs a chunk it has never seen.
        std::unordered_map<size_t, std::set<void*>> servedByClassSize;
        std::set<const void*> knownChunks;
        for (const auto& blocks : result.served) {
            for (const LiveBlock& block : blocks) {
                if (block.size > Backend::kMaxSmallSize) continue;
                // Grouped by the size the back end really hands out. The set keeps an address
                // once, however often it was served again during the run.
                servedByClassSize[Backend::blockSizeOf(Backend::sizeClassOf(block.size))].insert(block.data);
                knownChunks.insert(Backend::chunkOf(block.data));
            }
        }
        std::thread([&] {
            std::vector<void*> held;
            for (const auto& [blockSize, served] : servedByClassSize) {
                std::set<void*> regained;
                for (;;) {
                    void* block = backendAlloc(blockSize);
                    // Blocks are held until the end, so the back end cannot satisfy a later
                    // request with one already counted.
                    held.push_back(block);
                    // A block from an unknown chunk means that the pool has run out of known
                    // blocks of this size. It is held as well, but not counted as regained.
                    if (!knownChunks.count(Backend::chunkOf(block))) break;
                    regained.insert(block);
                }
                size_t lost = 0;
                for (void* block : served) lost += regained.count(block) ? 0 : 1;
                EXPECT_EQ(lost, 0u) << "blocks of " << blockSize << " bytes";
            }
            for (void* block : held) backendFree(block);
        }).join();
        // Each chunk accounts for 1024 KB, so 5 chunks must give exactly 5120. A large block still
        // counted would push the usage above that.
        EXPECT_EQ(backendMemoryUsageKb(), backendChunksObtained() * 1024) << "every large block was released";
    });
}

TEST(MemoryStress, AccountingBalancesAcrossThreads) {
    expectInFreshProcess([] {
        CMem::setStatsLevel(CMem::MSL_HIGH);
        const StressResult result = runStress({[](size_t size, int thread) { return CMem::alloc(size, eMemoryModule(16 + thread)); },
                                               CMem::free});
        EXPECT_EQ(result.refused, 0);
        EXPECT_EQ(result.damaged, 0);
        // Eight threads with 6000 blocks each give 48000 allocations and as many frees, though
        // each free ran on another thread than its allocation.
        const std::string total = "      Total:     " + std::to_string(kThreads * kBlocksPerThread) + "            " +
                                  std::to_string(kThreads * kBlocksPerThread) + "              0 B\n";
        EXPECT_NE(reportText(0).find(total), std::string::npos) << capturedReport();
    });
}
