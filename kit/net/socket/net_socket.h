#pragma once
// The networking module's socket layer over POSIX sockets: the one place of the kit that calls
// the socket API. Stream sockets are non-blocking; writes that the system does not take at
// once wait in the socket's own buffer and leave whenever the socket is used again, so a
// caller never blocks on a slow peer. Failures leave their text for lastError().
#include <Kestrova/Memory.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova::NetSocket {

// Anything readiness can be waited for: stream sockets and listening servers. `buffered` counts
// input the layer has taken from the system and not handed out yet: such an item has input
// whatever the system says.
struct Pollable {
    int descriptor = -1;
    size_t buffered = 0;
};

struct Address;
struct StreamSocket;
struct Server;

// The text of the calling thread's last failure, as SDL's error string would give it.
const char* lastError();
// Records a failure text for lastError(); always returns false, for one-line failures.
bool fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Counted: the layer is ready while init calls outnumber quit calls.
bool init();
void quit();

// Resolution runs on a thread of its own; waitUntilResolved waits up to timeoutMs (negative:
// without limit) and reports 1 resolved, -1 failed, 0 not yet. The address is counted: every
// address handed out is given back with unrefAddress, also one still resolving.
Address* resolveHostname(const char* host);
int waitUntilResolved(Address* address, int timeoutMs);
// The numeric text of a resolved address (IPv6 zones as "%zone"); null when unresolved.
const char* addressString(const Address* address);
void refAddress(Address* address);
void unrefAddress(Address* address);
// Every address of the machine's interfaces, in the system's order; null on failure. The
// list and its addresses are given back with freeLocalAddresses.
Address** localAddresses(int* count);
void freeLocalAddresses(Address** list);

// Starts a connection; connectionStatus: 1 connected, 0 still in progress, -1 failed.
StreamSocket* createClient(Address* address, uint16_t port);
int connectionStatus(StreamSocket* socket);
// Listens at the port on `address`, or on every interface (IPv6 and IPv4) when null.
Server* createServer(Address* address, uint16_t port);
// True with *out set to a new connection or to null when none waits; false on failure.
bool acceptClient(Server* server, StreamSocket** out);
void destroyServer(Server* server);
// The peer's address, counted for the caller; null when unknown.
Address* streamSocketAddress(StreamSocket* socket);

// Queues all bytes for sending and sends what the system takes now. False when the socket
// failed; nothing is then queued.
bool writeToStreamSocket(StreamSocket* socket, const void* data, int size);
// The same for a block of memory module 1 that the socket takes: it is freed once sent, or at
// once on failure. What the system does not take now waits in the block itself, uncopied.
bool writeBlockToStreamSocket(StreamSocket* socket, uint8_t* block, int size);
// Bytes not yet handed to the system after sending what it takes now; -1 when the socket failed.
int pendingWrites(StreamSocket* socket);
// Sends until nothing is pending or the time is up: the pending count, or -1.
int waitUntilDrained(StreamSocket* socket, int timeoutMs);
// Sends until no more than `limit` bytes are pending or the time is up, sleeping in the system
// while it takes nothing: the pending count, or -1.
int waitUntilPendingAtMost(StreamSocket* socket, int limit, int timeoutMs);
// Up to `size` bytes that have arrived: their count, 0 when none waits, -1 on failure or when
// the peer closed the connection.
int readFromStreamSocket(StreamSocket* socket, void* buffer, int size);
// Waits up to timeoutMs (negative: without limit) until one of the items has input (a
// connection to accept, for a server): the number of such items, 0 on time-out, -1 on failure.
int waitUntilInputAvailable(Pollable* const* items, int count, int timeoutMs);
Pollable* asPollable(StreamSocket* socket);
Pollable* asPollable(Server* server);

// A wake-up that one thread raises to end another's wait for input early: it has input while
// raised. Null when it could not be made.
struct Signal;
Signal* createSignal();
void raiseSignal(Signal* signal);
void clearSignal(Signal* signal);
void destroySignal(Signal* signal);
Pollable* asPollable(Signal* signal);
// Unsent bytes are dropped.
void destroyStreamSocket(StreamSocket* socket);

}  // namespace Kestrova::NetSocket
