/*
 * Reads the /proc/self/exe link; readlink writes no terminator, so the returned length bounds the
 * string.
 */
#include "core/platform/program_path.h"

#include <climits>
#include <unistd.h>

namespace Kestrova::platform {

string programPath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return string();
    return string(path, static_cast<size_t>(length));
}

}  // namespace Kestrova::platform
