/*
 * Tries the name in the PATH directories in order and stops at the first where access grants
 * execution.
 */
#include "core/platform/program_search.h"

#include <unistd.h>

#include <cstdlib>

namespace Kestrova::platform {

bool programOnPath(const string& name) {
    const char* path = std::getenv("PATH");
    if (!path || name.empty()) return false;
    const string directories(path);
    size_t start = 0;
    // The bound takes in size() so that a trailing colon still yields its empty entry: "/bin:"
    // tries "/bin", then ".".
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        if (end == string::npos) end = directories.size();
        // An empty entry is the current directory.
        const string directory = end == start ? string(".") : directories.substr(start, end - start);
        if (access((directory + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace Kestrova::platform
