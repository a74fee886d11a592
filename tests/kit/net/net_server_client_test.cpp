// A server and clients on 127.0.0.1: logins and their refusals, relaying, the core server
// callback, leaving and shutting down.
#include <Kestrova/Console.h>
#include <Kestrova/GUI.h>
#include <Kestrova/NetTCP.h>

#include <SDL3/SDL_events.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "../core/kit_fixture.h"
#include "gui/console/console_pimpl.h"
#include "net/net_tcp_pimpl.h"
#include "net_server_fixture.h"
#include "peer_client.h"

namespace {

using namespace Kestrova;
using nettest::NetServer;
using nettest::PeerClient;

// A server written from the wire format, for the module's client to connect elsewhere.
class PeerServer {
public:
    // The process id spreads test runs over different ports, and 40 are tried in turn. Process
    // 12345 starts at 38345 and gives up after 38384, leaving server null, which the tests check.
    PeerServer() {
        NetSocket::Address* local = NetSocket::resolveHostname("127.0.0.1");
        NetSocket::waitUntilResolved(local, -1);
        const uint16_t base = uint16_t(36000 + getpid() % 10000);
        for (uint16_t candidate = base; candidate < base + 40 && !server; ++candidate) {
            server = NetSocket::createServer(local, candidate);
            if (server) port = candidate;
        }
        NetSocket::unrefAddress(local);
    }
    ~PeerServer() {
        NetSocket::destroyStreamSocket(client);
        NetSocket::destroyServer(server);
    }

    // Admits one connection whose login proof matches `password`; true when it did.
    bool admitOne(const char* password) {
        // One deadline of three seconds covers both the wait for a connection and the wait for the
        // login query.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!client && std::chrono::steady_clock::now() < end) {
            NetSocket::acceptClient(server, &client);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!client) return false;
        RoleStatistics statistics;
        nettest::TestRole role(NetRole::Server, statistics);
        // The first word is the number that both sides mix with the password and the name into the
        // login proof.
        const uint32_t challenge[2] = {0x51u, 0};
        DataNet record{};
        record.kind = NM_LOGIN_CHALLENGE;
        record.size = 8;
        record.payload = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(challenge));
        if (sendDataNet(role, nullptr, client, &record) < 0) return false;
        DataNet query{};
        // The kind stays 0 until a DataNet has been received, so it also tells the loop when to
        // stop.
        while (std::chrono::steady_clock::now() < end && query.kind == 0) {
            NetSocket::Pollable* items[] = {NetSocket::asPollable(client)};
            // Waiting at most 20 ms at a time lets the loop look at the deadline again when the
            // client stays quiet.
            if (NetSocket::waitUntilInputAvailable(items, 1, 20) > 0 &&
                receiveDataNet(role, nullptr, client, &query) < 0)
                return false;
        }
        if (query.kind != NM_LOGIN_QUERY) return false;
        uint64_t proof;
        // The query holds the name in its first 16 bytes and the 8 byte proof after it. Copying
        // avoids reading a 64-bit value through a pointer that may not be aligned for it.
        std::memcpy(&proof, query.payload + 16, 8);
        const bool right = computeLoginProof(password, challenge[0], reinterpret_cast<char*>(query.payload)) == proof;
        // The received payload belongs to this function. It is freed only now, as
        // computeLoginProof() reads the name straight from it.
        CMem::free(query.payload);
        const uint32_t accepted[2] = {0x77u, 0};
        DataNet answer{};
        answer.kind = right ? NM_LOGIN_ACCEPTED : NM_LOGIN_DENIED;
        // A refusal carries its result code in the tag. Widening to a signed 64-bit value first
        // keeps the sign: -65571 becomes 0xFFFFFFFFFFFEFFDD, and narrowing that gives -65571
        // again.
        answer.tag = right ? 0 : uint64_t(int64_t(NR_WRONG_PASSWORD));
        answer.size = right ? 8 : 0;
        answer.payload = right ? reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(accepted)) : nullptr;
        sendDataNet(role, nullptr, client, &answer);
        // Gives the answer up to half a second to leave, so that it is not lost if the socket is
        // destroyed soon after.
        NetSocket::waitUntilDrained(client, 500);
        return right;
    }

    // Sends a system DataNet to the admitted connection.
    void send(uint8_t kind, const std::string& bytes, uint64_t tag = 0) {
        RoleStatistics statistics;
        nettest::TestRole role(NetRole::Server, statistics);
        DataNet record{};
        record.kind = kind;
        record.tag = tag;
        record.size = uint32_t(bytes.size());
        record.payload = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        sendDataNet(role, nullptr, client, &record);
    }

    NetSocket::Server* server = nullptr;
    NetSocket::StreamSocket* client = nullptr;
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
    // A name in a notice travels with its terminating zero, hence four bytes for "bob".
    EXPECT_EQ(awaitMessage(NM_CLIENT_JOINED).payload, std::string("bob", 4));
    // A join is followed by a fresh client list.
    EXPECT_EQ(awaitMessage(NM_INFO).kind, NM_INFO);
    NetTCP::ClientInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(net().getClientsInfo(&list, &count), NR_OK);
    // The list follows the order of the logins: the module's own client alice is at 0 and bob at
    // 1.
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(list[1].name, "bob");
    EXPECT_TRUE(net().isServerClientNamed(0, "alice"));

    ASSERT_EQ(net().sendData("hello", 5), NR_OK);
    DataNet record{};
    std::string payload;
    ASSERT_TRUE(bob.receiveKind(NM_DATA_RELAYED, record, payload));
    EXPECT_EQ(payload, "hello");
    // extra holds the sender's place in the client list, 0 for alice here and 1 for bob below.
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
    // The payloads would match over a plain connection too, so the peer's cipher is asked whether
    // it was switched on.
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
    // alice must stay connected through the loop, as the second row is refused only while her name
    // is in use.
    PeerClient alice(port);
    ASSERT_EQ(alice.login("alice", "pw"), NR_OK);
    // The second row differs from the name in use only by case, so names are compared without
    // regard to it.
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
    // The switch works on a server that is already running: the next login is refused although its
    // name and password are good.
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
    // These 24 bytes have the right length for a query, 16 for the name and 8 for the proof, but
    // the name field has no zero in it.
    ASSERT_GT(peer.send(NM_LOGIN_QUERY, std::string(24, 'n')), 0);
    EXPECT_FALSE(peer.receive(challenge, payload));
}

