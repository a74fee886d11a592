#pragma once
// The server role's pieces that its thread and the module's close share.
#include "net/net_tcp_pimpl.h"

namespace Kestrova {

inline constexpr const char* kServerVersion = "NetTCP Server v26.09.0";

// The body of the thread "NetTCPServer"; `data` is the module's private part.
int serverThreadMain(void* data);

// Admits a logged-in connection as the last client record. NR_OK, NR_BAD_CLIENT_NAME,
// NR_DUPLICATE_CLIENT_NAME, NR_CLIENT_LIMIT or NR_PROTOCOL_ERROR.
int admitClient(NetTCP::PIMPL& part, NetSocket::StreamSocket* socket, const char* name);
// The most output a client may have waiting (queued and unsent) before it is dropped.
uint32_t clientOutputLimitOf(NetTCP::PIMPL& part);
// Removes client `position`; without `quiet` the others learn its name. Later clients move up.
void removeClient(NetTCP::PIMPL& part, int position, bool quiet);
// Queues a copy for client `only` when it is 0 or more, else for every client but `except`.
void sendToClients(NetTCP::PIMPL& part, const DataNet& record, int except, int only);
// Sends what client `position` has queued, within the back-pressure limits.
void flushClientQueue(NetTCP::PIMPL& part, ServerRole& role, int position, const NetTCP::TXBackpressure& limits);
// The server thread's last act: tells every client, lets them go, closes pending logins and
// the listening socket.
void shutdownServer(NetTCP::PIMPL& part, ServerRole& role);
// Destroys a socket after giving its output up to 250 ms to leave.
void closeAfterDraining(NetSocket::StreamSocket* socket);

}  // namespace Kestrova
