// DataNets on a loopback connection: the size rule of every kind, digests, sequencers, the
// payload cipher and what failed transfers leave behind.
#include <cstring>
#include <vector>

#include "loopback.h"

namespace {

using namespace Kestrova;
using nettest::LoopbackPair;
using nettest::TestRole;

constexpr uint32_t kChallenge = 0x1234ABCDu;
constexpr uint32_t kLoginValue = 0x0BADF00Du;

// A logged-in client and its record on the server, both ends of one loopback connection.
class DataNetLink : public testing::Test {
protected:
    // Feature value 0 logs in without the payload cipher; tests that need it call login again.
    void SetUp() override {
        Main::instance();
        ASSERT_TRUE(pair.ready());
        login(0);
    }
    void TearDown() override { Main::terminate(); }

    // Resets both ends and derives them from the same inputs, so they agree on the cipher and
    // their sequencers start over. A test may call it midway, but no frame of the old login may
    // still be on its way. The roles' statistics are not reset.
    void login(uint32_t features) {
        for (NetConnection* end : {&clientEnd, &serverEnd}) *end = NetConnection{};
        deriveConnectionCipher(clientEnd.cipher, features, "secret", kChallenge, kLoginValue, "alice", wire);
        deriveConnectionCipher(serverEnd.cipher, features, "secret", kChallenge, kLoginValue, "alice", wire);
        seedSequencers(clientEnd, NetRole::Client, kLoginValue, wire);
        seedSequencers(serverEnd, NetRole::Server, kLoginValue, wire);
    }

    // Always goes from the client's end to the server's. Returns the bytes of the whole frame,
    // header included, or an NR_ code.
    int send(uint8_t kind, const std::vector<uint8_t>& payload, uint64_t tag = 0) {
        DataNet record{};
        record.kind = kind;
        record.tag = tag;
        record.size = uint32_t(payload.size());
        record.payload = payload.empty() ? nullptr : const_cast<uint8_t*>(payload.data());
        return sendDataNet(clientRole, &clientEnd, pair.client, &record);
    }

    // Reads one DataNet on the server's end once input is there; the payload is kept in `received`.
    int receive(DataNet& record) {
        // Returns 0 when nothing arrives, the same value as a read that found no input, and leaves
        // `received` as it was.
        if (!LoopbackPair::waitForInput(pair.accepted)) return 0;
        const int result = receiveDataNet(serverRole, &serverEnd, pair.accepted, &record);
        // Cleared before the copy, so a failed read does not show the payload of an earlier one.
        // The payload read belongs to the caller and is released here once it has been copied.
        received.clear();
        if (record.payload) received.assign(record.payload, record.payload + record.size);
        CMem::free(record.payload);
        record.payload = nullptr;
        return result;
    }

    // Writes raw bytes to the server's end as if a peer had sent them.
    void sendRaw(const std::vector<uint8_t>& bytes) {
        // A fatal failure in a helper ends only the helper; the test that called it goes on.
        ASSERT_TRUE(NetSocket::writeToStreamSocket(pair.client, bytes.data(), int(bytes.size())));
    }

    // The frame the client would send, without sending it.
    std::vector<uint8_t> frameOf(uint8_t kind, const std::vector<uint8_t>& payload) {
        DataNet record{};
        record.kind = kind;
        record.size = uint32_t(payload.size());
        record.payload = const_cast<uint8_t*>(payload.data());
        std::vector<uint8_t> frame(kDataNetHeaderSize + payload.size());
        EXPECT_EQ(sealDataNet(clientRole, &clientEnd, record, frame.data()), NR_OK);
        return frame;
    }

