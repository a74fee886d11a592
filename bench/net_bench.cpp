// Networking over 127.0.0.1: DataNets written with sendDataNet and read with receiveDataNet
// (digest, sequencer, scramble, no cipher) against raw send/recv of the same bytes; and the
// incoming queue between two threads against std::mutex with std::deque.
#include <Kestrova/Main.h>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/net_tcp_pimpl.h"

using namespace Kestrova;

namespace {

// Gives the transfer functions fixed answers in place of a real session: the role is always
// running, errors are reported in both directions and the timeout is 2000 ms. Both ends of the
// pair use this class and differ only in the NetRole and statistics passed in.
class BenchRole : public TransferRole {
public:
    BenchRole(NetRole role, RoleStatistics& statistics) : TransferRole(role, statistics, defaultWireConstants()) {}
    bool stillRunning() const override { return true; }
    bool reportsSendErrors() const override { return true; }
    bool reportsReceiveErrors() const override { return true; }
    int timeoutMs() const override { return 2000; }
};

// Maps the process id into ports 40000 to 59999, so processes running side by side tend to start
// at different ports. With pid 25000, offset 0 gives 45000 and offset 3 gives 45003; the modulo
// keeps the sum within uint16_t.
uint16_t benchPort(int offset) { return uint16_t(40000 + (getpid() + offset) % 20000); }

// A connected pair of the kit's sockets on 127.0.0.1.
struct KitPair {
    NetSocket::Server* server = nullptr;
    NetSocket::StreamSocket* client = nullptr;
    NetSocket::StreamSocket* accepted = nullptr;
    KitPair() {
        NetSocket::Address* local = NetSocket::resolveHostname("127.0.0.1");
        NetSocket::waitUntilResolved(local, -1);
        uint16_t port = 0;
        // The port is assigned inside the argument, so when the loop stops at the first server
        // created, port holds the number the client has to dial.
        for (int i = 0; i < 40 && !server; ++i) server = NetSocket::createServer(local, port = benchPort(i));
        client = NetSocket::createClient(local, port);
        // One thread plays both sides here, so it polls: accepted stays null until acceptClient
        // hands over a connection.
        while (!accepted) {
            NetSocket::acceptClient(server, &accepted);
            std::this_thread::yield();
        }
        while (NetSocket::connectionStatus(client) == 0) std::this_thread::yield();
        // The address is released only after both the server and the client have been created from
        // it.
        NetSocket::unrefAddress(local);
    }
    ~KitPair() {
        NetSocket::destroyStreamSocket(client);
        NetSocket::destroyStreamSocket(accepted);
        NetSocket::destroyServer(server);
    }
};

// The benchmark thread sends while a second thread receives and frees. The timed part is the send
// plus any wait for the socket's queue to shrink; the final drain falls outside the loop.
void BM_KitDataNet(benchmark::State& state) {
    Main::instance();
    const uint32_t size = uint32_t(state.range(0));
    KitPair pair;
    RoleStatistics sent;
    RoleStatistics got;
    BenchRole clientRole(NetRole::Client, sent);
    BenchRole serverRole(NetRole::Server, got);
    NetConnection clientEnd{};
    NetConnection serverEnd{};
    // No login takes place here, so both ends are seeded by hand from the same value, 1, each
    // under its own role.
    seedSequencers(clientEnd, NetRole::Client, 1, clientRole.wire);
    seedSequencers(serverEnd, NetRole::Server, 1, serverRole.wire);
    std::vector<uint8_t> payload(size, 0x42);
    // -1 means the total is not known yet. The reader leaves only once wanted has been set and
    // received has reached it.
    std::atomic<int64_t> wanted{-1};
    std::atomic<int64_t> received{0};
    std::thread reader([&] {
        NetSocket::Pollable* items[] = {NetSocket::asPollable(pair.accepted)};
        while (wanted < 0 || received < wanted) {
            // The 10 ms limit lets the loop look at wanted again even when no more input arrives.
            NetSocket::waitUntilInputAvailable(items, 1, 10);
            DataNet record{};
            // One wake-up may cover several DataNets, so the inner loop reads until receiveDataNet
            // has no further one to give.
            while (receiveDataNet(serverRole, &serverEnd, pair.accepted, &record) > 0) {
                // A received payload belongs to the reader and has to go back through CMem. The
                // payload sent below stays with its vector and is reused by each iteration.
                CMem::free(record.payload);
                ++received;
            }
        }
    });
    int64_t count = 0;
    for (auto _ : state) {
        DataNet record{};
        record.kind = NM_DATA;
        record.size = size;
        record.payload = payload.data();
        sendDataNet(clientRole, &clientEnd, pair.client, &record);
        // Large frames wait in the socket's queue; keep no more than a few in flight, sleeping as
        // a blocking send would while more wait.
        NetSocket::waitUntilPendingAtMost(pair.client, 8 * 1024 * 1024, 60000);
        ++count;
    }
    NetSocket::waitUntilDrained(pair.client, 60000);
    // Published after the last send, so the reader cannot stop early. The join must come before
    // pair is destroyed, because the reader still uses pair.accepted.
    wanted = count;
    reader.join();
    state.SetBytesProcessed(count * int64_t(size));
    Main::terminate();
}

// The same bytes through raw POSIX sockets: blocking send of every byte, recv into one buffer.
void BM_RawSocket(benchmark::State& state) {
    // Adds the header length, so that each iteration puts as many bytes on the wire as one DataNet
    // with the same payload.
    const size_t size = size_t(state.range(0)) + kDataNetHeaderSize;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Offsets 100 to 139 keep clear of the 0 to 39 that KitPair tries.
    for (int i = 0; i < 40; ++i) {
        address.sin_port = htons(benchPort(100 + i));
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    }
    listen(listener, 1);
    const int sender = socket(AF_INET, SOCK_STREAM, 0);
    setsockopt(sender, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The kernel completes the connection from the listen queue, so this blocking connect can
    // return before accept is called on the same thread.
    connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int receiver = accept(listener, nullptr, nullptr);
    std::vector<uint8_t> frame(size, 0x42);
    std::atomic<int64_t> wanted{-1};
    std::thread reader([&] {
        std::vector<uint8_t> buffer(size);
        int64_t bytes = 0;
        // TCP keeps no frame boundaries and recv may return part of a frame, so progress is
        // counted in bytes: 3 wanted frames mean 3 * size bytes.
        while (wanted < 0 || bytes < wanted * int64_t(size)) {
            const ssize_t n = recv(receiver, buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            bytes += n;
        }
    });
    int64_t count = 0;
    for (auto _ : state) {
        // send may take only part of the frame; at marks where the next call goes on.
        for (size_t at = 0; at < size;) {
            const ssize_t n = send(sender, frame.data() + at, size - at, MSG_NOSIGNAL);
            if (n <= 0) break;
            at += size_t(n);
        }
        ++count;
    }
    wanted = count;
    // The reader may have taken every byte and be blocked in recv before wanted was set. Ending
    // the write side makes that recv return 0, so the join cannot hang.
    shutdown(sender, SHUT_WR);
    reader.join();
    close(sender);
    close(receiver);
    close(listener);
    // Takes the header off again, so both benchmarks report payload bytes only.
    state.SetBytesProcessed(count * int64_t(size - kDataNetHeaderSize));
}

// Payloads of 64 B, 64 KiB and 4 MiB. Wall time is used because part of the work and waiting
// happens outside the benchmark thread's own CPU time.
BENCHMARK(BM_KitDataNet)->Arg(64)->Arg(64 << 10)->Arg(4 << 20)->UseRealTime();
BENCHMARK(BM_RawSocket)->Arg(64)->Arg(64 << 10)->Arg(4 << 20)->UseRealTime();

constexpr int kPayload = 64;

// One thread fills the incoming queue as the client thread does; the benchmark's thread takes
// each DataNet with receiveData and gives it back with freeData.
void BM_KitIncomingQueue(benchmark::State& state) {
    NetTCP& net = Main::instance().netTCP();
    net.init(LM_NULL);
    NetTCP::PIMPL& part = partOf<NetTCP::PIMPL>(net);
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        while (!stop) {
            auto* payload = static_cast<uint8_t*>(CMem::alloc(kPayload, MM_ZOV_NET));
            std::memset(payload, 1, kPayload);
            // The producer calls pushIncoming directly, so it has to hold the queue's lock itself.
            // Allocating and filling the payload stay outside the lock.
            part.incoming.lock.lock();
            const int slot = pushIncoming(part.incoming, NM_DATA_RELAYED, 0, kPayload, payload, 0);
            part.incoming.lock.unlock();
            // A negative slot means the queue did not take the payload, so it is still the
            // producer's to free.
            if (slot < 0) {
                CMem::free(payload);
                std::this_thread::yield();
            }
        }
    });
    for (auto _ : state) {
        void* data = nullptr;
        unsigned size = 0;
        // Spins without yielding until a relayed DataNet comes out; any other result counts as
        // nothing received.
        while (net.receiveData(&data, &size) != NM_DATA_RELAYED) {
        }
        benchmark::DoNotOptimize(data);
        net.freeData(data);
    }
    // The producer writes into the queue inside net, so it must be joined before net is closed.
    stop = true;
    producer.join();
    net.close();
    Main::terminate();
    state.SetItemsProcessed(state.iterations());
}

void BM_MutexDeque(benchmark::State& state) {
    std::mutex lock;
    std::deque<std::unique_ptr<uint8_t[]>> queue;
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        while (!stop) {
            std::unique_ptr<uint8_t[]> payload(new uint8_t[kPayload]);
            std::memset(payload.get(), 1, kPayload);
            std::lock_guard<std::mutex> guard(lock);
            // At 512 entries the new payload is dropped, which bounds the queue. The guard is
            // declared after payload and so is destroyed first: a dropped payload is freed with
            // the lock already released.
            if (queue.size() < 512) queue.push_back(std::move(payload));
        }
    });
    for (auto _ : state) {
        // Declared inside the iteration, so each payload is freed within the measured loop, as
        // freeData does in the kit's benchmark.
        std::unique_ptr<uint8_t[]> taken;
        while (!taken) {
            std::lock_guard<std::mutex> guard(lock);
            if (!queue.empty()) {
                taken = std::move(queue.front());
                queue.pop_front();
            }
        }
        benchmark::DoNotOptimize(taken.get());
    }
    stop = true;
    producer.join();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_KitIncomingQueue)->UseRealTime();
BENCHMARK(BM_MutexDeque)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
