// Stream sockets: non-blocking connections whose unsent output waits in the socket's queue.
#include <fcntl.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "net/socket/socket_types.h"

namespace Kestrova::NetSocket {

namespace {

using Clock = std::chrono::steady_clock;

// Hands the system what it takes of the waiting bytes; false when the connection failed.
bool pump(StreamSocket* socket) {
    if (socket->failed) return false;
    if (sendQueued(socket->output, socket->descriptor)) return true;
    socket->failed = true;
    return failErrno("send");
}

// Bytes of a connection that is not made yet, or that has bytes waiting, wait behind them.
bool mustWait(const StreamSocket* socket) { return socket->connectState != 1 || socket->output.count > 0; }

// Bytes with nothing waiting before them go straight from the caller's buffer: how many the
// system took, or -1 when the connection failed.
ssize_t sendDirect(StreamSocket* socket, const uint8_t* bytes, size_t size) {
    size_t taken = 0;
    while (taken < size) {
        const ssize_t sent = ::send(socket->descriptor, bytes + taken, size - taken, MSG_NOSIGNAL);
        if (sent > 0) {
            taken += size_t(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        socket->failed = true;
        failErrno("send");
        return -1;
    }
    return ssize_t(taken);
}

int remainingMs(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

}  // namespace

bool makeNonBlocking(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL, 0);
    return flags >= 0 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0 &&
           fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0;
}

StreamSocket* adoptConnected(int descriptor, const sockaddr* peer, socklen_t peerLength) {
    auto* socket = new (std::nothrow) StreamSocket();
    if (!socket || !makeNonBlocking(descriptor)) {
        delete socket;
        ::close(descriptor);
        fail("Could not set up the connection");
        return nullptr;
    }
    socket->descriptor = descriptor;
    socket->connectState = 1;
    socket->remote = newAddress(peer, peerLength);
    return socket;
}

StreamSocket* createClient(Address* address, uint16_t port) {
    if (!address || address->status != 1) {
        fail("Parameter 'address' is invalid");
        return nullptr;
    }
    sockaddr_storage target = address->storage;
    if (target.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&target)->sin_port = htons(port);
    else
        reinterpret_cast<sockaddr_in6*>(&target)->sin6_port = htons(port);
    const int descriptor = ::socket(target.ss_family, SOCK_STREAM, 0);
    if (descriptor < 0) {
        failErrno("socket");
        return nullptr;
    }
    auto* socket = new (std::nothrow) StreamSocket();
    if (!socket || !makeNonBlocking(descriptor)) {
        delete socket;
        ::close(descriptor);
        fail("Could not set up the connection");
        return nullptr;
    }
    socket->descriptor = descriptor;
    refAddress(address);
    socket->remote = address;
    const int one = 1;
    setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&target), address->length) == 0) {
        socket->connectState = 1;
    } else if (errno != EINPROGRESS) {
        failErrno("connect");
        destroyStreamSocket(socket);
        return nullptr;
    }
    return socket;
}

int connectionStatus(StreamSocket* socket) {
    if (!socket) {
        fail("Parameter 'socket' is invalid");
        return -1;
    }
    if (socket->connectState != 0) return socket->connectState;
    pollfd watch{socket->descriptor, POLLOUT, 0};
    if (::poll(&watch, 1, 0) <= 0) return 0;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(socket->descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        errno = error;
        failErrno("connect");
        socket->connectState = -1;
        socket->failed = true;
        return -1;
    }
    socket->connectState = 1;
    return 1;
}

Address* streamSocketAddress(StreamSocket* socket) {
    if (!socket || !socket->remote) return nullptr;
    refAddress(socket->remote);
    return socket->remote;
}

bool writeToStreamSocket(StreamSocket* socket, const void* data, int size) {
    if (!socket || size < 0 || (!data && size > 0)) return fail("Parameter is invalid");
    if (socket->failed) return fail("The connection has failed");
    auto* bytes = static_cast<const uint8_t*>(data);
    if (mustWait(socket)) {
        if (!queueCopy(socket->output, bytes, size_t(size))) return fail("Out of memory");
        return socket->connectState != 1 || pump(socket);
    }
    // What the system did not take waits; asking it again at once would only be refused.
    const ssize_t taken = sendDirect(socket, bytes, size_t(size));
    if (taken < 0) return false;
    if (!queueCopy(socket->output, bytes + taken, size_t(size) - size_t(taken))) return fail("Out of memory");
    return true;
}

