// A server and clients on 127.0.0.1: logins and their refusals, relaying, the core server
// callback, leaving and shutting down.
#include <Kestrova/NetTCP.h>

#include <cstring>

#include "../core/kit_fixture.h"
#include "net/net_tcp_pimpl.h"
#include "peer_client.h"

namespace {

using namespace Kestrova;
using nettest::PeerClient;

class NetServer : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_EQ(net().init(LM_NULL), NR_OK);
    }
    void TearDown() override {
        if (part().initialised) net().close();
        KitTest::TearDown();
    }
    NetTCP& net() { return Main::instance().netTCP(); }
    NetTCP::PIMPL& part() { return partOf<NetTCP::PIMPL>(net()); }

    // A server on 127.0.0.1 at the first free port picked from the process id.
    void startServer(const char* password = "pw") {
        std::strcpy(part().listenHost, "127.0.0.1");
        const uint16_t base = uint16_t(20000 + getpid() % 10000);
        for (uint16_t candidate = base; candidate < base + 40; ++candidate) {
            const int result = net().createServer(candidate, password, false);
            if (result == NR_OK) {
                port = candidate;
                return;
            }
            ASSERT_EQ(result, NR_SOCKET_FAILED);
        }
        FAIL() << "no free port";
    }

    struct Message {
        eNetMsg kind = NM_NONE;
        std::string payload;
        uint8_t extra = 0;
    };
    // The next message of `kind` the module's client receives within `ms`, skipping others.
    Message awaitMessage(eNetMsg kind, int ms = 2000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            void* data = nullptr;
            unsigned size = 0;
            uint8_t extra = 0;
            const eNetMsg got = net().receiveData(&data, &size, &extra);
            Message message{got, data ? std::string(static_cast<char*>(data), size) : std::string(), extra};
            if (data) net().freeData(data);
            if (got == kind) return message;
            if (got == NM_NONE) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }

    uint16_t port = 0;
};

TEST_F(NetServer, ClientsLogInAndTheirDataReachesTheOthers) {
    startServer();
    ASSERT_EQ(net().connectTo("127.0.0.1", port, "alice", "pw"), NR_OK);
    EXPECT_TRUE(net().isClient());
    EXPECT_TRUE(net().isServer());
    string name;
    EXPECT_EQ(net().getClientName(name), NR_OK);
    EXPECT_EQ(name, "alice");
    PeerClient bob(port);
    ASSERT_EQ(bob.login("bob", "pw"), NR_OK);
    EXPECT_EQ(awaitMessage(NM_CLIENT_JOINED).payload, std::string("bob", 4));
    // A join is followed by a fresh client list.
    EXPECT_EQ(awaitMessage(NM_INFO).kind, NM_INFO);
    NetTCP::ClientInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(net().getClientsInfo(&list, &count), NR_OK);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(list[1].name, "bob");
    EXPECT_TRUE(net().isServerClientNamed(0, "alice"));

    ASSERT_EQ(net().sendData("hello", 5), NR_OK);
    DataNet record{};
    std::string payload;
    ASSERT_TRUE(bob.receiveKind(NM_DATA_RELAYED, record, payload));
    EXPECT_EQ(payload, "hello");
    EXPECT_EQ(record.extra, 0);
    ASSERT_GT(bob.send(NM_DATA, "from bob"), 0);
    const Message relayed = awaitMessage(NM_DATA_RELAYED);
    EXPECT_EQ(relayed.payload, "from bob");
    EXPECT_EQ(relayed.extra, 1);
    // The sender gets nothing back without a core server callback.
    EXPECT_EQ(awaitMessage(NM_DATA_ECHO, 300).kind, NM_NONE);
}

TEST_F(NetServer, EncryptedClientsUnderstandEachOther) {
    net().setFeatures(NTF_AES_CRYPT, true);
    startServer("long secret");
    ASSERT_EQ(net().connectTo("localhost", port, "alice", "long secret"), NR_OK);
    PeerClient bob(port);
    ASSERT_EQ(bob.login("bob", "long secret"), NR_OK);
    EXPECT_TRUE(bob.connection.cipher.active);
    ASSERT_GT(bob.send(NM_DATA, std::string(1000, 'e')), 0);
    EXPECT_EQ(awaitMessage(NM_DATA_RELAYED).payload, std::string(1000, 'e'));
    ASSERT_EQ(net().sendData("back", 4), NR_OK);
    DataNet record{};
    std::string payload;
    ASSERT_TRUE(bob.receiveKind(NM_DATA_RELAYED, record, payload));
    EXPECT_EQ(payload, "back");
}

TEST_F(NetServer, RefusedLoginsHearWhy) {
    startServer();
    PeerClient alice(port);
    ASSERT_EQ(alice.login("alice", "pw"), NR_OK);
    const struct {
        const char* name;
        const char* password;
        int result;
    } rows[] = {
        {"mallory", "wrong", NR_WRONG_PASSWORD},
        {"ALICE", "pw", NR_DUPLICATE_CLIENT_NAME},
        {"", "pw", NR_BAD_CLIENT_NAME},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PeerClient peer(port);
        EXPECT_EQ(peer.login(row.name, row.password), row.result);
    }
    net().setFeatures(NTF_DISABLE_LOGIN, true);
    PeerClient late(port);
    EXPECT_EQ(late.login("late", "pw"), NR_LOGIN_DISABLED);
    EXPECT_NE(logText().find("[NetTCP Server] Warning: wrong password from 'mallory'."), std::string::npos);
}

