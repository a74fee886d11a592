// Scratch folders nobody else uses: the process's clock and a counter keep runs and calls apart.
#include "scenes/scratch_folder.h"

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>

namespace {

std::atomic<unsigned> scratchCounter{0};

}  // namespace

std::filesystem::path makeScratchFolder(const char* prefix) {
    std::error_code failed;
    const std::filesystem::path base = std::filesystem::temp_directory_path(failed);
    if (failed) return {};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder =
            base / (std::string(prefix) + std::to_string(stamp) + "-" + std::to_string(scratchCounter++));
        if (std::filesystem::create_directory(folder, failed)) return folder;
    }
    return {};
}
