// The one address of the machine that a server reports as its own.
#include <cstring>

#include "net/address/net_address.h"

namespace Kestrova {

namespace {

// Sorts each address of the machine into one of three kinds and picks the one to report: the first
// Taken address wins at once, the first Fallback one is kept in case no other is Taken, and
// Skipped ones do not count. pickLocalAddress packs the socket layer's list into records without
// gaps and hands them to pickFromAddresses. A zeroed record, type 0, means that nothing could be
// used.
enum class Kind { Skipped, Fallback, Taken };

Kind kindOf(const NetTCP::NetIPAddress& address) {
    if (address.type == 4) {
        const uint8_t* b = address.bytes;
        if (b[0] == 127 || (b[0] == 169 && b[1] == 254)) return Kind::Skipped;
        // Networks that container and virtual-machine hosts make for themselves.
        if ((b[0] == 10 && b[1] == 0 && b[2] == 75) || (b[0] == 172 && b[1] >= 17 && b[1] <= 19) ||
            (b[0] == 192 && b[1] == 168 && (b[2] == 56 || b[2] == 99)))
            return Kind::Fallback;
        return Kind::Taken;
    }
    if (address.type == 6) {
        const uint16_t first = firstIPv6Group(address.text);
        // The loopback is compared as text because firstIPv6Group gives 0 when no digits stand
        // before the first colon. A first group of 0xfe90 falls in the link-local range and is
        // skipped.
        if (std::strcmp(address.text, "::1") == 0 || (first >= 0xfe80 && first <= 0xfebf)) return Kind::Skipped;
        if (first >= 0xfc00 && first <= 0xfdff) return Kind::Fallback;
        return Kind::Taken;
    }
    return Kind::Skipped;
}

}  // namespace

NetTCP::NetIPAddress pickFromAddresses(const NetTCP::NetIPAddress* candidates, int count) {
    const NetTCP::NetIPAddress* fallback = nullptr;
    for (int i = 0; i < count; ++i) {
        const Kind kind = kindOf(candidates[i]);
        if (kind == Kind::Taken) return candidates[i];
        if (kind == Kind::Fallback && !fallback) fallback = &candidates[i];
    }
    return fallback ? *fallback : NetTCP::NetIPAddress{};
}

NetTCP::NetIPAddress pickLocalAddress() {
    int count = 0;
    NetSocket::Address** list = NetSocket::localAddresses(&count);
    if (!list) return NetTCP::NetIPAddress{};
    // The extra record keeps the request above zero bytes when the list is empty.
    auto* records =
        static_cast<NetTCP::NetIPAddress*>(CMem::calloc(size_t(count) + 1, sizeof(NetTCP::NetIPAddress), MM_ZOV_NET));
    int parsed = 0;
    if (records)
        for (int i = 0; i < count; ++i)
            if (addressToNetIP(list[i], records[parsed])) ++parsed;
    NetSocket::freeLocalAddresses(list);
    const NetTCP::NetIPAddress picked = records ? pickFromAddresses(records, parsed) : NetTCP::NetIPAddress{};
    CMem::free(records);
    return picked;
}

}  // namespace Kestrova
