// Outgoing queues emptied onto a loopback connection: ready times, back-pressure, and the
// application's thread meeting a client thread in both queues at once.
#include <Kestrova/NetTCP.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "../core/kit_fixture.h"
#include "loopback.h"
#include "net/net_tcp_pimpl.h"

namespace {

using namespace Kestrova;
using nettest::LoopbackPair;
using nettest::TestRole;

bool always(void*) { return true; }

class QueueFlush : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test touches a missing
        // socket.
        ASSERT_TRUE(pair.ready());
        // The ends are reset in place because target already holds the address of clientEnd. Both
        // are seeded with the same 77 and wire constants but opposite roles, as the two sides of
        // one session.
        for (NetConnection* end : {&clientEnd, &serverEnd}) *end = NetConnection{};
        seedSequencers(clientEnd, NetRole::Client, 77, wire);
        seedSequencers(serverEnd, NetRole::Server, 77, wire);
    }

    // The payload buffer ends with this helper, before the flushes run, so the tests rely on the
    // queue not needing it after the push. A failed assertion leaves only the helper, not the
    // calling test.
    void queueUser(OutgoingQueue& queue, uint32_t size, uint64_t readyAt = 0) {
        std::vector<uint8_t> bytes(size, 0x3C);
        DataNet record{};
        record.kind = NM_DATA;
        record.size = size;
        record.payload = bytes.data();
        ASSERT_EQ(pushOutgoing(queue, record, readyAt, clientStatistics), NR_OK);
    }

    // Reads every DataNet that arrives until `bytes` in all came or a second passed without any.
    uint64_t receiveAll(uint64_t bytes) {
        uint64_t got = 0;
        while (got < bytes && LoopbackPair::waitForInput(pair.accepted)) {
            DataNet record{};
            const int result = receiveDataNet(serverRole, &serverEnd, pair.accepted, &record);
            CMem::free(record.payload);
            if (result < 0) break;
            got += uint64_t(result);
        }
        return got;
    }

    // Declaration order matters from here on: the roles are built from the statistics, and target
    // from clientRole, clientEnd and the pair's socket, so it comes last.
    NetTCP::WireConstants wire = defaultWireConstants();
    LoopbackPair pair;
    RoleStatistics clientStatistics;
    RoleStatistics serverStatistics;
    TestRole clientRole{NetRole::Client, clientStatistics};
    TestRole serverRole{NetRole::Server, serverStatistics};
    NetConnection clientEnd{};
    NetConnection serverEnd{};
    FlushTarget target{clientRole, &clientEnd, pair.client, always, nullptr};
};

TEST_F(QueueFlush, NothingLeavesBeforeItsReadyTime) {
    auto queue = std::make_unique<OutgoingQueue>();
    // The second record is ready at once, yet it stays behind the first: the queue keeps its order
    // instead of letting ready records overtake.
    queueUser(*queue, 10, netNowMs() + 60000);
    queueUser(*queue, 10);
    flushQueue(*queue, {1000, 500}, target, netNowMs());
    EXPECT_EQ(queue->count, 2);
    flushQueue(*queue, {1000, 500}, target, netNowMs() + 60000);
    EXPECT_EQ(queue->count, 0);
    EXPECT_EQ(queue->queuedBytes, 0u);
    // Two frames of a 24-byte header and 10 bytes each: 2 * 34 = 68.
    EXPECT_EQ(receiveAll(68), 68u);
}

