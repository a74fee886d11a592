/*
 * Gives network tests a real TCP connection inside one process. The pair resolves the loopback
 * address, opens a server on a free port and dials it, and its constructor returns once both ends
 * are up or an attempt has failed or run out of time. It neither throws nor asserts, so a test has
 * to check readiness before it uses either end. The role reads its answers from public fields,
 * which a test can change between calls.
 */
#pragma once
// Two ends of one TCP connection on 127.0.0.1, and a transfer role whose waiting and
// reporting a test sets.
#include <Kestrova/Main.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "net/datanet/datanet.h"
#include "net/socket/net_socket.h"

namespace nettest {

using namespace Kestrova;

class TestRole : public TransferRole {
public:
    TestRole(NetRole role, RoleStatistics& statistics, const NetTCP::WireConstants& wire = defaultWireConstants())
        : TransferRole(role, statistics, wire) {}
    bool stillRunning() const override { return running; }
    bool reportsSendErrors() const override { return reporting; }
    bool reportsReceiveErrors() const override { return reporting; }
    int timeoutMs() const override { return timeout; }
    bool running = true;
    bool reporting = false;
    int timeout = 500;
};

// A listening server on 127.0.0.1 at a port picked from the process id, and one connection to it.
class LoopbackPair {
public:
    LoopbackPair() {
        NetSocket::Address* local = NetSocket::resolveHostname("127.0.0.1");
        if (NetSocket::waitUntilResolved(local, 1000) != 1) return;
        const uint16_t base = uint16_t(30000 + getpid() % 20000);
        // Ports already taken are stepped over, up to 40 in a row: process id 12345 tries 42345 to
        // 42384. The highest possible port is 49999 + 39 = 50038, which fits uint16_t.
        for (uint16_t port = base; port < base + 40 && !server; ++port) {
            server = NetSocket::createServer(local, port);
            if (server) serverPort = port;
        }
        if (server) dial(local);
        NetSocket::unrefAddress(local);
    }
    ~LoopbackPair() {
        NetSocket::destroyStreamSocket(client);
        NetSocket::destroyStreamSocket(accepted);
        NetSocket::destroyServer(server);
    }
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;

    bool ready() const { return client && accepted; }

    // Waits up to a second until `socket` has input.
    static bool waitForInput(NetSocket::StreamSocket* socket) {
        NetSocket::Pollable* items[] = {NetSocket::asPollable(socket)};
        return NetSocket::waitUntilInputAvailable(items, 1, 1000) == 1;
    }

    NetSocket::Server* server = nullptr;
    NetSocket::StreamSocket* client = nullptr;
    NetSocket::StreamSocket* accepted = nullptr;
    uint16_t serverPort = 0;

private:
    void dial(NetSocket::Address* local) {
        client = NetSocket::createClient(local, serverPort);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (client && std::chrono::steady_clock::now() < end) {
            // Accepting and connecting finish independently, so both are polled; a successful call
            // may still leave accepted null when nothing has arrived yet.
            if (!accepted && !NetSocket::acceptClient(server, &accepted)) break;
            if (accepted && NetSocket::connectionStatus(client) == 1) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

}  // namespace nettest
