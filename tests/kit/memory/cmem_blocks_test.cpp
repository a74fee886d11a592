// The block operations of the accounting: reallocation, zeroed and aligned blocks, and the
// standard-library allocator's failure.
#include <Kestrova/Memory.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "memory_test_support.h"

using namespace Kestrova;
using namespace MemoryTest;

// Each step continues with the block of the one before: null allocates, a size that fits returns
// the same pointer, a larger one moves the contents, and size 0 frees the block and returns null.
// Nothing is left to free at the end.
TEST(MemoryBlocks, ReallocKeepsGrowsOrFrees) {
    void* fresh = CMem::realloc(nullptr, 20, MM_ZOV);
    ASSERT_NE(fresh, nullptr);
    std::memset(fresh, 0x5A, 20);

    // 20 bytes live in a 32-byte block: anything up to 32 bytes keeps it, smaller or not.
    EXPECT_EQ(CMem::realloc(fresh, 4, MM_ZOV), fresh);
    EXPECT_EQ(CMem::realloc(fresh, 32, MM_ZOV), fresh);

    // 5000 bytes cannot fit in 32, so the block has to move. Only the 20 bytes written above have
    // known contents, and those must arrive unchanged.
    void* grown = CMem::realloc(fresh, 5000, MM_ZOV);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, fresh);
    const auto* bytes = static_cast<const unsigned char*>(grown);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(bytes[i], 0x5A) << "byte " << i;

    EXPECT_EQ(CMem::realloc(grown, 0, MM_ZOV), nullptr);
}

TEST(MemoryBlocks, ReallocBooksTheMove) {
    expectInFreshProcess([] {
        CMem::setStatsLevel(CMem::MSL_HIGH);
        void* block = CMem::alloc(20, MM_ZOV);
        EXPECT_EQ(CMem::realloc(block, 30, MM_ZOV), block);  // booking keeps the 20 bytes
        // 100 bytes exceed the 32-byte block, so the move books a second allocation and frees the
        // first. That leaves 2 allocations, 1 free and the 100 bytes requested last.
        void* moved = CMem::realloc(block, 100, MM_ZOV);
        const std::string report = reportText(0);
        EXPECT_NE(report.find("         Zov         2                1            100 B\n"), std::string::npos) << report;
        EXPECT_EQ(CMem::realloc(moved, 0, MM_ZOV), nullptr);
        EXPECT_NE(reportText(0).find("         Zov         2                2              0 B\n"), std::string::npos);
    });
}

TEST(MemoryBlocks, CallocZeroesAndRefusesOverflow) {
    // With a 64-bit size_t both products wrap to exactly 0: 2^63 * 2 = 2^64, and 2^33 * 2^33 =
    // 2^66. Without an overflow check, calloc would return a tiny block as a success.
    EXPECT_EQ(CMem::calloc(SIZE_MAX / 2 + 1, 2, MM_ZOV), nullptr);
    EXPECT_EQ(CMem::calloc(size_t(1) << 33, size_t(1) << 33, MM_ZOV), nullptr);

    // The back end hands out the block of the same class that was just dirtied.
    void* dirty = CMem::alloc(60, MM_ZOV);
    std::memset(dirty, 0xFF, 60);
    CMem::free(dirty);
    // 15 * 4 is 60 bytes again, so the request falls into the same 64-byte class as the block
    // filled with 0xFF and freed just before. Fresh memory could be zero by chance; a reused block
    // shows that calloc clears it.
    auto* zeroed = static_cast<unsigned char*>(CMem::calloc(15, 4, MM_ZOV));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 60; ++i) ASSERT_EQ(zeroed[i], 0) << "byte " << i;
    CMem::free(zeroed);
}

TEST(MemoryBlocks, AlignedBlocks) {
    struct Case {
        size_t size;
        size_t alignment;
        size_t expectedAlignment;
    };
    // An alignment below 8 still yields 8, and 48, which is not a power of two, yields 64. Other
    // rows ask for far more alignment than size, down to a size of 0.
    const Case cases[] = {
        {1, 1, 8},          {24, 16, 16},          {48, 48, 64},  {100, 64, 64},
        {0, 256, 256},      {5000, 4096, 4096},    {10, 65536, 65536},
        {3, size_t(1) << 20, size_t(1) << 20},
    };
    for (const Case& c : cases) {
        void* block = CMem::allocAligned(c.size, c.alignment, MM_ZOV);
        ASSERT_NE(block, nullptr) << c.size << " aligned to " << c.alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.expectedAlignment, 0u) << c.size << " aligned to " << c.alignment;
        std::memset(block, 1, c.size);
        CMem::freeAligned(block);
    }
    EXPECT_EQ(CMem::allocAligned(16, size_t(1) << 21, MM_ZOV), nullptr) << "no block is aligned beyond 1 MiB";
    // Rounding this size up to a multiple of 64 would wrap: SIZE_MAX - 10 + 63 is 52, which rounds
    // down to 0. The request must be refused rather than served as a small one.
    EXPECT_EQ(CMem::allocAligned(SIZE_MAX - 10, 64, MM_ZOV), nullptr);
}

TEST(MemoryBlocks, StandardAllocatorThrowsWhenMemoryIsExhausted) {
    EXPECT_THROW(stl_allocator<char>().allocate(size_t(1) << 60), std::bad_alloc);
    Kestrova::vector<char> bytes;
    // 2^50 is still below the vector's max_size on a 64-bit platform, so the failure comes from
    // the allocator as bad_alloc and not from the container as length_error.
    EXPECT_THROW(bytes.reserve(size_t(1) << 50), std::bad_alloc);
    Kestrova::string text = "still usable after a refused request, and longer than the inline buffer";
    EXPECT_EQ(text.substr(0, 5), "still");
}
