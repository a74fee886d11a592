/*
 * Checks the tool's checksum, hash, Base64, zlib and XOR calls against known values or against
 * what zlib and xxHash compute themselves. Larger inputs come from a fixed pseudo-random sequence,
 * so a failure repeats with the same bytes. Where one result can be reached in several ways, such
 * as in one call, in pieces or from a file, the ways are compared with each other. Only the
 * streamed hash has an order to keep: init, updates, digest, then end.
 */
#include "tool_fixture.h"

#include <xxhash.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

using Kestrova::string;

using ChecksumsAndEncodings = ToolTest;

namespace {

// A 32-bit xorshift generator whose low byte becomes each output byte. The start value is fixed
// and must not be zero, because xorshift would then give zeros forever. Each call restarts the
// sequence, so a shorter buffer is a prefix of a longer one.
std::vector<unsigned char> patternBytes(size_t size) {
    std::vector<unsigned char> bytes(size);
    uint32_t x = 2463534242u;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<unsigned char>(x);
    }
    return bytes;
}

}  // namespace

TEST_F(ChecksumsAndEncodings, Crc32OfBuffers) {
    EXPECT_EQ(tool().crc32("123456789", 9, 0), 0xCBF43926u);
    // The third argument is the CRC so far. "12345" followed by "6789" must therefore give the
    // same sum as "123456789" in one call, and an empty piece hands the sum back unchanged.
    EXPECT_EQ(tool().crc32("12345", 5, tool().crc32("", 0, 0)), tool().crc32("12345", 5, 0));
    EXPECT_EQ(tool().crc32("6789", 4, tool().crc32("12345", 5, 0)), 0xCBF43926u);
    EXPECT_EQ(tool().crc32("", 0, 0xCBF43926u), 0xCBF43926u);
    EXPECT_EQ(tool().crc32(nullptr, 0, 0x1234u), 0x1234u);
    EXPECT_EQ(tool().crc32("a", 1, 0), 0xE8B7BE43u);
}

