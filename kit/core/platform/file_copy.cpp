#include "core/platform/file_copy.h"

#include <filesystem>
#include <system_error>

namespace Kestrova::platform {

bool copyFileTo(const string& from, const string& to) {
    std::error_code failed;
    if (std::filesystem::exists(to.c_str(), failed) || failed) return false;
    if (std::filesystem::copy_file(from.c_str(), to.c_str(), failed)) return true;
    // A copy that failed half-way must not pass for the file.
    std::filesystem::remove(to.c_str(), failed);
    return false;
}

}  // namespace Kestrova::platform
