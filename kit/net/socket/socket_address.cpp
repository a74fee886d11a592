// Addresses: name resolution, numeric texts, the machine's own interfaces.
#include <ifaddrs.h>
#include <netdb.h>

#include <cstring>

#include "net/socket/socket_types.h"

namespace Kestrova::NetSocket {

Address* newAddress(const sockaddr* address, socklen_t length) {
    auto* made = new (std::nothrow) Address();
    if (!made) {
        fail("Out of memory");
        return nullptr;
    }
    if (address && length > 0 && length <= sizeof made->storage) {
        std::memcpy(&made->storage, address, length);
        made->length = length;
        if (getnameinfo(address, length, made->text, sizeof made->text, nullptr, 0, NI_NUMERICHOST) == 0)
            made->status = 1;
    }
    if (made->status != 1) made->status = -1;
    return made;
}

Address* resolveHostname(const char* host) {
    if (!host || !*host) {
        fail("Parameter 'host' is invalid");
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error = getaddrinfo(host, nullptr, &hints, &found);
    Address* address = nullptr;
    if (error != 0 || !found) {
        address = new (std::nothrow) Address();
        if (!address) return nullptr;
        address->status = -1;
        fail("Could not resolve host '%s': %s", host, gai_strerror(error));
    } else {
        address = newAddress(found->ai_addr, found->ai_addrlen);
    }
    if (found) freeaddrinfo(found);
    return address;
}

int waitUntilResolved(Address* address, int) {
    if (!address) {
        fail("Parameter 'address' is invalid");
        return -1;
    }
    return address->status;
}

const char* addressString(const Address* address) {
    return address && address->status == 1 ? address->text : nullptr;
}

void refAddress(Address* address) {
    if (address) address->references.fetch_add(1);
}

void unrefAddress(Address* address) {
    if (address && address->references.fetch_sub(1) == 1) delete address;
}

Address** localAddresses(int* count) {
    if (count) *count = 0;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        failErrno("getifaddrs");
        return nullptr;
    }
    int total = 0;
    for (ifaddrs* i = interfaces; i; i = i->ifa_next)
        if (i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6)) ++total;
    // The list ends with a null entry, so that freeing needs no count.
    auto** list = static_cast<Address**>(CMem::calloc(size_t(total) + 1, sizeof(Address*), MM_ZOV_NET));
    int made = 0;
    if (list) {
        for (ifaddrs* i = interfaces; i && made < total; i = i->ifa_next) {
            if (!i->ifa_addr) continue;
            const int family = i->ifa_addr->sa_family;
            if (family != AF_INET && family != AF_INET6) continue;
            const socklen_t length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
            if (Address* address = newAddress(i->ifa_addr, length)) list[made++] = address;
        }
    } else {
        fail("Out of memory");
    }
    freeifaddrs(interfaces);
    if (count) *count = made;
    return list;
}

void freeLocalAddresses(Address** list) {
    if (!list) return;
    for (Address** at = list; *at; ++at) unrefAddress(*at);
    CMem::free(list);
}

}  // namespace Kestrova::NetSocket
