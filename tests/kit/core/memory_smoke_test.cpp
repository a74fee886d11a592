/*
 * Grows a kit string past its small buffer and reads its start back.
 */
#include <Kestrova/Memory.h>
#include <gtest/gtest.h>

TEST(MemorySmoke, StringsUseTheKitAllocator) {
    Kestrova::string text = "hello";
    text += " world, long enough to leave the small-string buffer";
    EXPECT_EQ(text.substr(0, 5), "hello");
}
