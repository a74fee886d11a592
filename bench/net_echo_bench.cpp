// Echo over 127.0.0.1, pipelined: the kit's client sends a window of messages to the kit's
// server, whose core server callback returns each to its sender, and takes them all back;
// against a pair of plain C sockets doing the same (a thread echoing every byte it reads, a
// client writing the same frames and reading them back). Messages of 32 B and 64 KiB.
#include <Kestrova/Main.h>
#include <Kestrova/NetTCP.h>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "net/net_tcp_pimpl.h"

using namespace Kestrova;

namespace {

// Messages in flight per iteration: enough to keep both directions busy.
int windowFor(int64_t size) { return size <= 1024 ? 64 : 8; }

// Answers 1 for every message without looking at it. BM_KitEcho depends on this answer for the
// NM_DATA_CORE messages it counts.
int echoToSender(void*, int, uint8_t, void*) { return 1; }

// One NetTCP object is both server and client here. An iteration ends when a full window of
// messages has come back, so none is left over for the next one.
void BM_KitEcho(benchmark::State& state) {
    const int size = int(state.range(0));
    const int window = windowFor(size);
    NetTCP& net = Main::instance().netTCP();
    net.init(LM_NULL);
    net.setCoreServerCallback(echoToSender, nullptr);
    // Written before createServer, so the host is in place when the server starts to listen.
    std::strcpy(partOf<NetTCP::PIMPL>(net).listenHost, "127.0.0.1");
    uint16_t port = 0;
    // Starts between 42000 and 50999 depending on the process id and moves up one port at a time;
    // port stays 0 until a createServer call succeeds.
    for (uint16_t candidate = uint16_t(42000 + getpid() % 9000); !port; ++candidate)
        if (net.createServer(candidate, "pw", false) == NR_OK) port = candidate;
    if (net.connectTo("127.0.0.1", port, "echo", "pw") != NR_OK) {
        state.SkipWithError("login failed");
        return;
    }
    std::vector<uint8_t> message(size_t(size), 0x5A);
    for (auto _ : state) {
        // Each pass sends until the window is out or sendData declines, then receives once. A
        // declined send is thus tried again after a receive has had a chance to make room.
        int sent = 0, back = 0;
        while (back < window) {
            while (sent < window && net.sendData(message.data(), size) == NR_OK) ++sent;
            void* data = nullptr;
            unsigned got = 0;
            const eNetMsg kind = net.receiveData(&data, &got);
            // Freed before the kind is examined, so data that came with a message of any kind is
            // released.
            if (data) net.freeData(data);
            if (kind == NM_DATA_CORE) ++back;
            if (kind == NM_SHUTDOWN) {
                state.SkipWithError("connection lost");
                break;
            }
        }
    }
    // An item is one message there and back: 64 per iteration at 32 B, 8 at 64 KiB. The bytes
    // below count each payload once, not once per direction.
    state.SetItemsProcessed(state.iterations() * window);
    state.SetBytesProcessed(state.iterations() * window * int64_t(size));
    net.close();
    Main::terminate();
}

// Repeats send until all bytes are taken, since one call may accept fewer. Returns false as soon
// as send yields 0 or less; MSG_NOSIGNAL turns a closed peer into such a result instead of a
// SIGPIPE that would end the process.
bool sendAll(int socket, const uint8_t* bytes, size_t size) {
    for (size_t at = 0; at < size;) {
        const ssize_t n = send(socket, bytes + at, size - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

void BM_PlainSocketEcho(benchmark::State& state) {
    const size_t frame = size_t(state.range(0)) + kDataNetHeaderSize;
    // Chosen from the payload size rather than the frame size, so both benchmarks keep the same
    // number of messages in flight.
    const int window = windowFor(state.range(0));
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 40; ++i) {
        address.sin_port = htons(uint16_t(52000 + (getpid() + i) % 9000));
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    }
    listen(listener, 1);
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int served = accept(listener, nullptr, nullptr);
    setsockopt(served, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Echoes whatever recv returns, whole frames or not, and ends when the client's write side is
    // shut down or a transfer fails.
    std::thread echo([&] {
        std::vector<uint8_t> buffer(256 * 1024);
        for (;;) {
            const ssize_t n = recv(served, buffer.data(), buffer.size(), 0);
            if (n <= 0 || !sendAll(served, buffer.data(), size_t(n))) return;
        }
    });
    // A thread of its own writes each window, so that the reading side never blocks the writing.
    std::vector<uint8_t> frames(frame * size_t(window), 0x5A);
    // Counts the windows requested so far. The writer keeps its own count and sends one window
    // whenever it is behind: asked 3, written 2 means one more to send.
    std::atomic<int64_t> windowsAsked{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int64_t written = 0; !stop;) {
            if (written == windowsAsked) {
                std::this_thread::yield();
                continue;
            }
            if (!sendAll(client, frames.data(), frames.size())) return;
            ++written;
        }
    });
    std::vector<uint8_t> incoming(frames.size());
    for (auto _ : state) {
        ++windowsAsked;
        // Reads exactly one window's bytes, so the echo of this iteration is used up before the
        // next window is asked for.
        for (size_t got = 0; got < incoming.size();) {
            const ssize_t n = recv(client, incoming.data() + got, incoming.size() - got, 0);
            if (n <= 0) break;
            got += size_t(n);
        }
    }
    // The order matters: the writer is joined first so nothing more is sent, then the shutdown
    // lets the echo thread's recv return 0, and the sockets are closed only when no thread uses
    // them.
    stop = true;
    writer.join();
    shutdown(client, SHUT_WR);
    echo.join();
    close(client);
    close(served);
    close(listener);
    state.SetItemsProcessed(state.iterations() * window);
    state.SetBytesProcessed(state.iterations() * window * state.range(0));
}

BENCHMARK(BM_KitEcho)->Arg(32)->Arg(64 << 10)->UseRealTime();
BENCHMARK(BM_PlainSocketEcho)->Arg(32)->Arg(64 << 10)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
