// Addresses: name resolution, numeric texts, the machine's own interfaces.
#include <ifaddrs.h>
#include <netdb.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "net/socket/socket_types.h"

namespace Kestrova::NetSocket {

// Turns host names and interface addresses into counted Address objects that hold a socket address
// and its numeric text. resolveHostname returns at once while a detached thread looks the name up,
// and settleAddress writes the result and then the status. That order is the contract between
// threads: the release store of the status pairs with the acquire loads in waitUntilResolved and
// addressString, so whoever sees a resolved status also sees the text. The last unrefAddress
// deletes the object.
void settleAddress(Address* address, const sockaddr* source, socklen_t length) {
    if (source && length > 0 && length <= sizeof address->storage) {
        std::memcpy(&address->storage, source, length);
        address->length = length;
        if (getnameinfo(source, length, address->text, sizeof address->text, nullptr, 0, NI_NUMERICHOST) == 0) {
            address->status.store(1, std::memory_order_release);
            return;
        }
    }
    address->status.store(-1, std::memory_order_release);
}

Address* newAddress(const sockaddr* address, socklen_t length) {
    auto* made = new (std::nothrow) Address();
    if (!made) {
        fail("Out of memory");
        return nullptr;
    }
    settleAddress(made, address, length);
    return made;
}

namespace {

// Runs on its own thread, holding a reference, so that a slow resolver never blocks the caller.
void resolve(Address* address, string host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (error != 0 || !found) {
        std::snprintf(address->text, sizeof address->text, "%.63s", gai_strerror(error));
        address->status.store(-1, std::memory_order_release);
    } else {
        // Only the first address found is used, even when the name has several.
        settleAddress(address, found->ai_addr, found->ai_addrlen);
    }
    if (found) freeaddrinfo(found);
    unrefAddress(address);
}

}  // namespace

Address* resolveHostname(const char* host) {
    if (!host || !*host) {
        fail("Parameter 'host' is invalid");
        return nullptr;
    }
    auto* address = new (std::nothrow) Address();
    if (!address) {
        fail("Out of memory");
        return nullptr;
    }
    // One reference is for the caller and one for the thread, set before the thread starts, so a
    // caller that gives up early cannot free the address under the resolver.
    address->references = 2;
    try {
        std::thread(resolve, address, string(host)).detach();
    } catch (...) {
        // No thread runs in this case, so the object is deleted directly, whatever its count.
        delete address;
        fail("Could not start the resolution of '%s'", host);
        return nullptr;
    }
    return address;
}

// Polls the status every millisecond. A timeout of 0 checks it once, and a negative one waits
// until it is settled.
int waitUntilResolved(Address* address, int timeoutMs) {
    if (!address) {
        fail("Parameter 'address' is invalid");
        return -1;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    int status = address->status.load(std::memory_order_acquire);
    while (status == 0 && (timeoutMs < 0 || std::chrono::steady_clock::now() < end)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        status = address->status.load(std::memory_order_acquire);
    }
    // A failed resolution leaves its reason where the address text would be.
    if (status < 0) fail("Could not resolve the host: %s", address->text);
    return status;
}

const char* addressString(const Address* address) {
    return address && address->status.load(std::memory_order_acquire) == 1 ? address->text : nullptr;
}

void refAddress(Address* address) {
    if (address) address->references.fetch_add(1);
}

void unrefAddress(Address* address) {
    // fetch_sub returns the count before the subtraction, so 1 means this was the last holder:
    // from 2, the first call leaves 1 and the second deletes.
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
            // An address that could not be allocated is skipped, so the list has no gaps and
            // `made` may end below `total`.
            if (Address* address = newAddress(i->ifa_addr, length)) list[made++] = address;
        }
    } else {
        fail("Out of memory");
    }
    freeifaddrs(interfaces);
    if (count) *count = made;
    // With no matching interface this is a list holding just the null end, not a null pointer.
    return list;
}

void freeLocalAddresses(Address** list) {
    if (!list) return;
    for (Address** at = list; *at; ++at) unrefAddress(*at);
    CMem::free(list);
}

}  // namespace Kestrova::NetSocket
