// The module's life cycle and settings: what init and close do, and how settings are kept.
#include <Kestrova/NetTCP.h>

#include <cstring>

#include "../core/kit_fixture.h"
#include "net/net_tcp_pimpl.h"

namespace {

using namespace Kestrova;

class NetModule : public KitTest {
protected:
    NetTCP& net() { return Main::instance().netTCP(); }
    NetTCP::PIMPL& part() { return partOf<NetTCP::PIMPL>(net()); }
    // Several tests end with the module still initialised, and a failed assertion can leave it so.
    // It is closed first, before the base fixture takes down what lies beneath it.
    void TearDown() override {
        if (part().initialised) net().close();
        KitTest::TearDown();
    }
};

TEST_F(NetModule, InitAndCloseAnswerOncePerState) {
    EXPECT_EQ(net().close(), NR_NOT_INITIALIZED);
    EXPECT_EQ(net().init(LM_NULL), NR_OK);
    EXPECT_EQ(net().init(LM_NULL), NR_ALREADY_INITIALIZED);
    EXPECT_TRUE(part().initialised);
    EXPECT_EQ(net().close(), NR_OK);
    EXPECT_EQ(net().close(), NR_NOT_INITIALIZED);
    const std::string log = logText();
    EXPECT_NE(log.find("[NetTCP] Warning: NetTCP is already initialized."), std::string::npos);
    EXPECT_NE(log.find("[NetTCP] Warning: NetTCP is not initialized."), std::string::npos);
}

TEST_F(NetModule, SettingsAreClampedOrRefused) {
    // Timeouts are raised to the lower bound of 500 and delays are forced into 0 to 2500; the
    // limits further down are refused instead of adjusted.
    net().setTimeout(100);
    EXPECT_EQ(net().getTimeout(), 500);
    net().setTimeout(750);
    EXPECT_EQ(net().getTimeout(), 750);
    const struct {
        int asked;
        int stored;
    } delays[] = {{-5, 0}, {0, 0}, {1234, 1234}, {2500, 2500}, {9000, 2500}};
    for (const auto& row : delays) {
        EXPECT_EQ(net().setSimDelay(row.asked), NR_OK);
        EXPECT_EQ(net().getSimDelay(), row.stored) << row.asked;
    }
    const struct {
        unsigned high, low;
        int result;
    } limits[] = {{100, 200, NR_BAD_ARGUMENT}, {0, 5, NR_BAD_ARGUMENT}, {5, 0, NR_BAD_ARGUMENT}, {200, 200, NR_OK}};
    // Both marks must be above zero and low must not exceed high; 200 with 200 shows that equal
    // marks are allowed.
    for (const auto& row : limits) EXPECT_EQ(net().setTXBackpressure(row.high, row.low), row.result) << row.high;
    EXPECT_EQ(net().getTXBackpressure().high, 200u);
    EXPECT_EQ(net().getTXBackpressure().low, 200u);
    EXPECT_EQ(net().getClientOutputLimit(), 33554624u);
    // 65536 is the smallest limit taken; one byte less is refused.
    EXPECT_EQ(net().setClientOutputLimit(65535), NR_BAD_ARGUMENT);
    EXPECT_EQ(net().setClientOutputLimit(65536), NR_OK);
    EXPECT_EQ(net().getClientOutputLimit(), 65536u);
    EXPECT_TRUE(net().setFeatures(NTF_AES_CRYPT | NTF_DISABLE_LOGIN, true));
    // The second argument chooses between adding and removing the given bits, and the others are
    // left alone: two bits go in, one comes out, NTF_AES_CRYPT remains.
    EXPECT_TRUE(net().setFeatures(NTF_DISABLE_LOGIN, false));
    EXPECT_EQ(net().getFeatures(), uint32_t(NTF_AES_CRYPT));
}

TEST_F(NetModule, SettingsMadeBeforeInitStayAndCloseRestoresTheDefaults) {
    NetTCP::WireConstants wire = net().getWireConstants();
    // Kept before the changes, to compare with what close restores.
    const NetTCP::WireConstants defaults = wire;
    wire.scramble ^= 0xFF;
    wire.cipherSeeds[5] += 1;
    net().setWireConstants(wire);
    net().setTimeout(900);
    net().setSimDelay(40);
    net().setTXBackpressure(1000, 10);
    net().setClientOutputLimit(100000);
    net().setFeatures(NTF_AES_CRYPT, true);
    ASSERT_EQ(net().init(LM_NULL), NR_OK);
    EXPECT_EQ(net().getTimeout(), 900);
    EXPECT_EQ(net().getSimDelay(), 40);
    EXPECT_EQ(net().getTXBackpressure().high, 1000u);
    EXPECT_EQ(net().getClientOutputLimit(), 100000u);
    EXPECT_EQ(net().getFeatures(), uint32_t(NTF_AES_CRYPT));
    EXPECT_EQ(net().getWireConstants().scramble, wire.scramble);
    // Written straight into the private state, so that the loop at the end can show that close
    // wipes the whole field.
    std::memcpy(part().password, "hunter2", 7);
    ASSERT_EQ(net().close(), NR_OK);
    EXPECT_EQ(net().getTimeout(), 2000);
    EXPECT_EQ(net().getSimDelay(), 0);
    EXPECT_EQ(net().getTXBackpressure().high, 262144u);
    EXPECT_EQ(net().getTXBackpressure().low, 131072u);
    EXPECT_EQ(net().getClientOutputLimit(), 33554624u);
    EXPECT_EQ(net().getFeatures(), 0u);
    const NetTCP::WireConstants restored = net().getWireConstants();
    EXPECT_EQ(restored.scramble, defaults.scramble);
    EXPECT_EQ(restored.cipherSeeds[5], defaults.cipherSeeds[5]);
    for (char c : part().password) EXPECT_EQ(c, 0);
}

TEST_F(NetModule, TheModuleKeepsItsOwnLogWhileInitialised) {
    ASSERT_EQ(net().init(LM_NULL), NR_OK);
    const int logId = part().logId;
    ASSERT_GT(logId, 0);
    EXPECT_TRUE(Main::instance().logMgr().get(logId)->getTimeStamp());
    ASSERT_EQ(net().close(), NR_OK);
    EXPECT_EQ(Main::instance().logMgr().get(logId), nullptr);
}

TEST_F(NetModule, OperationsOfAnIdleModuleReportTheirState) {
    // A non-null pointer and a count of 5 show that even a failed call resets both outputs, so a
    // caller is not left with an old list.
    NetTCP::ClientInfo* list = reinterpret_cast<NetTCP::ClientInfo*>(this);
    int count = 5;
    EXPECT_EQ(net().getClientsInfo(&list, &count), NR_NOT_INITIALIZED);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    // The module is not initialised here either, so the argument check comes before the state
    // check.
    EXPECT_EQ(net().getClientsInfo(nullptr, &count), NR_BAD_ARGUMENT);
    EXPECT_EQ(net().setCoreServerCallback(nullptr, nullptr), NR_NOT_INITIALIZED);
    ASSERT_EQ(net().init(LM_NULL), NR_OK);
    EXPECT_EQ(net().getClientsInfo(&list, &count), NR_OK);
    EXPECT_EQ(count, 0);
    string name;
    EXPECT_EQ(net().getClientName(name), NR_NOT_CLIENT);
    EXPECT_EQ(net().requestServerClose(), NR_NOT_SERVER);
    EXPECT_FALSE(net().isClient());
    EXPECT_FALSE(net().isServer());
    EXPECT_FALSE(net().isServerClientNamed(0, ""));
    EXPECT_EQ(net().getIP().type, 0);
    EXPECT_EQ(net().setCoreServerCallback([](void*, int, uint8_t, void*) { return 1; }, nullptr), NR_OK);
    // A running server thread is imitated by its state alone; from then on a change of callback is
    // refused.
    part().serverThreadState = 2;
    EXPECT_EQ(net().setCoreServerCallback(nullptr, nullptr), NR_SERVER_RUNNING);
    // Comes from the call that installed a callback, the only one of the three that succeeded.
    EXPECT_NE(logText().find("[NetTCP Server] Entering in authoritative mode."), std::string::npos);
}

TEST_F(NetModule, TheServersClientListIsHandedOutWithItsLatencies) {
    ASSERT_EQ(net().init(LM_NULL), NR_OK);
    // No server is started: the test fills the records by hand, and this flag makes getClientsInfo
    // read them instead of the list received from a server.
    part().serverRunning = true;
    ClientRecord* clients = part().clients;
    std::strcpy(clients[0].name, "alice");
    std::strcpy(clients[1].name, "Bob");
    // Only being non-null counts here; the address is not a socket and must not be used as one.
    clients[1].socket = reinterpret_cast<NetSocket::StreamSocket*>(clients);
    // Three samples in a row: the newest is 60 and the average is (10 + 20 + 60) / 3 = 30.
    for (int ping : {10, 20, 60}) clients[1].pings[clients[1].pingWrite++] = ping;
    clients[1].pingCount = 3;
    part().clientCount = 2;
    NetTCP::ClientInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(net().getClientsInfo(&list, &count), NR_OK);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(list[1].name, "Bob");
    EXPECT_EQ(list[1].index, 1);
    EXPECT_EQ(list[1].latencyLast, 60u);
    EXPECT_EQ(list[1].latencyAvg, 30);
    EXPECT_EQ(list[0].latencyLast, 0u);
    EXPECT_TRUE(net().isServerClientNamed(1, "Bob"));
    EXPECT_FALSE(net().isServerClientNamed(1, "bob"));
    EXPECT_FALSE(net().isServerClientNamed(0, "alice"));  // no socket
    // Index 2 equals the client count, so it is already outside.
    EXPECT_FALSE(net().isServerClientNamed(2, "Bob"));
    // Cleared before TearDown closes the module, which must not meet an address that is no socket.
    clients[1].socket = nullptr;
    part().serverRunning = false;
}

TEST_F(NetModule, AClientListFromTheServerIsCutInsideItsFields) {
    ASSERT_EQ(net().init(LM_NULL), NR_OK);
    // As a server might send it: every byte set, no terminator anywhere.
    std::memset(part().clientList, 'x', sizeof(NetTCP::ClientInfo) * 2);
    NetTCP::ClientInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(net().getClientsInfo(&list, &count), NR_OK);
    // The test stores no count; two entries are found because two were filled.
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        // The 16-byte name and the 64-byte address text each give up their last byte to a
        // terminator.
        EXPECT_EQ(std::strlen(list[i].name), 15u);
        EXPECT_EQ(std::strlen(list[i].address.text), 63u);
    }
}

}  // namespace