    NetTCP::WireConstants wire = defaultWireConstants();
    LoopbackPair pair;
    RoleStatistics clientStatistics;
    RoleStatistics serverStatistics;
    TestRole clientRole{NetRole::Client, clientStatistics};
    TestRole serverRole{NetRole::Server, serverStatistics};
    NetConnection clientEnd{};
    NetConnection serverEnd{};
    std::vector<uint8_t> received;
};

TEST(DataNetHeader, EachKindHasItsSizeRule) {
    // The rows sit on both sides of each limit. Kind 0x81 needs exactly 24 bytes, 0x84 takes 1 to
    // 16, and 0x85 also takes none. Kind 0x87 takes whole records of 112 bytes, at most eight: 896
    // passes, 1008 does not. The user kinds listed as valid go up to 4194304 bytes, and kinds not
    // in use are refused even when empty.
    const struct {
        // An int, because a uint8_t would be streamed into the trace as a character instead of a
        // hexadecimal number.
        int kind;
        uint32_t size;
        bool valid;
    } rows[] = {
        {0x81, 24, true},   {0x81, 23, false}, {0x81, 0, false},   {0x82, 0, true},     {0x82, 1, false},
        {0x86, 0, true},    {0x86, 1, false},  {0x88, 0, true},    {0x88, 8, false},    {0x83, 8, true},
        {0x83, 7, false},   {0x89, 8, true},   {0x89, 9, false},   {0x84, 1, true},     {0x84, 16, true},
        {0x84, 0, false},   {0x84, 17, false}, {0x85, 0, true},    {0x85, 16, true},    {0x85, 17, false},
        {0x87, 0, true},    {0x87, 112, true}, {0x87, 896, true},  {0x87, 113, false},  {0x87, 1008, false},
        {0x40, 0, true},    {0x41, 4194304, true}, {0x42, 4194305, false}, {0x43, 17, true},
        {0xC0, 4194304, true}, {0xC0, 4194305, false}, {0x50, 0, false}, {0x50, 8, false}, {0x80, 0, false},
        {0x8A, 0, false},   {0x44, 1, false},  {0xFF, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.kind << " of " << std::dec << row.size);
        DataNet record{};
        record.kind = uint8_t(row.kind);
        record.size = row.size;
        EXPECT_EQ(isValidDataNetHeader(&record), row.valid);
    }
}

TEST_F(DataNetLink, RefusedHeadersEndTheReadAsBadHeaders) {
    const struct {
        int kind;
        uint32_t size;
    } refused[] = {{0x82, 1}, {0x81, 23}, {0x87, 113}, {0x87, 1008}, {0x84, 0}, {0x84, 17}, {0x50, 4}, {0x41, 4194305}};
    for (const auto& row : refused) {
        SCOPED_TRACE(row.kind);
        DataNet header{};
        header.kind = uint8_t(row.kind);
        header.size = row.size;
        std::vector<uint8_t> raw(kDataNetHeaderSize);
        // The leading bytes of the record are the wire header itself, so they can be copied as
        // they are. sealDataNet is bypassed because these headers break the size rules.
        std::memcpy(raw.data(), &header, kDataNetHeaderSize);
        // The header travels scrambled with one byte, so the raw copy needs the same XOR before
        // the receiver can read the intended kind and size.
        for (uint8_t& byte : raw) byte ^= wire.scramble;
        // Only the header is sent, so the refusal cannot depend on payload bytes, and nothing is
        // left in the stream to disturb the next row.
        sendRaw(raw);
        DataNet record{};
        EXPECT_EQ(receive(record), NR_BAD_HEADER);
        EXPECT_EQ(record.payload, nullptr);
    }
    EXPECT_EQ(serverStatistics.badHeader, std::size(refused));
    EXPECT_EQ(serverStatistics.rxSystem + serverStatistics.rxUser, 0u);
}

TEST_F(DataNetLink, UserAndSystemDataNetsArriveWhole) {
    for (uint32_t features : {0u, uint32_t(NTF_AES_CRYPT)}) {
        SCOPED_TRACE(features);
        login(features);
        const std::vector<uint8_t> payload = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
        // Both frames are sent before either is read, so the receiver has to find the border
        // between them by the size in the first header.
        ASSERT_EQ(send(NM_DATA, payload), int(kDataNetHeaderSize + payload.size()));
        ASSERT_EQ(send(NM_INFO, {}, 0), int(kDataNetHeaderSize));
        DataNet record{};
        ASSERT_EQ(receive(record), int(kDataNetHeaderSize + payload.size()));
        EXPECT_EQ(record.kind, NM_DATA);
        EXPECT_EQ(received, payload);
        ASSERT_EQ(receive(record), int(kDataNetHeaderSize));
        EXPECT_EQ(record.kind, NM_INFO);
    }
    // The counters belong to the roles and survive the second login, so they cover both rounds.
    EXPECT_EQ(serverStatistics.rxUser, 2u);
    EXPECT_EQ(serverStatistics.rxSystem, 2u);
    // Each round carries one user frame of 24 + 18 bytes and one bare header of 24, which makes
    // 132 bytes in two rounds.
    EXPECT_EQ(serverStatistics.rxTotalBytes, 2 * (24 + 18) + 2 * 24u);
    EXPECT_EQ(clientStatistics.txTotalBytes, serverStatistics.rxTotalBytes);
}

TEST_F(DataNetLink, TheLargestPayloadPassesAndOneByteMoreIsRefused) {
    std::vector<uint8_t> largest(kDataNetMaxPayload);
    for (size_t i = 0; i < largest.size(); ++i) largest[i] = uint8_t(i * 7);
    std::vector<uint8_t> tooLarge(kDataNetMaxPayload + 1);
    // Refused before anything is written: the next frame the server reads is the one with the
    // largest payload.
    EXPECT_EQ(send(NM_DATA, tooLarge), NR_BAD_ARGUMENT);
    ASSERT_EQ(send(NM_DATA, largest), int(kDataNetHeaderSize + kDataNetMaxPayload));
    // What the system did not take at once leaves while the other end reads.
    std::thread drain([this] { NetSocket::waitUntilDrained(pair.client, 5000); });
    DataNet record{};
    const int result = receive(record);
    drain.join();
    EXPECT_EQ(result, int(kDataNetHeaderSize + kDataNetMaxPayload));
    EXPECT_EQ(received, largest);
    // The peak counts payload bytes only, without the 24 of the header.
    EXPECT_EQ(serverStatistics.peakReceive.load(), kDataNetMaxPayload);
}

TEST_F(DataNetLink, AnyFlippedBitOfTagDigestOrPayloadIsAHashMismatch) {
    const std::vector<uint8_t> small = {'p', 'a', 'y', 'l', 'o', 'a', 'd'};
    // Large payloads are checked a block at a time: a flip in any block, the last byte included.
    std::vector<uint8_t> large(200000);
    for (size_t i = 0; i < large.size(); ++i) large[i] = uint8_t(i * 13);
    struct Case {
        const std::vector<uint8_t>& payload;
        size_t offset;  // within the frame: the tag, the digest, the payload
    };
    // The tag fills bytes 0 to 7 of the frame, the digest 8 to 15, and the payload starts at 24.
    // Offset 30 is thus the last byte of the 7 byte payload, and 24 + 199999 the last of the large
    // one.
    const Case cases[] = {{small, 0},       {small, 3},          {small, 8},
                          {small, 15},      {small, 24},         {small, 30},
                          {large, 0},       {large, 24},         {large, 24 + 65536 + 5},
                          {large, 24 + 150000}, {large, 24 + 199999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.payload.size() << " at " << c.offset);
        // A system kind, whose tag is not taken from the sequencer. A flipped tag therefore shows
        // up as a digest mismatch and not as a sequencer error.
        std::vector<uint8_t> frame = frameOf(NM_ERROR, c.payload);
        // The scrambling is an XOR, so a bit flipped on the wire is the same single bit flipped in
        // the unscrambled frame.
        frame[c.offset] ^= 0x10;
        sendRaw(frame);
        std::thread drain([this] { NetSocket::waitUntilDrained(pair.client, 5000); });
        DataNet record{};
        EXPECT_EQ(receive(record), NR_HASH_MISMATCH);
        EXPECT_EQ(record.payload, nullptr);
        drain.join();
    }
    EXPECT_EQ(serverStatistics.digestErrors, std::size(cases));
    // A refused payload must also leave the count of bytes being received, or each failure would
    // add to it for good.
    EXPECT_EQ(serverStatistics.currentReceive.load(), 0u);
}

TEST(DataNetDigest, TheTagSeedsTheDigest) {
    Main::instance();
    uint8_t bytes[] = {9, 8, 7};
    DataNet first{};
    first.kind = NM_DATA;
    first.size = sizeof bytes;
    first.payload = bytes;
    // Same kind, size and payload; only the tag differs, so a different digest can come from
    // nothing else.
    DataNet second = first;
    second.tag = 1;
    uint64_t a = 0;
    uint64_t b = 0;
    ASSERT_EQ(dataNetDigest(first, &a), NR_OK);
    ASSERT_EQ(dataNetDigest(second, &b), NR_OK);
    EXPECT_NE(a, b);
    Main::terminate();
}

TEST_F(DataNetLink, AReplayedDataNetIsRefusedAndTheNextGenuineOnePasses) {
    // Both frames are sealed before either is sent, so the second carries the tag that follows the
    // first.
    const std::vector<uint8_t> first = frameOf(NM_DATA, {1, 2, 3});
    const std::vector<uint8_t> second = frameOf(NM_DATA, {4, 5, 6});
    DataNet record{};
    sendRaw(first);
    // 24 header bytes and 3 of payload.
    EXPECT_EQ(receive(record), 27);
    sendRaw(first);
    EXPECT_EQ(receive(record), NR_SEQUENCER_MISMATCH);
    sendRaw(second);
    // Passes only if the refused replay left the receive sequencer in place. Had it moved on, this
    // frame would no longer match.
    EXPECT_EQ(receive(record), 27);
    EXPECT_EQ(received, (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(serverStatistics.sequencerErrors, 1u);
}

TEST_F(DataNetLink, UserDataNetsNeedALoggedInConnection) {
    uint8_t byte = 1;
    DataNet record{};
    record.kind = NM_DATA;
    record.size = 1;
    record.payload = &byte;
    EXPECT_EQ(sendDataNet(serverRole, nullptr, pair.accepted, &record), NR_BAD_ARGUMENT);
    EXPECT_EQ(serverStatistics.currentSend.load(), 0u);
    // The frame itself is valid and comes from a logged-in client, so the refusal is due to the
    // missing connection alone.
    sendRaw(frameOf(NM_DATA, {1}));
    ASSERT_TRUE(LoopbackPair::waitForInput(pair.accepted));
    // Called directly because receive() always passes the server's connection. The record still
    // points at `byte` from the send above, so the check that follows shows that the read clears
    // the pointer.
    EXPECT_EQ(receiveDataNet(serverRole, nullptr, pair.accepted, &record), NR_BAD_ARGUMENT);
    EXPECT_EQ(record.payload, nullptr);
}

TEST_F(DataNetLink, AFailedWriteLeavesTheSendSequencerWhereItWas) {
    NetSocket::destroyStreamSocket(pair.accepted);
    pair.accepted = nullptr;
    // The peer's reset reaches the sender after a write or two.
    int result = 0;
    // Early writes may still succeed, because the system accepts them before the reset arrives.
    // Fifty tries with 5 ms between them wait about a quarter of a second at least before giving
    // up.
    for (int tries = 0; tries < 50 && result != NR_SEND_FAILED; ++tries) {
        // Copied before the send, so each outcome can be compared with the state that this very
        // attempt started from.
        const Sequencer attempt = clientEnd.send;
        result = send(NM_DATA, {1, 2, 3});
        if (result != NR_SEND_FAILED) {
            EXPECT_NE(clientEnd.send.state, attempt.state);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            // The tag was not used up, so the state and the increment must both be as before.
            // Otherwise the sender would run ahead of the receiver.
            EXPECT_EQ(clientEnd.send.state, attempt.state);
            EXPECT_EQ(clientEnd.send.increment, attempt.increment);
        }
    }
    ASSERT_EQ(result, NR_SEND_FAILED);
    EXPECT_EQ(clientStatistics.sendFail, 1u);
    EXPECT_EQ(clientStatistics.currentSend.load(), 0u);
}

TEST_F(DataNetLink, NothingWaitingReadsNothingAndCountsNothing) {
    DataNet record{};
    // Called directly, since receive() would wait for input and return 0 itself without reaching
    // the function under test.
    EXPECT_EQ(receiveDataNet(serverRole, &serverEnd, pair.accepted, &record), 0);
    EXPECT_EQ(serverStatistics.badHeader + serverStatistics.rxSystem + serverStatistics.rxUser, 0u);
}

TEST_F(DataNetLink, AHeaderThatStopsHalfwayIsABadHeaderAfterTheStallLimit) {
    const std::vector<uint8_t> frame = frameOf(NM_INFO, {});
    // Half of the 24 header bytes; the rest never comes, so the reader has to give up by itself.
    sendRaw(std::vector<uint8_t>(frame.begin(), frame.begin() + 12));
    DataNet record{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(receive(record), NR_BAD_HEADER);
    // The stall limit is max(time-out / 2, 1000) ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(serverStatistics.badHeader, 1u);
}

TEST_F(DataNetLink, AStoppedRoleGivesUpAStalledPayloadAtOnce) {
    const std::vector<uint8_t> frame = frameOf(NM_DATA, {1, 2, 3, 4});
    // The header and two of the four payload bytes arrive, so the read gets past the header and
    // stalls inside the payload.
    sendRaw(std::vector<uint8_t>(frame.begin(), frame.end() - 2));
    // Cleared before the read starts, so the stalled payload is given up because the role has
    // stopped.
    serverRole.running = false;
    DataNet record{};
    EXPECT_EQ(receive(record), NR_BAD_PAYLOAD);
    EXPECT_EQ(serverStatistics.badPayload, 1u);
}

TEST_F(DataNetLink, OnlyUserPayloadsAreEncryptedAndEachWithItsOwnKeyStream) {
    const std::vector<uint8_t> payload(40, 0x5A);
    login(NTF_AES_CRYPT);
    const std::vector<uint8_t> first = frameOf(NM_DATA, payload);
    const std::vector<uint8_t> second = frameOf(NM_DATA, payload);
    // Equal payloads under one login must differ on the wire; the position of the sequencer is all
    // that changed between the two frames.
    EXPECT_NE(std::vector<uint8_t>(first.begin() + 24, first.end()), std::vector<uint8_t>(second.begin() + 24, second.end()));
    const std::vector<uint8_t> name = {'b', 'o', 'b', 0};
    const std::vector<uint8_t> systemEncrypted = frameOf(NM_CLIENT_JOINED, name);
    login(0);
    const std::vector<uint8_t> clear = frameOf(NM_DATA, payload);
    const std::vector<uint8_t> systemClear = frameOf(NM_CLIENT_JOINED, name);
    // Equal although one was built with the cipher and after two user frames, and the other
    // without it and after one. A system frame depends neither on the cipher nor on the sequencer.
    EXPECT_EQ(systemEncrypted, systemClear);
    // Without the cipher a user payload is only scrambled.
    for (size_t i = 24; i < clear.size(); ++i) EXPECT_EQ(clear[i], 0x5A ^ wire.scramble);
}

TEST(DataNetLogin, TheProofDependsOnPasswordChallengeAndName) {
    Main::instance();
    const uint64_t proof = computeLoginProof("secret", 7, "alice");
    EXPECT_EQ(proof, computeLoginProof("secret", 7, "alice"));
    EXPECT_NE(proof, computeLoginProof("secreT", 7, "alice"));
    EXPECT_NE(proof, computeLoginProof("secret", 8, "alice"));
    EXPECT_NE(proof, computeLoginProof("secret", 7, "alicf"));
    // Only the first 64 characters of a password count, only 15 of a name.
    const std::string long64(64, 'x');
    // The two passwords have 65 characters and differ only in the last one, just past the limit.
    EXPECT_EQ(computeLoginProof((long64 + "a").c_str(), 7, "a"), computeLoginProof((long64 + "b").c_str(), 7, "a"));
    // X and Y are the 16th characters of these names, so both are cut to the same 15.
    EXPECT_EQ(computeLoginProof("p", 7, "0123456789abcdeX"), computeLoginProof("p", 7, "0123456789abcdeY"));
    Main::terminate();
}

}  // namespace
