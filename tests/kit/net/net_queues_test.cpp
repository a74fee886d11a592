// The queues between the application and the client thread, driven as the client thread
// would drive them.
#include <Kestrova/NetTCP.h>

#include <cstring>

#include "../core/kit_fixture.h"
#include "net/net_tcp_pimpl.h"

namespace {

using namespace Kestrova;

// No connection is made here. SetUp() raises clientRunning by hand, so the calls that need a
// client are accepted while records stay in the queues until a test takes them out.
class NetQueues : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_EQ(net().init(LM_NULL), NR_OK);
        part().clientRunning = true;
    }
    void TearDown() override {
        part().clientRunning = false;
        // A test may already have called close() itself, so it is called only while the module is
        // still initialised.
        if (part().initialised) net().close();
        KitTest::TearDown();
    }
    NetTCP& net() { return Main::instance().netTCP(); }
    NetTCP::PIMPL& part() { return partOf<NetTCP::PIMPL>(net()); }

    // What the client thread does with a DataNet it read.
    int arrive(uint8_t kind, const std::string& bytes, uint64_t readyAt = 0) {
        uint8_t* payload = nullptr;
        if (!bytes.empty()) {
            payload = static_cast<uint8_t*>(CMem::alloc(bytes.size(), MM_ZOV_NET));
            std::memcpy(payload, bytes.data(), bytes.size());
        }
        // pushIncoming() is called with the queue's lock held by its caller, here as in the client
        // thread.
        part().incoming.lock.lock();
        const int slot = pushIncoming(part().incoming, kind, 3, uint32_t(bytes.size()), payload, readyAt);
        part().incoming.lock.unlock();
        // A negative slot means the queue was full and did not take over the payload, so it is
        // freed here. Otherwise the payload belongs to the queue.
        if (slot < 0) CMem::free(payload);
        return slot;
    }

    // bytes is a copy that outlives the payload. data is the pointer the application must hand to
    // freeData().
    struct Taken {
        eNetMsg kind;
        std::string bytes;
        void* data;
    };
    Taken take() {
        // The pointer and the size start with values no call would return, so a null in data shows
        // that receiveData() wrote it.
        void* data = reinterpret_cast<void*>(1);
        unsigned size = 99;
        const eNetMsg kind = net().receiveData(&data, &size, nullptr);
        return {kind, data ? std::string(static_cast<char*>(data), size) : std::string(), data};
    }
};

TEST_F(NetQueues, SendingNeedsARunningClientAndData) {
    const char bytes[] = "0123456789";
    EXPECT_EQ(net().sendData(nullptr, 10), NR_NO_DATA);
    EXPECT_EQ(net().sendData(bytes, 0), NR_NO_DATA);
    EXPECT_EQ(net().sendData(bytes, -3), NR_NO_DATA);
    EXPECT_EQ(net().sendData(bytes, int(kDataNetMaxPayload) + 1), NR_BAD_ARGUMENT);
    part().clientRunning = false;
    // Without a client all four mixes of good and bad arguments give NR_NOT_CLIENT, so the client
    // is checked before the data and the size.
    for (const void* data : {static_cast<const void*>(bytes), static_cast<const void*>(nullptr)})
        for (int size : {0, 10}) EXPECT_EQ(net().sendData(data, size), NR_NOT_CLIENT);
    EXPECT_EQ(net().queryClientsInfo(), NR_NOT_CLIENT);
    EXPECT_EQ(net().requestClientClose(), NR_NOT_CLIENT);
    // The 7 shows that the count is set to zero even when the call is refused.
    unsigned pending = 7;
    EXPECT_EQ(net().getPendingWrites(&pending), NR_NOT_CLIENT);
    EXPECT_EQ(pending, 0u);
    // The client is still stopped here, so a null pointer is noticed before the missing client.
    EXPECT_EQ(net().getPendingWrites(nullptr), NR_BAD_ARGUMENT);
}

TEST_F(NetQueues, TheFiveHundredThirteenthDataNetFindsTheQueueFull) {
    const char bytes[100] = {};
    for (int i = 0; i < kQueueSlots; ++i) ASSERT_EQ(net().sendData(bytes, sizeof bytes), NR_OK) << i;
    EXPECT_EQ(net().sendData(bytes, sizeof bytes), NR_TX_QUEUE_FULL);
    // A close request travels through the same queue and needs a slot of its own. When refused it
    // must not leave clientClosing set, or the client would count as closing with no request under
    // way.
    EXPECT_EQ(net().requestClientClose(), NR_TX_QUEUE_FULL);
    EXPECT_FALSE(part().clientClosing);
    // The refused send and the refused close request each count once.
    EXPECT_EQ(part().clientStatistics.throttled, 2u);
    unsigned pending = 0;
    EXPECT_EQ(net().getPendingWrites(&pending), NR_OK);
    // Refused bytes are not counted: 512 slots of 100 bytes make 51200.
    EXPECT_EQ(pending, kQueueSlots * sizeof bytes);
    EXPECT_EQ(part().outgoing.peakCount, kQueueSlots);
}

