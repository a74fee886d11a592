#pragma once
// Network addresses as the module reports them: texts turned into NetIPAddress records and
// back, and the one address of the machine a server names as its own. Every parser first
// zero-fills the record and, on success, stores the text it was given (cut to 63 characters).
#include <Kestrova/NetTCP.h>

#include <cstdint>

#include "net/socket/net_socket.h"

namespace Kestrova {

// Four decimal numbers of at most 255 separated by dots, nothing else.
bool parseIPv4Text(const char* text, NetTCP::NetIPAddress& record);
// Eight groups of 1 to 4 hexadecimal digits, or fewer around one "::"; the last two groups may
// be written as an IPv4 address.
bool parseIPv6Text(const char* text, NetTCP::NetIPAddress& record);
// The groups of one side of a "::" (`length` characters of `part`) into groups[*count...], with
// room for `room` groups in all. An empty part gives none.
bool parseIPv6Groups(const char* part, size_t length, uint16_t* groups, int room, int* count);
// The value of the 1 to 4 hexadecimal digits before the first ':', 0 when they are not that.
uint16_t firstIPv6Group(const char* text);
// A socket-layer address (an IPv6 zone after '%' is dropped).
bool addressToNetIP(const NetSocket::Address* address, NetTCP::NetIPAddress& record);
// The stored text, else an IPv4 address written out, else "N/A".
string netIPToText(const NetTCP::NetIPAddress& record);
// The first address that is neither loopback nor link-local nor a typical virtual network's;
// else the first of the latter; else zeros. Candidates of type 0 are passed over.
NetTCP::NetIPAddress pickFromAddresses(const NetTCP::NetIPAddress* candidates, int count);
// pickFromAddresses over the machine's own addresses.
NetTCP::NetIPAddress pickLocalAddress();

}  // namespace Kestrova
