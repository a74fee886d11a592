// The kit's frames against a second, independent reading of the wire format
// (tests/data/net/datanet_peer.py): each side reads what the other wrote, byte for byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../core/kit_fixture.h"
#include "loopback.h"

namespace {

using namespace Kestrova;
using nettest::TestRole;

// The peer's command line carries only a command, a path and a direction. Its own login values
// must equal these four, or its cipher and sequencers would differ from the kit's.
constexpr const char* kPassword = "open sesame";
constexpr uint32_t kChallenge = 0xC0FFEE01u;
constexpr uint32_t kLoginValue = 0x5EED1234u;
constexpr const char* kName = "kestrel";

struct Frame {
    uint8_t kind;
    uint64_t tag;  // for system kinds; user kinds take the sequencer's
    std::vector<uint8_t> payload;
};

// Keeps the low byte of the sum, so size and salt shift the whole pattern: patterned(17, 2) starts
// with 19, 50, 81.
std::vector<uint8_t> patterned(uint32_t size, uint32_t salt) {
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 31 + size + salt);
    return bytes;
}

// The scenario the Python peer plays too.
std::vector<Frame> scenario() {
    // One client record of 112 bytes, the unit in which NM_INFO payloads are sized. What is not
    // written below stays zero. The two numbers at 104 and 108 are copied in the host's byte
    // order.
    std::vector<uint8_t> info(112, 0);
    std::memcpy(info.data(), "bob", 3);
    info[16] = 1;
    info[17] = 4;
    const uint8_t loopback[] = {127, 0, 0, 1};
    std::memcpy(info.data() + 21, loopback, 4);
    std::memcpy(info.data() + 37, "127.0.0.1", 9);
    const uint32_t last = 17;
    const int32_t average = 15;
    std::memcpy(info.data() + 104, &last, 4);
    std::memcpy(info.data() + 108, &average, 4);
    // The order matters: user kinds take their tags from a running sequencer, so moving one
    // changes the bytes of the user frames around it. The sizes cover an empty payload, short ones
    // and ones far beyond a single block.
    return {
        {NM_DATA, 0, patterned(1, 1)},
        {NM_DATA_ECHO, 0, patterned(17, 2)},
        {NM_CLIENT_JOINED, 0, {'b', 'o', 'b', 0}},
        {NM_DATA_RELAYED, 0, patterned(300, 3)},
        {NM_PING, 123456789, {}},
        {NM_LOGIN_DENIED, uint64_t(int64_t(NR_WRONG_PASSWORD)), {}},
        {NM_INFO, 1, info},
        {NM_DATA_CORE, 0, patterned(70001, 4)},
        // Large and in clear: digested and scrambled block by block.
        {NM_ERROR, 987654321, patterned(150001, 5)},
        {NM_DATA, 0, {}},
    };
}