TEST_F(NetQueues, QueuedDataNetsWaitTheirShareOfTheSimulatedDelay) {
    // Data waits half the delay, rounded up, so 101 gives 51. A ping waits the whole delay and a
    // client list request does not wait at all.
    const struct {
        int delay;
        uint8_t kind;
        uint64_t wait;
    } rows[] = {{100, NM_DATA, 50}, {101, NM_DATA, 51}, {101, NM_PING, 101}, {101, NM_INFO, 0}, {0, NM_PING, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.delay << " " << int(row.kind));
        net().setSimDelay(row.delay);
        const uint8_t byte = 1;
        DataNet record{};
        record.kind = row.kind;
        record.size = isUserKind(row.kind) ? 1 : 0;
        record.payload = record.size ? const_cast<uint8_t*>(&byte) : nullptr;
        const uint64_t before = netNowMs();
        ASSERT_EQ(pushClientOutgoing(part(), record), NR_OK);
        const uint64_t after = netNowMs();
        // writeCursor is the slot for the next record, so the newest one lies just before it.
        // Adding kQueueSlots first keeps the sum from going negative: cursor 0 gives 511.
        const uint16_t slot = uint16_t((part().outgoing.writeCursor + kQueueSlots - 1) % kQueueSlots);
        // readyAt is a point in time, not a duration. The clock is read on both sides of the push,
        // so the test holds however long the push takes.
        EXPECT_GE(part().outgoing.readyAt[slot], before + row.wait);
        EXPECT_LE(part().outgoing.readyAt[slot], after + row.wait);
    }
}

TEST_F(NetQueues, AnEmptyQueueGivesNothingAndBadCallsWriteNothing) {
    const Taken none = take();
    EXPECT_EQ(none.kind, NM_NONE);
    EXPECT_EQ(none.data, nullptr);
    void* data = reinterpret_cast<void*>(1);
    unsigned size = 5;
    uint8_t extra = 9;
    EXPECT_EQ(net().receiveData(&data, nullptr, &extra), NM_ERROR);
    EXPECT_EQ(net().receiveData(nullptr, &size, &extra), NM_ERROR);
    EXPECT_EQ(data, reinterpret_cast<void*>(1));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(extra, 9);
    // Unlike the refused calls above, a valid call on an empty queue does write its outputs, so
    // extra goes from 9 to 0.
    EXPECT_EQ(net().receiveData(&data, &size, &extra), NM_NONE);
    EXPECT_EQ(extra, 0);
}

TEST_F(NetQueues, AfterALostConnectionTheQueuedDataNetsComeFirstThenOneShutdown) {
    ASSERT_GE(arrive(NM_DATA_RELAYED, "one"), 0);
    ASSERT_GE(arrive(NM_PING, ""), 0);
    ASSERT_GE(arrive(NM_DATA_ECHO, "two"), 0);
    // The connection ends with three DataNets still queued. The shutdown is reported only once
    // they are taken, and the fifth call shows that it is not repeated.
    part().connectionEnded = true;
    std::vector<void*> held;
    const eNetMsg expected[] = {NM_DATA_RELAYED, NM_PING, NM_DATA_ECHO, NM_SHUTDOWN, NM_NONE};
    const char* texts[] = {"one", "", "two", "", ""};
    for (int i = 0; i < 5; ++i) {
        const Taken taken = take();
        EXPECT_EQ(taken.kind, expected[i]) << i;
        EXPECT_EQ(taken.bytes, texts[i]) << i;
        if (taken.data) held.push_back(taken.data);
    }
    // Both payloads of three bytes are still held, and the ping adds nothing. Freeing them gives
    // back the bytes and the slots.
    EXPECT_EQ(part().incoming.handedBytes, 6u);
    for (void* data : held) EXPECT_EQ(net().freeData(data), NR_OK);
    EXPECT_EQ(part().incoming.occupied, 0);
    EXPECT_EQ(part().incoming.handedBytes, 0u);
}

