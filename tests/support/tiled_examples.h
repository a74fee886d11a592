#pragma once
// The folder of Tiled's example maps that scripts/deps.sh unpacks: the one named by
// KESTROVA_TILED_EXAMPLES when that is set, otherwise the one the build was configured with, so
// that a plain `ctest` finds the same maps as scripts/test.sh.
#include <cstdlib>
#include <filesystem>
#include <string>

// The folder, or "" when there is none (the tests that need it then skip and say so).
inline std::string tiledExamplesFolder() {
    const char* named = std::getenv("KESTROVA_TILED_EXAMPLES");
    const std::string folder = named && *named ? named : KESTROVA_TILED_EXAMPLES_DIR;
    return !folder.empty() && std::filesystem::is_directory(folder) ? folder : "";
}

// Why a test that needs the examples skips.
inline const char* const kNoTiledExamples =
    "no folder of Tiled's example maps: scripts/deps.sh unpacks them (KESTROVA_TILED_EXAMPLES names another)";
