// Bookings kept beside the back end's chunks: booked on some threads and taken on others, each
// comes back whole, once, with its module and requested size.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/memory/backend.h"
#include "core/memory/chunk_bookings.h"
#include "core/memory/system_regions.h"
#include "memory_test_support.h"

using namespace Kestrova;
using namespace Kestrova::Accounting;
using namespace MemoryTest;

namespace {

constexpr int kThreads = 4;

struct Booked {
    void* block;
    Booking booking;
};

// Requests at both edges of classes, from the empty one to the largest small block.
const size_t kSizes[] = {0, 1, 8, 9, 16, 17, 100, 4096, 4097, 65536, 300000, Backend::kMaxSmallSize};

}  // namespace

TEST(MemoryChunkBookings, BookedOnOneThreadTakenOnAnother) {
    expectInFreshProcess([] {
        // Threads booking at the same time meet in the same fresh chunks and their tables.
        std::vector<std::vector<Booked>> booked(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&booked, t] {
                for (int i = 0; i < 300; ++i) {
                    const size_t size = kSizes[size_t(i) % std::size(kSizes)];
                    const Booking booking{uint32_t(i + t) % 32, size};
                    void* block = backendAlloc(size);
                    ASSERT_NE(block, nullptr);
                    ASSERT_TRUE(recordChunkBooking(block, booking));
                    booked[size_t(t)].push_back({block, booking});
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        threads.clear();

        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&booked, t] {
                for (const Booked& entry : booked[size_t((t + 1) % kThreads)]) {
                    Booking taken{};
                    ASSERT_TRUE(takeChunkBooking(entry.block, taken)) << entry.booking.size;
                    EXPECT_EQ(taken.module, entry.booking.module);
                    EXPECT_EQ(taken.size, entry.booking.size);
                    EXPECT_FALSE(takeChunkBooking(entry.block, taken)) << "taken once";
                    backendFree(entry.block);
                }
            });
        }
        for (std::thread& thread : threads) thread.join();

        // A block never booked, in a chunk that has a table and in one that has none yet.
        for (size_t size : {size_t(100), size_t(200000)}) {
            void* block = backendAlloc(size);
            Booking taken{};
            EXPECT_FALSE(takeChunkBooking(block, taken)) << size;
            backendFree(block);
        }
        // The tables go back when the accounting ends.
        Backend::releaseUnusedMemory();
    });
}