TEST_F(ChecksumsAndEncodings, Crc32OfFiles) {
    // The process id keeps test processes running side by side out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("kestrova_crc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto bytes = patternBytes(65536 * 2 + 17);  // several reads, the last one short
    std::string big = (dir / "big.bin").string(), empty = (dir / "empty.bin").string();
    FILE* f = std::fopen(big.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::fclose(std::fopen(empty.c_str(), "wb"));

    EXPECT_EQ(tool().crc32(string(big.c_str())), tool().crc32(bytes.data(), bytes.size(), 0));
    // An empty file and a missing one both give 0, so callers cannot tell them apart by the
    // result.
    EXPECT_EQ(tool().crc32(string(empty.c_str())), 0u);
    EXPECT_EQ(tool().crc32(string((dir / "missing.bin").c_str())), 0u);
    std::filesystem::remove_all(dir);
}

TEST_F(ChecksumsAndEncodings, Xxh3MatchesTheLibraryOneShotAndStreamed) {
    EXPECT_EQ(tool().xxHash3(nullptr, 0, 0), 0x2D06800538D394C2ull);
    auto bytes = patternBytes(1 << 20);
    // XXH3 switches algorithm by input length, so the lengths sit on both sides of its limits at
    // 16, 128 and 240 bytes.
    for (size_t length : {0, 1, 16, 17, 128, 129, 240, 241, 1 << 20}) {
        for (uint64_t seed : {0ull, 0x9E3779B97F4A7C15ull}) {
            uint64_t reference = XXH3_64bits_withSeed(bytes.data(), length, seed);
            EXPECT_EQ(tool().xxHash3(bytes.data(), length, seed), reference) << length;
            void* state = tool().xxHash3Init(seed);
            ASSERT_NE(state, nullptr);
            // Uneven pieces cross the library's internal block boundaries.
            for (size_t at = 0, piece = 1; at < length; at += piece, piece = piece * 3 + 1) {
                // The piece sizes run 1, 4, 13, 40 and so on, and the last is cut to what remains.
                // Length 17 is fed as 1, 4 and 12 bytes; length 0 makes no update at all and
                // digests a fresh state.
                ASSERT_EQ(tool().xxHash3Update(state, bytes.data() + at, std::min(piece, length - at)), 0);
            }
            EXPECT_EQ(tool().xxHash3Digest(state), reference) << length;
            EXPECT_EQ(tool().xxHash3Digest(state), reference) << "digest leaves the state usable";
            EXPECT_EQ(tool().xxHash3End(state), 0);
        }
    }
    EXPECT_EQ(tool().xxHash3End(nullptr), 0);
}

// Decoding reports success even for malformed text and keeps the whole bytes gathered before the
// first character outside the alphabet. "TW Fu" stops at the space with 12 bits, which gives just
// "M"; with stripping the space is skipped and "Man" comes out. A lone "T" holds 6 bits, too few
// for a byte.
TEST_F(ChecksumsAndEncodings, Base64Decoding) {
    struct Case { const char* in; bool strip; const char* out; } cases[] = {
        {"TWFu", false, "Man"}, {"TWE=", false, "Ma"}, {"TQ==", false, "M"}, {"TW Fu", false, "M"},
        {"TW Fu", true, "Man"}, {"TWFu\nTWFu", false, "Man"}, {"TWFu\r\nTWFu", true, "ManMan"},
        {"T", false, ""}, {"", false, ""}, {"TQ==TWFu", false, "M"},
        {"+/+/", false, "\xfb\xff\xbf"}, {"-_", true, ""},
    };
    for (const auto& c : cases) {
        string out = "stale";
        EXPECT_TRUE(tool().decodeBase64(c.in, out, c.strip));
        EXPECT_EQ(out, c.out) << c.in << (c.strip ? " stripped" : "");
    }
}

TEST_F(ChecksumsAndEncodings, ZlibInflationNeedsTheWholeStreamAndRoom) {
    auto plain = patternBytes(5000);
    // A long run between two noisy parts gives the stream both repeated and barely compressible
    // data.
    std::memset(plain.data() + 1000, 'a', 3000);
    std::vector<unsigned char> packed(compressBound(plain.size()));
    // Goes in as the capacity of the packed buffer and comes back from compress as the number of
    // bytes used.
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress(packed.data(), &packedSize, plain.data(), plain.size()), Z_OK);

    std::vector<unsigned char> out(plain.size());
    EXPECT_TRUE(tool().decompressZlib(packed.data(), static_cast<int>(packedSize), out.data(), static_cast<int>(out.size())));
    EXPECT_EQ(out, plain);
    // One byte too little room fails, and so does a stream one byte short, although that cuts only
    // into the checksum at its end.
    EXPECT_FALSE(tool().decompressZlib(packed.data(), static_cast<int>(packedSize), out.data(), static_cast<int>(out.size()) - 1));
    EXPECT_FALSE(tool().decompressZlib(packed.data(), static_cast<int>(packedSize) - 1, out.data(), static_cast<int>(out.size())));
    packed[packedSize / 2] ^= 0x55;
    EXPECT_FALSE(tool().decompressZlib(packed.data(), static_cast<int>(packedSize), out.data(), static_cast<int>(out.size())));
    EXPECT_FALSE(tool().decompressZlib(packed.data(), -1, out.data(), static_cast<int>(out.size())));
    EXPECT_FALSE(tool().decompressZlib(packed.data(), static_cast<int>(packedSize), out.data(), -1));
}

TEST_F(ChecksumsAndEncodings, XorTwiceRestores) {
    auto bytes = patternBytes(100);
    auto original = bytes;
    EXPECT_EQ(tool().xorBuffer(bytes.data(), bytes.size(), 0), 0);
    EXPECT_EQ(bytes, original);
    EXPECT_EQ(tool().xorBuffer(bytes.data(), bytes.size(), 0xA5), 0);
    // The key is applied to each byte by itself, so a second pass with the same key undoes the
    // first.
    EXPECT_EQ(bytes[0], original[0] ^ 0xA5);
    EXPECT_EQ(tool().xorBuffer(bytes.data(), bytes.size(), 0xA5), 0);
    EXPECT_EQ(bytes, original);
    EXPECT_EQ(tool().xorBuffer(nullptr, 0, 0xA5), 0);
}
