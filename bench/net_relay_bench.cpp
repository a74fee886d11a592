// Relaying on 127.0.0.1 with 8 clients: the kit's server (logins, digests, sequencers, queues)
// against a minimal relay written on the same socket layer that copies each client's bytes to
// the others. One iteration: one client sends 1 KiB, the 7 others receive it.
#include <Kestrova/Main.h>
#include <Kestrova/NetTCP.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "net/net_tcp_pimpl.h"

using namespace Kestrova;

namespace {

constexpr int kClients = 8;
constexpr uint32_t kPayload = 1024;

// The client side of a transfer, with fixed answers instead of a session's state. Each KitClient
// owns one, bound to its own statistics.
class BenchRole : public TransferRole {
public:
    explicit BenchRole(RoleStatistics& statistics) : TransferRole(NetRole::Client, statistics, defaultWireConstants()) {}
    bool stillRunning() const override { return true; }
    bool reportsSendErrors() const override { return true; }
    bool reportsReceiveErrors() const override { return true; }
    int timeoutMs() const override { return 2000; }
};

// Returns once the connection attempt is no longer pending, or null if no socket could be created.
// The caller owns the socket: KitClient destroys it in its destructor, BM_MinimalRelay at its end.
NetSocket::StreamSocket* dial(uint16_t port) {
    NetSocket::Address* local = NetSocket::resolveHostname("127.0.0.1");
    NetSocket::waitUntilResolved(local, -1);
    NetSocket::StreamSocket* socket = NetSocket::createClient(local, port);
    NetSocket::unrefAddress(local);
    while (socket && NetSocket::connectionStatus(socket) == 0) std::this_thread::yield();
    return socket;
}

// Waits for and reads one DataNet; its kind, or -1.
int readOne(TransferRole& role, NetConnection* connection, NetSocket::StreamSocket* socket, DataNet& record) {
    NetSocket::Pollable* items[] = {NetSocket::asPollable(socket)};
    for (;;) {
        NetSocket::waitUntilInputAvailable(items, 1, 100);
        // Cleared before each attempt, so nothing from an earlier one remains in the record.
        record = DataNet{};
        // Below 0 is a failure, 0 means no complete DataNet yet and the wait starts again, above 0
        // means record is filled. The caller then has to free record.payload.
        const int read = receiveDataNet(role, connection, socket, &record);
        if (read < 0) return -1;
        if (read > 0) return record.kind;
    }
}

// A hand-driven client on the kit's wire format. role refers to statistics, so statistics must be
// declared first and the object must stay where it was built; the benchmark therefore holds
// clients through unique_ptr.
struct KitClient {
    RoleStatistics statistics;
    BenchRole role{statistics};
    NetConnection connection{};
    NetSocket::StreamSocket* socket = nullptr;

    // Runs the handshake in its fixed order: read the challenge, send name and proof, read the
    // acceptance, then seed the sequencers. Any other kind of reply makes it return false.
    bool login(uint16_t port, const char* name) {
        socket = dial(port);
        DataNet record{};
        if (readOne(role, &connection, socket, record) != NM_LOGIN_CHALLENGE) return false;
        uint32_t challenge;
        std::memcpy(&challenge, record.payload, 4);
        CMem::free(record.payload);
        // The query is 16 bytes of name padded with zeros, then 8 bytes of proof. "client0" fills
        // 7 bytes and leaves 9 zeros; a name longer than 16 would run into the proof.
        uint8_t query[24] = {};
        std::memcpy(query, name, std::strlen(name));
        // The name has to be in query already, because the proof is computed from it together with
        // the password and the server's challenge.
        const uint64_t proof = computeLoginProof("pw", challenge, reinterpret_cast<char*>(query));
        std::memcpy(query + 16, &proof, 8);
        DataNet login{};
        login.kind = NM_LOGIN_QUERY;
        login.size = 24;
        login.payload = query;
        sendDataNet(role, &connection, socket, &login);
        if (readOne(role, &connection, socket, record) != NM_LOGIN_ACCEPTED) return false;
        uint32_t loginValue;
        std::memcpy(&loginValue, record.payload, 4);
        CMem::free(record.payload);
        // The seed arrives in the acceptance, so this can only come last; the login messages
        // themselves went over the connection before it was seeded.
        seedSequencers(connection, NetRole::Client, loginValue, role.wire);
        return true;
    }
    // The next relayed DataNet; pings are answered and joins skipped on the way.
    bool awaitRelayed() {
        for (;;) {
            DataNet record{};
            const int kind = readOne(role, &connection, socket, record);
            // Only the kind matters from here on, so the payload is released before the branches.
            CMem::free(record.payload);
            if (kind < 0) return false;
            if (kind == NM_DATA_RELAYED) return true;
            if (kind == NM_PING) {
                // The record is sent back as the answer with its kind still NM_PING. Its payload
                // was just freed, so pointer and size must be cleared first.
                record.payload = nullptr;
                record.size = 0;
                sendDataNet(role, &connection, socket, &record);
            }
        }
    }
    ~KitClient() { NetSocket::destroyStreamSocket(socket); }
};

void BM_KitServerRelay(benchmark::State& state) {
    NetTCP& net = Main::instance().netTCP();
    net.init(LM_NULL);
    NetTCP::PIMPL& part = partOf<NetTCP::PIMPL>(net);
    std::strcpy(part.listenHost, "127.0.0.1");
    uint16_t port = 0;
    for (uint16_t candidate = uint16_t(41000 + getpid() % 9000); !port; ++candidate)
        if (net.createServer(candidate, "pw", false) == NR_OK) port = candidate;
    // Each client stays at one address while the vector grows, which the reference from role to
    // statistics needs.
    std::vector<std::unique_ptr<KitClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<KitClient>());
        const std::string name = "client" + std::to_string(i);
        if (!clients.back()->login(port, name.c_str())) {
            state.SkipWithError("login failed");
            return;
        }
    }
    // Every client hears of the later joins; drop those notices before measuring.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<uint8_t> payload(kPayload, 0x61);
    int sender = 0;
    for (auto _ : state) {
        DataNet record{};
        record.kind = NM_DATA;
        record.size = kPayload;
        record.payload = payload.data();
        KitClient& from = *clients[size_t(sender)];
        sendDataNet(from.role, &from.connection, from.socket, &record);
        // Waits for all 7 receivers before going on, so at most one message is being relayed at a
        // time and the time per iteration is that of a full delivery.
        for (int i = 0; i < kClients; ++i)
            if (i != sender && !clients[size_t(i)]->awaitRelayed()) state.SkipWithError("relay failed");
        // Moves on from 0 to 7 and back to 0, so over 8 iterations every connection sends once and
        // receives 7 times.
        sender = (sender + 1) % kClients;
    }
    // An item is one delivery, 7 for each message sent.
    state.SetItemsProcessed(state.iterations() * (kClients - 1));
    // Destroys the client sockets while the server is still up; the server is closed after them.
    clients.clear();
    net.close();
    Main::terminate();
}