TEST_F(NetServer, AQueryWithoutANameTerminatorClosesTheConnectionUnanswered) {
    startServer();
    PeerClient peer(port);
    DataNet challenge{};
    std::string payload;
    ASSERT_TRUE(peer.receive(challenge, payload));
    ASSERT_GT(peer.send(NM_LOGIN_QUERY, std::string(24, 'n')), 0);
    EXPECT_FALSE(peer.receive(challenge, payload));
}

TEST_F(NetServer, TheCoreCallbackDecidesWhereDataGoes) {
    static int verdict = 0;
    ASSERT_EQ(net().setCoreServerCallback(
                  [](void* payload, int size, uint8_t, void*) {
                      std::memset(payload, 'X', size_t(size > 0 ? 1 : 0));
                      return verdict;
                  },
                  nullptr),
              NR_OK);
    startServer();
    ASSERT_EQ(net().connectTo("127.0.0.1", port, "alice", "pw"), NR_OK);
    verdict = 1;
    ASSERT_EQ(net().sendData("core", 4), NR_OK);
    const Message core = awaitMessage(NM_DATA_CORE);
    EXPECT_EQ(core.payload, "Xore");
    EXPECT_EQ(core.extra, 0);
    verdict = 0;
    ASSERT_EQ(net().sendData("echo", 4), NR_OK);
    EXPECT_EQ(awaitMessage(NM_DATA_ECHO).payload, "Xcho");
}

TEST_F(NetServer, ConnectToRefusesBadArgumentsBeforeAnyConnection) {
    const std::string longPassword(65, 'p');
    const struct {
        const char* host;
        uint16_t port;
        const char* name;
        std::string password;
        int result;
    } rows[] = {
        {"127.0.0.1", 80, "alice", "pw", NR_BAD_PORT},
        {"", 5000, "alice", "pw", NR_BAD_ARGUMENT},
        {"127.0.0.1", 5000, "", "pw", NR_BAD_ARGUMENT},
        {"127.0.0.1", 5000, "0123456789abcdef", "pw", NR_BAD_CLIENT_NAME},
        {"127.0.0.1", 5000, "alice", longPassword, NR_BAD_ARGUMENT},
    };
    for (const auto& row : rows) EXPECT_EQ(net().connectTo(row.host, row.port, row.name, row.password.c_str()), row.result) << row.name;
    EXPECT_EQ(net().createServer(80, "pw", false), NR_BAD_PORT);
    EXPECT_EQ(net().createServer(5000, longPassword.c_str(), false), NR_BAD_ARGUMENT);
    EXPECT_NE(logText().find("password is too long"), std::string::npos);
    EXPECT_EQ(part().clientThreadState, 0);
}

TEST_F(NetServer, AWrongPasswordIsTheClientsResult) {
    startServer("right");
    EXPECT_EQ(net().connectTo("127.0.0.1", port, "alice", "wrong"), NR_WRONG_PASSWORD);
    EXPECT_NE(logText().find("access denied (wrong password) (ErrCode -65571)"), std::string::npos);
    EXPECT_FALSE(net().isClient());
    // The slot stays free after a failed login.
    EXPECT_EQ(net().connectTo("127.0.0.1", port, "alice", "right"), NR_OK);
}

TEST_F(NetServer, AfterTheServerShutsDownBothSlotsWaitForCloseAndInit) {
    startServer();
    ASSERT_EQ(net().connectTo("127.0.0.1", port, "alice", "pw"), NR_OK);
    EXPECT_EQ(net().connectTo("127.0.0.1", port, "alice2", "pw"), NR_CLIENT_CONNECTED);
    EXPECT_TRUE(net().isClient());
    ASSERT_EQ(net().requestServerClose(), NR_OK);
    EXPECT_EQ(awaitMessage(NM_SHUTDOWN).kind, NM_SHUTDOWN);
    EXPECT_EQ(net().createServer(port, "pw", false), NR_SERVER_RUNNING);
    EXPECT_EQ(net().connectTo("127.0.0.1", port, "alice", "pw"), NR_CLIENT_CONNECTED);
    ASSERT_EQ(net().close(), NR_OK);
    ASSERT_EQ(net().init(LM_NULL), NR_OK);
    startServer();
    EXPECT_TRUE(net().isServer());
}

TEST_F(NetServer, AClientThatLeavesIsAnnouncedAndTheOthersMoveUp) {
    startServer();
    PeerClient first(port), second(port), third(port);
    ASSERT_EQ(first.login("first", "pw"), NR_OK);
    ASSERT_EQ(second.login("second", "pw"), NR_OK);
    ASSERT_EQ(third.login("third", "pw"), NR_OK);
    ASSERT_GT(second.send(NM_CLIENT_LEFT, ""), 0);
    DataNet record{};
    std::string payload;
    for (PeerClient* other : {&first, &third}) {
        ASSERT_TRUE(other->receiveKind(NM_CLIENT_LEFT, record, payload));
        EXPECT_EQ(payload, std::string("second", 7));
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!net().isServerClientNamed(1, "third") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(net().isServerClientNamed(1, "third"));
}

TEST_F(NetServer, TheReportShowsTheClientThenTheServer) {
    startServer();
    ASSERT_EQ(net().connectTo("127.0.0.1", port, "alice", "pw"), NR_OK);
    EXPECT_TRUE(net().info(0));
    const std::string log = logText();
    const size_t client = log.find("- NetTCP Client v26.09.0:");
    const size_t server = log.find("- NetTCP Server v26.09.0:");
    ASSERT_NE(client, std::string::npos);
    ASSERT_NE(server, std::string::npos);
    EXPECT_LT(client, server);
    EXPECT_NE(log.find("Connected clients: 1"), std::string::npos);
    EXPECT_NE(log.find("[NetTCP Client] Server IP: localhost"), std::string::npos);
}

}  // namespace
