// Listening servers: on one address or on every interface, IPv6 and IPv4 alike.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "net/socket/socket_types.h"

namespace Kestrova::NetSocket {

namespace {

// Opens listening TCP sockets and takes new connections from them. createServer picks the address
// and has listenOn build the descriptor, which the Server then owns until destroyServer closes it.
// The descriptor is non-blocking, so acceptClient can be polled and reports an idle server as
// success without a connection. Failures inside listenOn travel through errno, which createServer
// turns into the text for lastError().
int listenOn(const sockaddr* address, socklen_t length, bool bothFamilies) {
    const int descriptor = ::socket(address->sa_family, SOCK_STREAM, 0);
    if (descriptor < 0) return -1;
    const int one = 1;
    const int zero = 0;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // With IPV6_V6ONLY off, the one IPv6 socket takes IPv4 connections too.
    if (bothFamilies) setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    if (!makeNonBlocking(descriptor) || ::bind(descriptor, address, length) != 0 || ::listen(descriptor, 16) != 0) {
        // close may change errno, and the caller still needs the reason of the first failure.
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

}  // namespace

Server* createServer(Address* address, uint16_t port) {
    int descriptor = -1;
    if (address) {
        if (address->status != 1) {
            fail("Parameter 'address' is invalid");
            return nullptr;
        }
        // The port goes into a copy, since the counted address may be shared and is not tied to
        // one port.
        sockaddr_storage local = address->storage;
        if (local.ss_family == AF_INET)
            reinterpret_cast<sockaddr_in*>(&local)->sin_port = htons(port);
        else
            reinterpret_cast<sockaddr_in6*>(&local)->sin6_port = htons(port);
        descriptor = listenOn(reinterpret_cast<const sockaddr*>(&local), address->length, false);
    } else {
        sockaddr_in6 any6{};
        any6.sin6_family = AF_INET6;
        any6.sin6_addr = in6addr_any;
        any6.sin6_port = htons(port);
        descriptor = listenOn(reinterpret_cast<const sockaddr*>(&any6), sizeof any6, true);
        // Any failure of the IPv6 attempt leads here, and if the IPv4 attempt fails too, errno
        // gives its reason and not the first one's.
        if (descriptor < 0) {
            // Machines without IPv6 still serve IPv4.
            sockaddr_in any4{};
            any4.sin_family = AF_INET;
            any4.sin_addr.s_addr = htonl(INADDR_ANY);
            any4.sin_port = htons(port);
            descriptor = listenOn(reinterpret_cast<const sockaddr*>(&any4), sizeof any4, false);
        }
    }
    if (descriptor < 0) {
        failErrno("listen");
        return nullptr;
    }
    auto* server = new (std::nothrow) Server();
    if (!server) {
        ::close(descriptor);
        fail("Out of memory");
        return nullptr;
    }
    server->descriptor = descriptor;
    return server;
}

bool acceptClient(Server* server, StreamSocket** out) {
    if (out) *out = nullptr;
    if (!server || !out) return fail("Parameter is invalid");
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    for (;;) {
        const int descriptor = ::accept(server->descriptor, reinterpret_cast<sockaddr*>(&peer), &length);
        if (descriptor >= 0) {
            const int one = 1;
            // Without this option small writes could be held back while earlier data is
            // unacknowledged.
            setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            *out = adoptConnected(descriptor, reinterpret_cast<const sockaddr*>(&peer), length);
            return *out != nullptr;
        }
        if (errno == EINTR) continue;
        // A connection that the peer gave up before it was taken is no failure of the server.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) return true;
        return failErrno("accept");
    }
}

Pollable* asPollable(Server* server) { return server; }

// Connections already accepted have descriptors of their own and stay open.
void destroyServer(Server* server) {
    if (!server) return;
    if (server->descriptor >= 0) ::close(server->descriptor);
    delete server;
}

}  // namespace Kestrova::NetSocket