class DataNetInterop : public KitTest {
protected:
    // 0 passed; 77 when the peer lacks a prerequisite; anything else a failure.
    static int peer(const char* command, const std::string& path, const char* direction) {
        const std::string line = std::string("/usr/bin/python3 '") + KESTROVA_TEST_DATA + "/net/datanet_peer.py' " +
                                 command + " '" + path + "' " + direction;
        // std::system returns a wait status, not the exit code. A command that did not exit
        // normally becomes -1, which the tests treat as a failure and not as a skip.
        const int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts from an empty connection and fixed inputs, so each call gives the same state for a
    // role. The role decides how the two sequencers are seeded.
    NetConnection loggedIn(NetRole role) {
        NetConnection connection{};
        deriveConnectionCipher(connection.cipher, NTF_AES_CRYPT, kPassword, kChallenge, kLoginValue, kName, wire);
        seedSequencers(connection, role, kLoginValue, wire);
        return connection;
    }

    std::vector<uint8_t> kitFrames(NetRole role) {
        TestRole sender(role, statistics);
        // One connection serves all frames so that its sequencer runs on from frame to frame. It
        // is new on each call, which makes the output repeatable.
        NetConnection connection = loggedIn(role);
        std::vector<uint8_t> bytes;
        for (const Frame& frame : scenario()) {
            DataNet record{};
            record.kind = frame.kind;
            record.tag = frame.tag;
            record.size = uint32_t(frame.payload.size());
            record.payload = const_cast<uint8_t*>(frame.payload.data());
            std::vector<uint8_t> wireBytes(kDataNetHeaderSize + frame.payload.size());
            EXPECT_EQ(sealDataNet(sender, &connection, record, wireBytes.data()), NR_OK);
            bytes.insert(bytes.end(), wireBytes.begin(), wireBytes.end());
        }
        return bytes;
    }

    // Reads the frames as the receiving role would, from bytes instead of a socket.
    std::vector<Frame> readFrames(const std::vector<uint8_t>& bytes, NetRole role) {
        TestRole receiver(role, statistics);
        NetConnection connection = loggedIn(role);
        std::vector<Frame> frames;
        size_t at = 0;
        while (at + kDataNetHeaderSize <= bytes.size()) {
            DataNet record{};
            if (openDataNetHeader(receiver, bytes.data() + at, record) != NR_OK) break;
            at += kDataNetHeaderSize;
            // The header promises more bytes than are left, so the payload is not touched.
            if (bytes.size() - at < record.size) break;
            // Accepting decodes through record.payload, so the frame gets a copy of its own. The
            // copy holds the plain payload afterwards, and the input bytes stay as they were.
            std::vector<uint8_t> payload(bytes.begin() + long(at), bytes.begin() + long(at + record.size));
            record.payload = payload.empty() ? nullptr : payload.data();
            EXPECT_EQ(acceptDataNet(receiver, &connection, record), NR_OK) << frames.size();
            // A user frame's tag was chosen by the sequencer and has been checked by now. It is
            // stored as 0, the value the scenario uses for those kinds.
            frames.push_back({record.kind, isUserKind(record.kind) ? 0 : record.tag, payload});
            at += record.size;
        }
        // A bad header, or a payload cut in the middle, ends the loop early and leaves the
        // position short of the end.
        EXPECT_EQ(at, bytes.size());
        return frames;
    }

    NetTCP::WireConstants wire = defaultWireConstants();
    RoleStatistics statistics;
};

TEST_F(DataNetInterop, ThePeerReadsTheKitsFramesByteForByte) {
    for (NetRole role : {NetRole::Client, NetRole::Server}) {
        const char* direction = role == NetRole::Client ? "client" : "server";
        SCOPED_TRACE(direction);
        const std::string path = uniqueTempPath(direction);
        const std::vector<uint8_t> bytes = kitFrames(role);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        const int result = peer("check", path, direction);
        if (result == 77) GTEST_SKIP() << "the Python peer needs libxxhash and python3-cryptography";
        EXPECT_EQ(result, 0);
        std::remove(path.c_str());
    }
}

TEST_F(DataNetInterop, TheKitReadsThePeersFrames) {
    for (NetRole sender : {NetRole::Client, NetRole::Server}) {
        const char* direction = sender == NetRole::Client ? "client" : "server";
        SCOPED_TRACE(direction);
        const std::string path = uniqueTempPath(direction);
        const int result = peer("write", path, direction);
        if (result == 77) GTEST_SKIP() << "the Python peer needs libxxhash and python3-cryptography";
        ASSERT_EQ(result, 0);
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The frames must be read by the opposite role, whose receiving sequencer follows the
        // sender's sending one.
        const NetRole receiver = sender == NetRole::Client ? NetRole::Server : NetRole::Client;
        const std::vector<Frame> frames = readFrames(bytes, receiver);
        const std::vector<Frame> expected = scenario();
        ASSERT_EQ(frames.size(), expected.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].kind, expected[i].kind) << i;
            EXPECT_EQ(frames[i].tag, expected[i].tag) << i;
            EXPECT_EQ(frames[i].payload, expected[i].payload) << i;
        }
        // Decoding alone would accept two encodings of the same frame. Sealing the scenario again
        // from a fresh connection shows that both sides write identical bytes.
        EXPECT_EQ(bytes, kitFrames(sender));
        std::remove(path.c_str());
    }
}

}  // namespace