TEST_F(NetServer, TheCoreCallbackDecidesWhereDataGoes) {
    // Set here and read on the server thread, whose order a socket gives but the thread
    // sanitizer cannot see.
    static std::atomic<int> verdict{0};
    ASSERT_EQ(net().setCoreServerCallback(
                  [](void* payload, int size, uint8_t, void*) {
                      // The callback gets the payload itself, not a copy, so its change reaches
                      // the client: "core" arrives as "Xore". The count of 0 for an empty payload
                      // keeps the write inside it.
                      std::memset(payload, 'X', size_t(size > 0 ? 1 : 0));
                      // The returned value picks the route: 1 delivers the data as NM_DATA_CORE
                      // and 0 sends it back to its sender as NM_DATA_ECHO.
                      return verdict.load();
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
    // Changed only after the first message has come back, so the server thread cannot apply the
    // new value to it.
    verdict = 0;
    ASSERT_EQ(net().sendData("echo", 4), NR_OK);
    EXPECT_EQ(awaitMessage(NM_DATA_ECHO).payload, "Xcho");
}

TEST_F(NetServer, ConnectToRefusesBadArgumentsBeforeAnyConnection) {
    const std::string longPassword(65, 'p');
    // Each row breaks one rule. The fourth name has 16 characters, one more than fits beside its
    // terminator, and the last password is 65 characters long.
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
    // All the refusals came before a client thread was started, so nothing is left to be stopped.
    EXPECT_EQ(part().clientThreadState, 0);
}

TEST_F(NetServer, AWrongPasswordIsTheClientsResult) {
    startServer("right");
    // connectTo() waits for the server's answer and returns the refusal itself, so the application
    // need not look for it among its messages.
    EXPECT_EQ(net().connectTo("127.0.0.1", port, "alice", "wrong"), NR_WRONG_PASSWORD);
    EXPECT_NE(logText().find("access denied (wrong password) (ErrCode -65571)"), std::string::npos);
    EXPECT_FALSE(net().isClient());
    // The slot stays free after a failed login.
    EXPECT_EQ(net().connectTo("127.0.0.1", port, "alice", "right"), NR_OK);
}

TEST_F(NetServer, LoginsStillCheckTheServersPasswordAfterTheModuleConnectsElsewhere) {
    startServer("server password");
    PeerServer elsewhere;
    ASSERT_NE(elsewhere.server, nullptr);
    bool admitted = false;
    // connectTo() returns only when its login is answered, so the other server has to answer from
    // a second thread.
    std::thread serving([&] { admitted = elsewhere.admitOne("elsewhere"); });
    EXPECT_EQ(net().connectTo("127.0.0.1", elsewhere.port, "alice", "elsewhere"), NR_OK);
    // admitted is a plain bool written by that thread. Joining first makes it right to read here.
    serving.join();
    EXPECT_TRUE(admitted);
    PeerClient intruder(port);
    // The module now holds two passwords, one as a server and one as a client. Connecting
    // elsewhere must not replace the one its own server checks, or this login would get in.
    EXPECT_EQ(intruder.login("mallory", "elsewhere"), NR_WRONG_PASSWORD);
    PeerClient bob(port);
    EXPECT_EQ(bob.login("bob", "server password"), NR_OK);
}

TEST_F(NetServer, NamesFromTheServerEndInsideTheirFields) {
    PeerServer server;
    ASSERT_NE(server.server, nullptr);
    bool admitted = false;
    std::thread serving([&] { admitted = server.admitOne("pw"); });
    ASSERT_EQ(net().connectTo("127.0.0.1", server.port, "alice", "pw"), NR_OK);
    serving.join();
    ASSERT_TRUE(admitted);
    // Neither this notice nor the empty one after it has a terminating zero, so both are dropped.
    // The first join the application sees is bob's.
    server.send(NM_CLIENT_JOINED, "abc");
    server.send(NM_CLIENT_LEFT, "");
    server.send(NM_CLIENT_JOINED, std::string("bob", 4));
    NetTCP::ClientInfo record{};
    // Fills each text field to its last byte, so a reader that trusted the server's terminators
    // would run past the field.
    std::memset(&record, 'x', sizeof record);
    record.address.type = 4;
    // The tag gives the number of records in the payload, one here.
    server.send(NM_INFO, std::string(reinterpret_cast<char*>(&record), sizeof record), 1);
    const Message joined = awaitMessage(NM_CLIENT_JOINED);
    EXPECT_EQ(joined.payload, std::string("bob", 4));
    ASSERT_EQ(awaitMessage(NM_INFO).kind, NM_INFO);
    NetTCP::ClientInfo* list = nullptr;
    int count = 0;
    ASSERT_EQ(net().getClientsInfo(&list, &count), NR_OK);
    ASSERT_EQ(count, 1);
    // The last byte of each field is forced to zero, which leaves 15 characters of a 16 byte name
    // and 63 of a 64 byte address.
    EXPECT_EQ(std::strlen(list[0].name), 15u);
    EXPECT_EQ(std::strlen(list[0].address.text), 63u);
    EXPECT_NE(logText().find("dropping a client notice without a terminated name"), std::string::npos);
}

TEST_F(NetServer, TheNinthClientIsRefused) {
    startServer();
    // The peers are kept until the end of the test, since a peer that went out of scope would give
    // its place back.
    std::vector<std::unique_ptr<PeerClient>> clients;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<PeerClient>(port));
        // Makes the names c0 to c7. They have to differ, as a name already in use is refused for
        // that reason instead.
        const char name[] = {'c', char('0' + i), 0};
        ASSERT_EQ(clients.back()->login(name, "pw"), NR_OK) << i;
    }
    PeerClient ninth(port);
    // The ninth connection is still accepted and gets its challenge. The limit is applied at the
    // login, so the client can be told why.
    EXPECT_EQ(ninth.login("ninth", "pw"), NR_CLIENT_LIMIT);
    EXPECT_NE(logText().find("access denied to 'ninth' (client limit reached(8))"), std::string::npos);
}

TEST_F(NetServer, AConnectionThatNeverLogsInIsDroppedAfterTwiceTheTimeout) {
    net().setTimeout(500);
    startServer();
    PeerClient silent(port);
    DataNet challenge{};
    std::string payload;
    // Reading the challenge first makes sure that the server has taken the connection before the
    // time is measured.
    ASSERT_TRUE(silent.receive(challenge, payload));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(silent.receive(challenge, payload));
    // Twice the timeout is 1000 ms. The server's clock started a little before this one, so 100 ms
    // are allowed for the difference.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_NE(logText().find("[NetTCP Server] Warning: login timeout for new connection."), std::string::npos);
}

// A listening socket that accepts nobody, its queue filled, so that new connections hang.
class StalledServer {
public:
    StalledServer() {
        NetSocket::Address* local = NetSocket::resolveHostname("127.0.0.1");
        NetSocket::waitUntilResolved(local, -1);
        const uint16_t base = uint16_t(46000 + getpid() % 10000);
        for (uint16_t candidate = base; candidate < base + 40 && !server; ++candidate) {
            server = NetSocket::createServer(local, candidate);
            if (server) port = candidate;
        }
        // These connections are never accepted, so they use up the listener's queue and a later
        // one finds no place in it.
        for (int i = 0; server && i < 40; ++i) fillers.push_back(NetSocket::createClient(local, port));
        NetSocket::unrefAddress(local);
        // Connecting goes on in the background, so the fillers get a moment to take their places
        // before a test tries its own connection.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~StalledServer() {
        for (NetSocket::StreamSocket* filler : fillers) NetSocket::destroyStreamSocket(filler);
        NetSocket::destroyServer(server);
    }
    NetSocket::Server* server = nullptr;
    std::vector<NetSocket::StreamSocket*> fillers;
    uint16_t port = 0;
};

TEST_F(NetServer, AConnectionThatDoesNotCompleteTimesOutOrIsAbortedByEscapeOrAQuit) {
    StalledServer stalled;
    ASSERT_NE(stalled.server, nullptr);
    net().setTimeout(500);
    // Nobody answers, so the 500 ms timeout set above is what ends the wait.
    EXPECT_EQ(net().connectTo("127.0.0.1", stalled.port, "alice", "pw"), NR_CONNECT_FAILED);
    EXPECT_NE(logText().find("connection timed out (ErrCode -65539)"), std::string::npos);
    SDL_Event escape{};
    escape.type = SDL_EVENT_KEY_DOWN;
    escape.key.key = SDLK_ESCAPE;
    escape.key.down = true;
    // The key is queued beforehand because connectTo() holds this thread. It finds the event while
    // it waits.
    ASSERT_TRUE(SDL_PushEvent(&escape));
    EXPECT_EQ(net().connectTo("127.0.0.1", stalled.port, "alice", "pw"), NR_CONNECT_ABORTED);
    // An aborted attempt leaves neither a thread nor a socket behind, so the next connectTo() can
    // start from a clean state.
    EXPECT_EQ(part().clientThreadState, 0);
    EXPECT_EQ(part().clientSocket, nullptr);
    // The window closed meanwhile: the wait ends as by Escape, and the game gets the quit after it.
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    ASSERT_TRUE(SDL_PushEvent(&quit));
    EXPECT_EQ(net().connectTo("127.0.0.1", stalled.port, "alice", "pw"), NR_CONNECT_ABORTED);
    SDL_Event next{};
    // The quit ended the wait but was not used up by it: the next update() still hands it to the
    // game.
    Main::instance().update(&next);
    EXPECT_EQ(next.type, SDL_EVENT_QUIT);
}

TEST_F(NetServer, TheConsoleListsTheClientsAndTheRoles) {
    startServer();
    ASSERT_EQ(net().connectTo("127.0.0.1", port, "alice", "pw"), NR_OK);
    Console* console = Main::instance().guiMgr().getConsole(0x44000000);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->executeCmd("net clients"), 0);
    EXPECT_EQ(console->executeCmd("net status"), 0);
    ConsoleOutput& output = partOf<Console::PIMPL>(*console).output;
    output.flush();
    std::string printed;
    // The lines are joined by pointer and length, with a line break between them so that a match
    // cannot run across two lines.
    for (const auto& line : output.lines()) printed.append(line.data(), line.size()).append("\n");
    // The text is compared only up to the latency, whose value changes from run to run.
    EXPECT_NE(printed.find(" 0 - alice (127.0.0.1), latency "), std::string::npos);
    EXPECT_NE(printed.find(" Server yes; client yes; pending writes "), std::string::npos);
}

