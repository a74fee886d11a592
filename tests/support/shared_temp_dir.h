#pragma once
// Where test programs keep what one makes for all of them (sounds, videos and clips made by
// ffmpeg once per machine): the system's temporary folder, as each program's own goes with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline std::string sharedTempDir() {
    const char* shared = std::getenv("KESTROVA_SHARED_TMPDIR");
    return shared && *shared ? std::string(shared) : testing::TempDir();
}