bool writeBlockToStreamSocket(StreamSocket* socket, uint8_t* block, int size) {
    if (!socket || size < 0 || (!block && size > 0)) {
        CMem::free(block);
        return fail("Parameter is invalid");
    }
    if (socket->failed) {
        CMem::free(block);
        return fail("The connection has failed");
    }
    if (mustWait(socket)) {
        if (!queueBlock(socket->output, block, size_t(size), 0)) return fail("Out of memory");
        return socket->connectState != 1 || pump(socket);
    }
    const ssize_t taken = sendDirect(socket, block, size_t(size));
    if (taken < 0) {
        CMem::free(block);
        return false;
    }
    if (!queueBlock(socket->output, block, size_t(size), size_t(taken))) return fail("Out of memory");
    return true;
}

int pendingWrites(StreamSocket* socket) {
    if (!socket) {
        fail("Parameter 'socket' is invalid");
        return -1;
    }
    if (socket->connectState == 1 && !pump(socket)) return -1;
    if (socket->failed) return -1;
    const size_t left = socket->output.unsent;
    return left > size_t(INT32_MAX) ? INT32_MAX : int(left);
}

int waitUntilDrained(StreamSocket* socket, int timeoutMs) { return waitUntilPendingAtMost(socket, 0, timeoutMs); }

int waitUntilPendingAtMost(StreamSocket* socket, int limit, int timeoutMs) {
    // Within the limit already: the system is not asked again.
    if (socket && !socket->failed && socket->output.unsent <= size_t(limit < 0 ? 0 : limit))
        return int(socket->output.unsent);
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        const int left = pendingWrites(socket);
        if (left <= limit) return left;
        const int wait = remainingMs(end);
        if (wait == 0) return left;
        pollfd watch{socket->descriptor, POLLOUT, 0};
        ::poll(&watch, 1, wait);
    }
}

namespace {

// Each read also takes up to this much of what follows into the socket's input piece, so that
// many small frames cost one system call instead of two each. It is small because what lands
// there is copied once more: a large payload is read straight into its place.
constexpr size_t kInputPiece = 4096;

// Up to `size` bytes from the system into `buffer`, what follows them into the input piece:
// the count of bytes in `buffer`, 0 when none waits, -1 on failure or end.
ssize_t receive(StreamSocket* socket, void* buffer, size_t size) {
    iovec pieces[2] = {{buffer, size}, {socket->input, kInputPiece}};
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = socket->input ? 2 : 1;
    for (;;) {
        const ssize_t got = ::recvmsg(socket->descriptor, &message, 0);
        if (got > 0) {
            if (size_t(got) <= size) return got;
            socket->inputAt = 0;
            socket->buffered = size_t(got) - size;
            return ssize_t(size);
        }
        if (got == 0) {
            fail("End of stream");
            return -1;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        socket->failed = true;
        failErrno("recv");
        return -1;
    }
}

}  // namespace

int readFromStreamSocket(StreamSocket* socket, void* buffer, int size) {
    if (!socket || !buffer || size < 0) {
        fail("Parameter is invalid");
        return -1;
    }
    if (socket->connectState == 1 && !pump(socket)) return -1;
    if (size == 0) return 0;
    if (socket->buffered == 0) {
        // Without an input piece (memory ran out) only the bytes asked for are read.
        if (!socket->input) socket->input = static_cast<uint8_t*>(CMem::alloc(kInputPiece, MM_ZOV_NET));
        return int(receive(socket, buffer, size_t(size)));
    }
    const size_t taken = socket->buffered < size_t(size) ? socket->buffered : size_t(size);
    std::memcpy(buffer, socket->input + socket->inputAt, taken);
    socket->inputAt += taken;
    socket->buffered -= taken;
    return int(taken);
}

int waitUntilInputAvailable(Pollable* const* items, int count, int timeoutMs) {
    if (!items || count < 0 || count > 64) {
        fail("Parameter is invalid");
        return -1;
    }
    pollfd watch[64];
    int buffered = 0;
    for (int i = 0; i < count; ++i) {
        // Input already buffered needs no wait; the system is asked only about the others.
        const bool holds = items[i] && items[i]->buffered > 0;
        buffered += holds ? 1 : 0;
        watch[i].fd = items[i] && !holds ? items[i]->descriptor : -1;
        watch[i].events = POLLIN;
        watch[i].revents = 0;
    }
    for (;;) {
        const int ready = ::poll(watch, nfds_t(count), buffered > 0 ? 0 : (timeoutMs < 0 ? -1 : timeoutMs));
        if (ready >= 0) return ready + buffered;
        if (errno != EINTR) {
            failErrno("poll");
            return -1;
        }
    }
}

Pollable* asPollable(StreamSocket* socket) { return socket; }

void destroyStreamSocket(StreamSocket* socket) {
    if (!socket) return;
    if (socket->descriptor >= 0) ::close(socket->descriptor);
    unrefAddress(socket->remote);
    clearQueue(socket->output);
    CMem::free(socket->input);
    delete socket;
}

}  // namespace Kestrova::NetSocket