TEST_F(NetServer, AfterTheServerShutsDownBothSlotsWaitForCloseAndInit) {
    startServer();
    ASSERT_EQ(net().connectTo("127.0.0.1", port, "alice", "pw"), NR_OK);
    // A second connection is refused while the first one lives, and the refusal leaves the first
    // one connected.
    EXPECT_EQ(net().connectTo("127.0.0.1", port, "alice2", "pw"), NR_CLIENT_CONNECTED);
    EXPECT_TRUE(net().isClient());
    ASSERT_EQ(net().requestServerClose(), NR_OK);
    EXPECT_EQ(awaitMessage(NM_SHUTDOWN).kind, NM_SHUTDOWN);
    // The server has ended, but its slot is not free again, and neither is the client's. Only
    // close() followed by init() makes both usable.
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
    // The logins are made one after another, which settles the places: first at 0, second at 1 and
    // third at 2.
    ASSERT_EQ(first.login("first", "pw"), NR_OK);
    ASSERT_EQ(second.login("second", "pw"), NR_OK);
    ASSERT_EQ(third.login("third", "pw"), NR_OK);
    // A client leaves by sending this kind with no payload. The server fills in the name when it
    // tells the others.
    ASSERT_GT(second.send(NM_CLIENT_LEFT, ""), 0);
    DataNet record{};
    std::string payload;
    for (PeerClient* other : {&first, &third}) {
        ASSERT_TRUE(other->receiveKind(NM_CLIENT_LEFT, record, payload));
        EXPECT_EQ(payload, std::string("second", 7));
    }
    // The notices may reach the peers before the server's list has changed, so the list is polled
    // for up to two seconds. third then moves from place 2 to 1.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!net().isServerClientNamed(1, "third") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(net().isServerClientNamed(1, "third"));
}

