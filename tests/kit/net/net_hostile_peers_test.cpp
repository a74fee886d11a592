// The server against peers that send slowly, stall, never read or ask for client lists while
// the application reads the list too: the other clients keep being served, and the server's
// memory stays bounded.
#include <Kestrova/Tool.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/tool/tool_pimpl.h"
#include "net_server_fixture.h"
#include "peer_client.h"

namespace {

using namespace Kestrova;
using nettest::NetServer;
using nettest::PeerClient;
using Clock = std::chrono::steady_clock;

using NetHostilePeers = NetServer;

// Writes the start of a frame as it travels (scrambled): a header announcing `size` bytes of
// user data, and nothing of the payload.
void writeAnnouncedFrame(PeerClient& peer, uint32_t size) {
    DataNet header{};
    header.kind = NM_DATA;
    header.size = size;
    uint8_t bytes[kDataNetHeaderSize];
    std::memcpy(bytes, &header, sizeof bytes);
    for (uint8_t& byte : bytes) byte ^= peer.role.wire.scramble;
    ASSERT_TRUE(NetSocket::writeToStreamSocket(peer.socket, bytes, sizeof bytes));
}

// True once the server has closed the peer's connection (everything it sent is read first).
bool closedByServer(PeerClient& peer) {
    uint8_t sink[4096];
    int read = 0;
    while ((read = NetSocket::readFromStreamSocket(peer.socket, sink, sizeof sink)) > 0) {
    }
    return read < 0;
}

// One NM_INFO round trip of a well-behaved client, in ms; -1 when no answer came.
int64_t infoRoundTrip(PeerClient& peer) {
    const Clock::time_point start = Clock::now();
    if (peer.send(NM_INFO, "") < 0) return -1;
    DataNet record{};
    std::string payload;
    if (!peer.receiveKind(NM_INFO, record, payload)) return -1;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST_F(NetHostilePeers, SlowAndStalledSendersNeitherHoldUpOthersNorStayForever) {
    net().setTimeout(1000);  // frames stall after 1 s without a byte; logins expire after 2 s
    startServer();
    PeerClient good(port);
    ASSERT_EQ(good.login("good", "pw"), NR_OK);
    // Three connections that never log in announce 4 MiB and then trickle one byte at a time,
    // each byte within the stall limit; a logged-in client stops in the middle of a header.
    std::vector<std::unique_ptr<PeerClient>> trickling;
    for (int i = 0; i < 3; ++i) {
        trickling.push_back(std::make_unique<PeerClient>(port));
        DataNet challenge{};
        std::string payload;
        ASSERT_TRUE(trickling.back()->receive(challenge, payload));
        writeAnnouncedFrame(*trickling.back(), kDataNetMaxPayload);
    }
    PeerClient stalled(port);
    ASSERT_EQ(stalled.login("stalled", "pw"), NR_OK);
    const uint8_t halfHeader[12] = {};
    ASSERT_TRUE(NetSocket::writeToStreamSocket(stalled.socket, halfHeader, sizeof halfHeader));

    int64_t slowest = 0;
    int trips = 0;
    bool tricklersGone = false, stalledGone = false;
    Clock::time_point lastTrickle = Clock::now();
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(4000);
    while (Clock::now() < end && !(tricklersGone && stalledGone)) {
        const int64_t trip = infoRoundTrip(good);
        ASSERT_GE(trip, 0) << "after " << trips << " round trips";
        slowest = std::max(slowest, trip);
        ++trips;
        if (Clock::now() - lastTrickle > std::chrono::milliseconds(300)) {
            const uint8_t byte = 0;
            for (auto& peer : trickling) NetSocket::writeToStreamSocket(peer->socket, &byte, 1);
            lastTrickle = Clock::now();
        }
        tricklersGone = true;
        for (auto& peer : trickling) tricklersGone = closedByServer(*peer) && tricklersGone;
        stalledGone = stalledGone || closedByServer(stalled);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(tricklersGone);
    EXPECT_TRUE(stalledGone);
    EXPECT_GT(trips, 20);
    // A server that waited on a trickling or stalled peer would hold the good client for the
    // whole stall limit (1 s); half of it leaves a busy machine room without hiding that.
    EXPECT_LT(slowest, 500) << "a bound far above the normal round trip, not a speed claim";
    const std::string log = logText();
    EXPECT_NE(log.find("[NetTCP Server] Warning: login timeout for new connection."), std::string::npos);
    EXPECT_NE(log.find("[NetTCP Server] Warning: lost connection to client 'stalled'."), std::string::npos);
    EXPECT_NE(log.find("Transfer stalled"), std::string::npos);
}

// Sends NM_INFO requests and reads nothing, until the server closes the connection; bounded in
// count and time.
bool floodWithoutReading(PeerClient& peer) {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
    for (int sent = 0; sent < 2000000 && Clock::now() < end; ++sent) {
        if (peer.send(NM_INFO, "") < 0) return true;
        // Leave the server time to answer; the flood must not only fill this side's buffer.
        int pending = 0;
        while ((pending = NetSocket::pendingWrites(peer.socket)) > 65536 && Clock::now() < end)
            std::this_thread::yield();
        if (pending < 0) return true;
    }
    return false;
}

TEST_F(NetHostilePeers, AClientThatDoesNotReadItsAnswersIsDroppedAtTheOutputLimit) {
    ASSERT_EQ(net().setClientOutputLimit(65536), NR_OK);
    startServer();
    PeerClient good(port);
    ASSERT_EQ(good.login("good", "pw"), NR_OK);
    PeerClient mute(port);
    ASSERT_EQ(mute.login("mute", "pw"), NR_OK);
    ASSERT_TRUE(floodWithoutReading(mute));

    DataNet record{};
    std::string payload;
    ASSERT_TRUE(good.receiveKind(NM_CLIENT_LEFT, record, payload));
    EXPECT_EQ(payload, std::string("mute", 5));
    EXPECT_GE(infoRoundTrip(good), 0);
    NetTCP::ClientInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(net().getClientsInfo(&list, &count), NR_OK);
    EXPECT_EQ(count, 1);
    uint64_t queued = 0;
    for (OutgoingQueue& queue : part().clientQueues) {
        queue.lock.lock();
        queued += queue.queuedBytes;
        queue.lock.unlock();
    }
    EXPECT_EQ(queued, 0u);
    EXPECT_NE(logText().find("[NetTCP Server] Warning: client 'mute' dropped: more output waits for it than the "
                             "limit of 65536 bytes."),
              std::string::npos);
}

// The drop episodes the log tells of for one client, in order: 'B' when drops begin, then 'R'
// (it reads again) or 'L' (it left) with the count dropped meanwhile. An episode may end in 'R'
// when the server hands queued DataNets to the system after the drops began.
struct DropEvent {
    char kind;
    unsigned long count;
};

std::vector<DropEvent> dropEventsOf(const std::string& log, const std::string& client) {
    const std::string began = "Warning: client '" + client + "' does not read; DataNets for it are dropped.";
    const std::string readsAgain = "Info: client '" + client + "' reads again; ";
    const std::string left = " DataNets for client '" + client + "' were dropped before it left.";
    std::vector<DropEvent> events;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        if (line.find(began) != std::string::npos) {
            events.push_back({'B', 0});
        } else if (const size_t at = line.find(readsAgain); at != std::string::npos) {
            events.push_back({'R', std::stoul(line.substr(at + readsAgain.size()))});
        } else if (const size_t at = line.find(left); at != std::string::npos) {
            const size_t number = line.rfind("Info: ", at) + 6;
            events.push_back({'L', std::stoul(line.substr(number, at - number))});
        }
    }
    return events;
}

TEST_F(NetHostilePeers, DataDroppedForAClientThatDoesNotReadIsLoggedOnceWithItsCount) {
    startServer();
    PeerClient sender(port);
    ASSERT_EQ(sender.login("sender", "pw"), NR_OK);
    PeerClient deaf(port);
    ASSERT_EQ(deaf.login("deaf", "pw"), NR_OK);
    // DataNets fill the deaf client's 512 queue slots long before its output limit.
    const std::string bytes(1024, 'd');
    const std::string began = "[NetTCP Server] Warning: client 'deaf' does not read; DataNets for it are dropped.";
    const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
    bool dropping = false;
    for (int i = 0; i < 200000 && !dropping && Clock::now() < end; ++i) {
        ASSERT_GT(sender.send(NM_DATA, bytes), 0);
        while (NetSocket::pendingWrites(sender.socket) > 65536 && Clock::now() < end) std::this_thread::yield();
        if (i % 256 == 255) dropping = logText().find(began) != std::string::npos;
    }
    ASSERT_TRUE(dropping);
    ASSERT_GT(deaf.send(NM_CLIENT_LEFT, ""), 0);
    DataNet record{};
    std::string payload;
    ASSERT_TRUE(sender.receiveKind(NM_CLIENT_LEFT, record, payload));
    // Each episode is one line when it begins and one with its count when it ends; every
    // episode ended by the time the client left.
    const std::vector<DropEvent> events = dropEventsOf(logText(), "deaf");
    ASSERT_FALSE(events.empty());
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(events[i].kind == 'B', i % 2 == 0);
        if (i % 2 == 1) {
            EXPECT_GT(events[i].count, 0u);
        }
        if (events[i].kind == 'L') {
            EXPECT_EQ(i + 1, events.size()) << "nothing is logged after the client left";
        }
    }
    EXPECT_EQ(events.size() % 2, 0u) << "the last episode ended when the client left";
}

TEST_F(NetHostilePeers, ClientListAnswersStayWholeWhileTheApplicationReadsTheList) {
    startServer();
    PeerClient asker(port);
    ASSERT_EQ(asker.login("asker", "pw"), NR_OK);
    PeerClient other(port);
    ASSERT_EQ(other.login("other", "pw"), NR_OK);
    std::atomic<bool> asking{true};
    std::thread application([&] {
        while (asking) {
            NetTCP::ClientInfo* list = nullptr;
            int count = 0;
            net().getClientsInfo(&list, &count);
        }
    });
    int damaged = 0;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_GT(asker.send(NM_INFO, ""), 0);
        DataNet record{};
        std::string payload;
        ASSERT_TRUE(asker.receiveKind(NM_INFO, record, payload));
        ASSERT_EQ(payload.size(), 2 * kClientInfoSize);
        for (size_t at = 0; at < payload.size(); at += kClientInfoSize)
            if (payload[at] == 0) ++damaged;
    }
    asking = false;
    application.join();
    EXPECT_EQ(damaged, 0);
}

TEST_F(NetHostilePeers, ChallengesAndLoginValuesDoNotComeFromTheKitsGenerator) {
    startServer();
    const Tool::PIMPL& generator = partOf<Tool::PIMPL>(Main::instance().tool());
    const uint32_t index = generator.cmwcIndex;
    const uint32_t carry = generator.cmwcCarry;
    uint32_t challenges[2] = {};
    for (uint32_t& challenge : challenges) {
        PeerClient peer(port);
        DataNet record{};
        std::string payload;
        ASSERT_TRUE(peer.receive(record, payload));
        ASSERT_EQ(payload.size(), 8u);
        std::memcpy(&challenge, payload.data(), 4);
    }
    PeerClient member(port);
    ASSERT_EQ(member.login("member", "pw"), NR_OK);
    EXPECT_NE(challenges[0], challenges[1]);
    EXPECT_EQ(generator.cmwcIndex, index);
    EXPECT_EQ(generator.cmwcCarry, carry);
}

}  // namespace
