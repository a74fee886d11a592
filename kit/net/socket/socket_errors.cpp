// Failure texts of the socket layer, one per thread like SDL's error string, and the counted
// start of the layer.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "net/socket/socket_types.h"

namespace Kestrova::NetSocket {

namespace {

thread_local char errorText[256] = "";
std::atomic<int> users{0};

}  // namespace

const char* lastError() { return errorText; }

bool fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(errorText, sizeof errorText, format, args);
    va_end(args);
    return false;
}

bool failErrno(const char* what) {
    char reason[128];
    const char* text = strerror_r(errno, reason, sizeof reason);
    return fail("%s: %s", what, text);
}

bool init() {
    users.fetch_add(1);
    return true;
}

void quit() {
    int count = users.load();
    while (count > 0 && !users.compare_exchange_weak(count, count - 1)) {
    }
}

}  // namespace Kestrova::NetSocket