TEST_F(NetServer, ADedicatedServerHoldsItsCallerUntilItEnds) {
    // The core server callback may end the server from the server's own thread.
    ASSERT_EQ(net().setCoreServerCallback(
                  [](void*, int, uint8_t, void*) {
                      // This runs on the server's own thread, so the request may only ask for the
                      // end. Waiting for that thread here would never finish.
                      Main::instance().netTCP().requestServerClose();
                      return 1;
                  },
                  nullptr),
              NR_OK);
    // Set before the server is created, so that it listens on the local address only.
    std::strcpy(part().listenHost, "127.0.0.1");
    const uint16_t chosen = uint16_t(25000 + getpid() % 10000);
    // The 1 means that createServer() has not returned yet. Both the wait below and the check
    // after the login rely on it.
    std::atomic<int> result{1};
    std::thread host([&] { result = net().createServer(chosen, "pw", true); });
    while (part().serverThreadState == 0 && result == 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (result == NR_SOCKET_FAILED) {
        // The thread must be joined before the test is left, as destroying a std::thread that is
        // still joinable ends the program.
        host.join();
        GTEST_SKIP() << "port " << chosen << " is taken";
    }
    PeerClient alice(chosen);
    ASSERT_EQ(alice.login("alice", "pw"), NR_OK);
    // The server is already serving a client, yet the call that started it is still holding its
    // thread.
    EXPECT_EQ(result.load(), 1);
    ASSERT_GT(alice.send(NM_DATA, "stop"), 0);
    host.join();
    EXPECT_EQ(result.load(), NR_OK);
    // The thread state stays at 2 after the server has ended and does not go back to 0, although
    // isServer() already says no.
    EXPECT_EQ(part().serverThreadState, 2);
    EXPECT_FALSE(net().isServer());
}

TEST_F(NetServer, PingsMeasureEachClientThroughItsSimulatedDelay) {
    startServer();
    // This peer logs in first, taking place 0, and then never reads its socket, so no ping is
    // echoed.
    PeerClient silent(port);
    ASSERT_EQ(silent.login("silent", "pw"), NR_OK);
    net().setSimDelay(200);
    ASSERT_EQ(net().connectTo("127.0.0.1", port, "alice", "pw"), NR_OK);
    EXPECT_EQ(awaitMessage(NM_PING, 3000).kind, NM_PING);
    // The echo leaves the client the whole delay after the ping arrived.
    NetTCP::ClientInfo* list = nullptr;
    int count = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The latency is filled in only after a ping has gone out and come back, so the list is
    // fetched again until alice's value is no longer 0.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(net().getClientsInfo(&list, &count), NR_OK);
    } while ((count < 2 || list[1].latencyLast == 0) && std::chrono::steady_clock::now() < end);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(list[1].name, "alice");
    // A ping echo waits for the whole simulated delay, not for half of it as data does, so the
    // measured time cannot be below 200.
    EXPECT_GE(list[1].latencyLast, 200u);
    EXPECT_GE(list[1].latencyAvg, 200);
    // A client that never answers has no ping time.
    EXPECT_EQ(list[0].latencyLast, 0u);
    EXPECT_EQ(list[0].latencyAvg, 0);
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
    // find() gives the first position of each heading, so comparing the two checks the order of
    // the report.
    EXPECT_LT(client, server);
    EXPECT_NE(log.find("Connected clients: 1"), std::string::npos);
    EXPECT_NE(log.find("[NetTCP Client] Server IP: localhost"), std::string::npos);
}

}  // namespace
