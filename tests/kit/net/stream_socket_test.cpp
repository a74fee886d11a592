// Stream sockets: bytes that wait for a peer that does not read arrive whole and in order,
// however they were written.
#include <cstring>
#include <vector>

#include "loopback.h"
#include "net/socket/socket_types.h"

namespace {

using namespace Kestrova;
using nettest::LoopbackPair;

class StreamSocketOutput : public testing::Test {
protected:
    void SetUp() override {
        Main::instance();
        ASSERT_TRUE(pair.ready());
    }
    void TearDown() override { Main::terminate(); }

    // Writes `bytes`, copied or as a block the socket takes, and keeps them as expected.
    void write(size_t size, bool asBlock) {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& byte : bytes) byte = uint8_t(written.size() * 7 + (&byte - bytes.data()) * 13 + 1);
        if (asBlock) {
            auto* block = static_cast<uint8_t*>(CMem::alloc(size, MM_ZOV_NET));
            ASSERT_NE(block, nullptr);
            std::memcpy(block, bytes.data(), size);
            ASSERT_TRUE(NetSocket::writeBlockToStreamSocket(pair.client, block, int(size)));
        } else {
            ASSERT_TRUE(NetSocket::writeToStreamSocket(pair.client, bytes.data(), int(size)));
        }
        written.insert(written.end(), bytes.begin(), bytes.end());
    }

    // Reads until every written byte arrived, sending what waits as it goes.
    std::vector<uint8_t> readAll() {
        std::vector<uint8_t> arrived(written.size());
        size_t got = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (got < arrived.size() && std::chrono::steady_clock::now() < end) {
            if (NetSocket::pendingWrites(pair.client) < 0) break;
            const int read = NetSocket::readFromStreamSocket(pair.accepted, arrived.data() + got, int(arrived.size() - got));
            if (read < 0) break;
            got += size_t(read);
            if (read == 0) LoopbackPair::waitForInput(pair.accepted);
        }
        arrived.resize(got);
        return arrived;
    }

    LoopbackPair pair;
    std::vector<uint8_t> written;
};

TEST_F(StreamSocketOutput, MixedWritesToAPeerThatDoesNotReadArriveInOrder) {
    // Far more than the system buffers hold, so that most of it waits in the socket: small
    // pieces gathered, large blocks kept as they are, and pieces cut where the system stopped.
    const struct {
        size_t size;
        bool asBlock;
    } writes[] = {{3 << 20, true}, {100, false}, {60, true},   {20000, false}, {1 << 20, false},
                  {1, false},      {70000, true}, {16383, true}, {16384, true},  {5000, false}};
    for (int round = 0; round < 3; ++round)
        for (const auto& w : writes) write(w.size, w.asBlock);
    EXPECT_GT(NetSocket::pendingWrites(pair.client), 0);
    const std::vector<uint8_t> arrived = readAll();
    ASSERT_EQ(arrived.size(), written.size());
    EXPECT_TRUE(arrived == written);
    EXPECT_EQ(NetSocket::pendingWrites(pair.client), 0);
}

TEST_F(StreamSocketOutput, ManySmallWritesWaitInFewBlocks) {
    // Tens of thousands of small frames waiting behind a large one that fills the system's
    // buffers cost their bytes, not a block each.
    write(16 << 20, true);
    for (int i = 0; i < 40000; ++i) write(88, i % 2 == 0);
    const int pending = NetSocket::pendingWrites(pair.client);
    ASSERT_GT(pending, 0);
    EXPECT_LE(pair.client->output.count, 40000u * 88 / 32768 + 2);
    const std::vector<uint8_t> arrived = readAll();
    EXPECT_TRUE(arrived == written);
}

}  // namespace