TEST_F(QueueFlush, UserDataWaitsWhileTheSocketIsBackedUpAndSystemDataDoesNot) {
    auto queue = std::make_unique<OutgoingQueue>();
    constexpr uint32_t kSize = 1 << 20;
    constexpr int kCount = 24;
    for (int i = 0; i < kCount; ++i) queueUser(*queue, kSize);
    const NetTCP::TXBackpressure limits{64 * 1024, 16 * 1024};
    flushQueue(*queue, limits, target, netNowMs());
    // The peer reads nothing, so the system's buffers fill and the rest waits.
    EXPECT_TRUE(queue->throttled);
    ASSERT_GT(queue->count, 0);
    EXPECT_GE(NetSocket::pendingWrites(pair.client), int(limits.high));
    const uint16_t waiting = queue->count;
    // A throttled queue holds its user data until pending writes have fallen towards the low mark;
    // nobody has read, so the count must not move.
    flushQueue(*queue, limits, target, netNowMs());
    EXPECT_EQ(queue->count, waiting);

    auto notices = std::make_unique<OutgoingQueue>();
    DataNet notice{};
    notice.kind = NM_INFO;
    ASSERT_EQ(pushOutgoing(*notices, notice, 0, clientStatistics), NR_OK);
    flushQueue(*notices, limits, target, netNowMs());
    EXPECT_EQ(notices->count, 0);

    // Once the peer reads, sending resumes below the low mark and everything arrives.
    const uint64_t total = uint64_t(kCount) * (kDataNetHeaderSize + kSize) + kDataNetHeaderSize;
    std::atomic<uint64_t> received{0};
    std::thread reader([&] { received = receiveAll(total); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (queue->count > 0 && std::chrono::steady_clock::now() < end) {
        flushQueue(*queue, limits, target, netNowMs());
        NetSocket::waitUntilDrained(pair.client, 1);
    }
    // An empty queue may still leave bytes waiting in the socket; they are pushed out before the
    // reader is waited for.
    NetSocket::waitUntilDrained(pair.client, 5000);
    reader.join();
    EXPECT_EQ(queue->count, 0);
    EXPECT_FALSE(queue->throttled);
    EXPECT_EQ(received.load(), total);
    // 25 frames arrived, but the notice is not user data.
    EXPECT_EQ(serverStatistics.rxUser, uint32_t(kCount));
}

// The application's thread sends and receives through the module while a stand-in for the
// client thread empties the outgoing queue onto the socket and fills the incoming queue.
TEST_F(QueueFlush, TheApplicationAndTheClientThreadShareBothQueues) {
    NetTCP& net = Main::instance().netTCP();
    ASSERT_EQ(net.init(LM_NULL), NR_OK);
    NetTCP::PIMPL& part = partOf<NetTCP::PIMPL>(net);
    // The flag and the socket are set by hand, so the module behaves as a running client without a
    // connection of its own.
    part.clientRunning = true;
    part.clientSocket = pair.client;
    constexpr int kMessages = 500;
    std::atomic<bool> done{false};
    std::thread clientThread([&] {
        TestRole role(NetRole::Client, part.clientStatistics);
        FlushTarget out{role, &clientEnd, pair.client, always, nullptr};
        for (int next = 0; !done;) {
            flushQueue(part.outgoing, {262144, 131072}, out, netNowMs());
            refreshPendingWrites(part);
            if (next < kMessages) {
                auto* payload = static_cast<uint8_t*>(CMem::alloc(sizeof next, MM_ZOV_NET));
                std::memcpy(payload, &next, sizeof next);
                // pushIncoming is called with the queue's lock held, as the application takes from
                // the same queue.
                part.incoming.lock.lock();
                const int slot = pushIncoming(part.incoming, NM_DATA_RELAYED, 1, sizeof next, payload, netNowMs());
                part.incoming.lock.unlock();
                // A refused push leaves the payload with the caller. next stays as it is, so the
                // same number is offered again and none is skipped.
                if (slot < 0)
                    CMem::free(payload);
                else
                    ++next;
            }
            std::this_thread::yield();
        }
    });
    std::atomic<uint64_t> arrived{0};
    std::thread reader([&] { arrived = receiveAll(uint64_t(kMessages) * (kDataNetHeaderSize + 4)); });

    int sent = 0;
    int expected = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((sent < kMessages || expected < kMessages) && std::chrono::steady_clock::now() < end) {
        // sent rises only on success, so a refusal just means another try with the same number.
        if (sent < kMessages && net.sendData(&sent, sizeof sent) == NR_OK) ++sent;
        void* data = nullptr;
        unsigned size = 0;
        if (net.receiveData(&data, &size) == NM_DATA_RELAYED) {
            int value = -1;
            std::memcpy(&value, data, sizeof value);
            EXPECT_EQ(value, expected++);
            EXPECT_EQ(net.freeData(data), NR_OK);
        }
        unsigned pending = 0;
        EXPECT_EQ(net.getPendingWrites(&pending), NR_OK);
    }
    // The reader goes first: the client thread must keep flushing until all 500 * 28 = 14000 bytes
    // have come, and setting done earlier could strand messages in the queue.
    reader.join();
    done = true;
    clientThread.join();
    EXPECT_EQ(sent, kMessages);
    EXPECT_EQ(expected, kMessages);
    EXPECT_EQ(arrived.load(), uint64_t(kMessages) * (kDataNetHeaderSize + 4));
    // The pair owns this socket and destroys it later, so the module has to let go of it before
    // close.
    part.clientSocket = nullptr;
    part.clientRunning = false;
    EXPECT_EQ(net.close(), NR_OK);
}

}  // namespace
