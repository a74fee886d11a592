// Sizes, alignment and information lines of the allocator back end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "backend_test_support.h"
#include "core/memory/backend.h"
#include "core/memory/size_classes.h"

using namespace Kestrova;
using namespace MemoryTest;

namespace {

// One mebibyte is both the largest alignment these tests expect and the step in which blocks above
// 512 KB grow.
constexpr size_t kMiB = size_t(1) << 20;

// ASSERT_NE leaves only this helper, so a caller goes on to its next statement even when the block
// is null. The fill covers the whole usable size rather than the requested one, which makes the
// reported figure a promise that every one of those bytes can be written.
void expectUsableAndAligned(void* block, size_t size, size_t usable) {
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(backendUsableSize(block), usable) << size;
    // Blocks are expected to lie on a multiple of their own size, capped at 1 MiB: a 32-byte block
    // on a multiple of 32, a 4 MiB block only on a multiple of 1 MiB.
    const size_t alignment = usable < kMiB ? usable : kMiB;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u) << size;
    std::memset(block, 0xA5, usable);
}

}  // namespace

// The pairs sit on both sides of each rounding step. Small requests go up to a power of two with a
// minimum of 8, so 0 gives 8 and 17 gives 32; past 524288 the size goes up to whole mebibytes, so
// 3 MiB + 1 gives 4 MiB. Null has a usable size of 0 and may be freed.
TEST(MemoryBackend, UsableSizeAndAlignmentPerRequest) {
    const struct {
        size_t size;
        size_t usable;
    } cases[] = {
        {0, 8},      {1, 8},           {8, 8},           {9, 16},          {16, 16},
        {17, 32},    {524288, 524288}, {524289, kMiB},   {3 * kMiB + 1, 4 * kMiB},
    };
    for (const auto& c : cases) {
        void* block = backendAlloc(c.size);
        expectUsableAndAligned(block, c.size, c.usable);
        backendFree(block);
    }
    EXPECT_EQ(backendUsableSize(nullptr), 0u);
    backendFree(nullptr);
}

TEST(MemoryBackend, EveryClassServesDistinctBlocksOfItsSize) {
    for (unsigned sizeClass = 2; sizeClass <= Backend::kLargestSmallClass; ++sizeClass) {
        const size_t blockSize = Backend::blockSizeOf(sizeClass);
        // One byte more than half a block is the smallest request that the next smaller power of
        // two cannot hold: for 4096-byte blocks it is 2049, which must not be served from 2048.
        const size_t request = blockSize / 2 + 1;
        std::vector<void*> blocks;
        for (int i = 0; i < 5; ++i) {
            blocks.push_back(backendAlloc(request));
            expectUsableAndAligned(blocks.back(), request, blockSize);
        }
        // All five blocks are still held here, so each pair must be disjoint. Either one may have
        // the lower address, hence the test in both directions.
        for (size_t i = 0; i < blocks.size(); ++i) {
            for (size_t j = i + 1; j < blocks.size(); ++j) {
                const auto a = reinterpret_cast<uintptr_t>(blocks[i]);
                const auto b = reinterpret_cast<uintptr_t>(blocks[j]);
                EXPECT_TRUE(a + blockSize <= b || b + blockSize <= a) << "class " << sizeClass << " blocks overlap";
            }
        }
        for (void* block : blocks) backendFree(block);
    }
}

TEST(MemoryBackend, InformationLines) {
    const std::string text = backendInfoText();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with these two lines.
    EXPECT_EQ(text.rfind("  - Backend                : ltalloc 2.0.2-Zov\n"
                         "  - Small allocs (=<512 KB): ",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(" x 1024 KB chunks (limit: 65)\n  - Large allocs           : "), std::string::npos) << text;
    EXPECT_NE(text.find(" (OS-managed)\n  - Memory usage           : "), std::string::npos) << text;
    EXPECT_NE(text.find(" KB (peak "), std::string::npos) << text;
}

TEST(MemoryBackend, LargeBlocksShowInMemoryUsageUntilFreed) {
    const long long before = backendMemoryUsageKb();
    const long long largeBefore = backendFigure("  - Large allocs           : ");
    void* block = backendAlloc(2 * kMiB + 1);
    ASSERT_NE(block, nullptr);
    // 2 MiB + 1 byte occupies three whole mebibytes, and the figure is in KB, so it rises by 3 *
    // 1024 = 3072.
    EXPECT_EQ(backendMemoryUsageKb(), before + 3 * 1024);
    EXPECT_EQ(backendFigure("  - Large allocs           : "), largeBefore + 1);
    backendFree(block);
    EXPECT_EQ(backendMemoryUsageKb(), before);
}

TEST(MemoryBackend, FreedLargeRegionsAreHandedOutAgainOnlyOnceEach) {
    // Freed regions may be kept for the next request of their size; each must still go to
    // one owner at a time, whole and writable, however many are freed and asked for.
    std::vector<void*> first;
    // Each request of 1 MiB + 100 bytes takes a 2 MiB region.
    for (int i = 0; i < 6; ++i) first.push_back(backendAlloc(kMiB + 100));
    for (void* block : first) backendFree(block);
    std::vector<void*> second;
    for (int i = 0; i < 6; ++i) {
        void* block = backendAlloc(kMiB + 100);
        ASSERT_NE(block, nullptr);
        // Every block gets its own value, and the bytes are read back only after all six are
        // filled. A region handed to two owners would then show the later value in the earlier
        // block.
        std::memset(block, i + 1, kMiB + 100);
        second.push_back(block);
    }
    for (int i = 0; i < 6; ++i) {
        const auto* bytes = static_cast<const uint8_t*>(second[size_t(i)]);
        EXPECT_EQ(bytes[0], uint8_t(i + 1));
        EXPECT_EQ(bytes[kMiB + 99], uint8_t(i + 1));
    }
    const long long before = backendMemoryUsageKb();
    for (void* block : second) backendFree(block);
    // Six regions of 2 MiB leave the usage, 12288 KB in all, even if some of them are kept for
    // reuse.
    EXPECT_EQ(backendMemoryUsageKb(), before - 6 * 2 * 1024);
}

TEST(MemoryBackend, RefusedRequestGivesNull) {
    // Both sizes must come back as null; SIZE_MAX would also wrap to a tiny size if it were
    // rounded up without a check.
    EXPECT_EQ(backendAlloc(size_t(1) << 60), nullptr);
    EXPECT_EQ(backendAlloc(SIZE_MAX), nullptr);
}