// The yardstick: accepts 8 connections and copies whatever one sends to the 7 others.
void BM_MinimalRelay(benchmark::State& state) {
    NetSocket::Address* local = NetSocket::resolveHostname("127.0.0.1");
    NetSocket::waitUntilResolved(local, -1);
    NetSocket::Server* server = nullptr;
    uint16_t port = 0;
    for (uint16_t candidate = uint16_t(51000 + getpid() % 9000); !server; ++candidate)
        if ((server = NetSocket::createServer(local, candidate))) port = candidate;
    NetSocket::unrefAddress(local);
    std::atomic<bool> stop{false};
    std::vector<NetSocket::StreamSocket*> clients;
    for (int i = 0; i < kClients; ++i) clients.push_back(dial(port));
    // served need not be in the same order as clients: the relay leaves out the socket the bytes
    // came from, whichever client is behind it.
    std::vector<NetSocket::StreamSocket*> served;
    while (int(served.size()) < kClients) {
        NetSocket::StreamSocket* accepted = nullptr;
        NetSocket::acceptClient(server, &accepted);
        if (accepted) served.push_back(accepted);
    }
    std::thread relay([&] {
        std::vector<NetSocket::Pollable*> items;
        for (auto* socket : served) items.push_back(NetSocket::asPollable(socket));
        std::vector<uint8_t> buffer(64 * 1024);
        while (!stop) {
            // The 10 ms limit lets the thread notice stop when no client is sending.
            NetSocket::waitUntilInputAvailable(items.data(), kClients, 10);
            // The result of the wait does not say here which socket has input, so each is read in
            // turn and those with nothing to give are passed over.
            for (int i = 0; i < kClients; ++i) {
                // Bytes are passed on as they arrive, without regard to frames. A frame read in
                // two pieces is forwarded in two pieces, and the receivers below put the count
                // together.
                const int got = NetSocket::readFromStreamSocket(served[size_t(i)], buffer.data(), int(buffer.size()));
                if (got <= 0) continue;
                for (int j = 0; j < kClients; ++j)
                    if (j != i) NetSocket::writeToStreamSocket(served[size_t(j)], buffer.data(), got);
            }
        }
    });
    // The length of a DataNet with 1024 bytes of payload, so both relays move messages of equal
    // size.
    const size_t frame = kPayload + kDataNetHeaderSize;
    std::vector<uint8_t> bytes(frame, 0x61);
    std::vector<uint8_t> incoming(frame);
    int sender = 0;
    for (auto _ : state) {
        NetSocket::writeToStreamSocket(clients[size_t(sender)], bytes.data(), int(frame));
        for (int i = 0; i < kClients; ++i) {
            if (i == sender) continue;
            NetSocket::Pollable* items[] = {NetSocket::asPollable(clients[size_t(i)])};
            // A frame may come in several reads, so got adds them up until the frame is complete.
            // A read of 0 after the 100 ms wait just leads to another wait.
            for (size_t got = 0; got < frame;) {
                NetSocket::waitUntilInputAvailable(items, 1, 100);
                const int read = NetSocket::readFromStreamSocket(clients[size_t(i)], incoming.data() + got,
                                                                 int(frame - got));
                if (read < 0) break;
                got += size_t(read);
            }
        }
        sender = (sender + 1) % kClients;
    }
    // The relay thread reads and writes the served sockets, so it has to be joined before they are
    // destroyed.
    stop = true;
    relay.join();
    for (auto* socket : clients) NetSocket::destroyStreamSocket(socket);
    for (auto* socket : served) NetSocket::destroyStreamSocket(socket);
    NetSocket::destroyServer(server);
    state.SetItemsProcessed(state.iterations() * (kClients - 1));
}

// Measured in wall time, since the benchmark thread mostly waits while other threads do the
// relaying.
BENCHMARK(BM_KitServerRelay)->UseRealTime();
BENCHMARK(BM_MinimalRelay)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
