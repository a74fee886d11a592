#pragma once
// The client role's pieces that its thread, connectTo and the module's close share.
#include "net/net_tcp_pimpl.h"

namespace Kestrova {

inline constexpr const char* kClientVersion = "NetTCP Client v26.09.0";

// The body of the thread "NetTCPClient"; `data` is the module's private part.
int clientThreadMain(void* data);
// The client thread's last act: empties the outgoing queue, closes the socket and forgets the
// client's name.
void shutdownClient(NetTCP::PIMPL& part);
// "localhost", "127.0.0.1", "::1" and "::ffff:127.0.0.1", exactly.
bool isLocalhostName(const char* text);

}  // namespace Kestrova
