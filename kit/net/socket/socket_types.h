#pragma once
// What the socket layer's handles hold; only the layer's own files look inside.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdarg>

#include "net/socket/net_socket.h"
#include "net/socket/output_queue.h"

namespace Kestrova::NetSocket {

struct Address : CMemAllocator {
    std::atomic<int> references{1};
    std::atomic<int> status{0};  // 1 resolved, -1 failed, 0 still resolving
    sockaddr_storage storage{};
    socklen_t length = 0;
    char text[64] = {};
};

struct StreamSocket : Pollable, CMemAllocator {
    int connectState = 0;  // 1 connected, 0 in progress, -1 failed
    bool failed = false;
    Address* remote = nullptr;
    // Bytes the system did not take yet.
    OutputQueue output;
    // Input taken from the system in one piece for small reads: `buffered` bytes from `inputAt`.
    uint8_t* input = nullptr;
    size_t inputAt = 0;
};

struct Server : Pollable, CMemAllocator {};

// The failure text of errno.
bool failErrno(const char* what);

Address* newAddress(const sockaddr* address, socklen_t length);
// Fills a resolving address from a numeric or textual socket address; sets its status last.
void settleAddress(Address* address, const sockaddr* source, socklen_t length);
StreamSocket* adoptConnected(int descriptor, const sockaddr* peer, socklen_t peerLength);
// Puts a descriptor in non-blocking, close-on-exec mode.
bool makeNonBlocking(int descriptor);

}  // namespace Kestrova::NetSocket
