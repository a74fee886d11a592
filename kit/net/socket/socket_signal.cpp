// Wake-ups between threads, as an event counter the waits of the socket layer can watch.
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "net/socket/socket_types.h"

namespace Kestrova::NetSocket {

struct Signal : Pollable, CMemAllocator {};

Signal* createSignal() {
    const int descriptor = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (descriptor < 0) {
        failErrno("eventfd");
        return nullptr;
    }
    auto* signal = new (std::nothrow) Signal();
    if (!signal) {
        ::close(descriptor);
        fail("Out of memory");
        return nullptr;
    }
    signal->descriptor = descriptor;
    return signal;
}

void raiseSignal(Signal* signal) {
    if (!signal) return;
    const uint64_t one = 1;
    // A full counter is still raised: nothing is lost by a failed write.
    [[maybe_unused]] const ssize_t written = ::write(signal->descriptor, &one, sizeof one);
}

void clearSignal(Signal* signal) {
    if (!signal) return;
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(signal->descriptor, &count, sizeof count);
}

void destroySignal(Signal* signal) {
    if (!signal) return;
    ::close(signal->descriptor);
    delete signal;
}

Pollable* asPollable(Signal* signal) { return signal; }

}  // namespace Kestrova::NetSocket