TEST_F(NetQueues, APayloadIsFreedOnceAndOnlyThroughItsOwnPointer) {
    ASSERT_GE(arrive(NM_DATA_RELAYED, "abc"), 0);
    void* first = take().data;
    void* copy = first;
    int local = 0;
    void* foreign = &local;
    EXPECT_EQ(net().freeData(foreign), NR_BAD_ARGUMENT);
    EXPECT_EQ(net().freeData(first), NR_OK);
    EXPECT_EQ(first, nullptr);
    // freeData() cleared only the variable it was given. The copy still has the old address, so
    // this refusal cannot come from a null check.
    EXPECT_EQ(net().freeData(copy), NR_BAD_ARGUMENT);
    EXPECT_EQ(net().freeData(first), NR_BAD_ARGUMENT);
}

TEST_F(NetQueues, APeersErrorMarkerAndEmptyDataNetsLeaveNothingToFree) {
    // The marker arrives with bytes, yet the application gets a null pointer. Its slot is released
    // by the take itself, as nothing is left to pass to freeData().
    ASSERT_GE(arrive(NM_ERROR, "payload of an error marker"), 0);
    ASSERT_GE(arrive(NM_DATA_RELAYED, ""), 0);
    ASSERT_GE(arrive(NM_CLIENT_LEFT, ""), 0);
    for (eNetMsg kind : {NM_ERROR, NM_DATA_RELAYED, NM_CLIENT_LEFT}) {
        const Taken taken = take();
        EXPECT_EQ(taken.kind, kind);
        EXPECT_EQ(taken.data, nullptr);
    }
    EXPECT_EQ(part().incoming.occupied, 0);
    EXPECT_EQ(part().incoming.handedBytes, 0u);
}

TEST_F(NetQueues, ADelayedDataNetHoldsBackThoseBehindItButNotAShutdown) {
    ASSERT_GE(arrive(NM_DATA_RELAYED, "late", netNowMs() + 60000), 0);
    ASSERT_GE(arrive(NM_CLIENT_JOINED, "bob"), 0);
    EXPECT_EQ(take().kind, NM_NONE);
    ASSERT_GE(arrive(NM_SHUTDOWN, ""), 0);
    EXPECT_EQ(take().kind, NM_SHUTDOWN);
    EXPECT_EQ(take().kind, NM_NONE);
    // Stands in for the minute passing. The read cursor is still on the delayed record, as the
    // shutdown was taken from behind it without moving the cursor.
    part().incoming.readyAt[part().incoming.readCursor] = 0;
    EXPECT_EQ(take().bytes, "late");
    const Taken joined = take();
    EXPECT_EQ(joined.kind, NM_CLIENT_JOINED);
    EXPECT_EQ(joined.bytes, "bob");
    // A fresh client list is asked for whenever a client joins or leaves.
    const OutgoingQueue& out = part().outgoing;
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.records[out.readCursor].kind, NM_INFO);
}

TEST_F(NetQueues, TheIncomingQueueHoldsFiveHundredTwelveSlotsReadyOrHeld) {
    for (int i = 0; i < kQueueSlots; ++i) ASSERT_GE(arrive(NM_DATA_RELAYED, "x"), 0) << i;
    EXPECT_EQ(arrive(NM_DATA_RELAYED, "x"), -1);
    void* held = take().data;
    // Taking a DataNet does not make room, since its slot stays occupied until freeData(). An
    // application that holds on to payloads shortens its own queue.
    EXPECT_EQ(arrive(NM_DATA_RELAYED, "x"), -1);
    EXPECT_EQ(net().freeData(held), NR_OK);
    EXPECT_GE(arrive(NM_DATA_RELAYED, "y"), 0);
}

TEST_F(NetQueues, CloseFreesWhatTheApplicationStillHeld) {
    for (const char* text : {"a", "b", "c", "d"}) ASSERT_GE(arrive(NM_DATA_RELAYED, text), 0);
    // Three payloads are handed out and the fourth stays queued. The log counts all 4 as not
    // handled, but only the 3 pointers as invalidated.
    for (int i = 0; i < 3; ++i) ASSERT_NE(take().data, nullptr);
    const char bytes[] = "queued";
    ASSERT_EQ(net().sendData(bytes, sizeof bytes), NR_OK);
    ASSERT_EQ(net().close(), NR_OK);
    EXPECT_EQ(part().incoming.occupied, 0);
    EXPECT_EQ(part().outgoing.count, 0);
    const std::string log = logText();
    EXPECT_NE(log.find("4 DataNets were deleted before closing as they were not handled."), std::string::npos);
    EXPECT_NE(log.find("close() invalidated 3 previously returned DataNet payload(s)"), std::string::npos);
}

}  // namespace
