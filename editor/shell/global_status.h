#pragma once
// The editor state shared by the application object and every tab controller: the open
// archive, the session key and the window size. The program's main owns the one instance.
#include <Kestrova/Memory.h>

#include <cstdint>

struct GlobalStatus {
    static constexpr int32_t MIN_SCREEN_WIDTH = 1400;
    static constexpr int32_t MIN_SCREEN_HEIGHT = 1000;
    // The largest side a window's surfaces and textures can have.
    static constexpr int32_t MAX_SCREEN_SIDE = 16384;

    bool archiveOpen = false;
    // The open archive has an encrypted index or encrypted blocks.
    bool archiveEncrypted = false;
    // True exactly when keyLength > 0.
    bool keySet = false;
    // The session key: up to 32 bytes, then at least one zero byte.
    char key[33] = {};
    int32_t keyLength = 0;
    // During start-up the absolute path of the file named on the command line; afterwards
    // the path of the open archive.
    Kestrova::string filePath;
    // Kit id of the open archive; 0 when none.
    int32_t archiveId = 0;
    // Every tab refreshes its list and its caption on the next loop pass.
    bool listsChanged = false;
    int32_t screenWidth = MIN_SCREEN_WIDTH;
    int32_t screenHeight = MIN_SCREEN_HEIGHT;
    // A "-resolution:" size was beyond MAX_SCREEN_SIDE (or not a number at all) and the
    // default was kept for it.
    bool resolutionRefused = false;

    // Reads the command line (argv[1] on; the kit must exist): at most two arguments are
    // accepted, in order. "-resolution:WxH" (the option's name in any case, the x in lower
    // case only) sets each size of decimal digits that reaches its minimum and stays within
    // MAX_SCREEN_SIDE, and counts even when neither does;
    // any other form of the option is ignored. Any other argument becomes filePath, made
    // absolute; a later file replaces an earlier one.
    GlobalStatus(int argc, char** argv);
    // Wipes the key.
    ~GlobalStatus();
    GlobalStatus(const GlobalStatus&) = delete;
    GlobalStatus& operator=(const GlobalStatus&) = delete;

    // Back to "no archive": flags, key (all 33 bytes wiped), archive id and path cleared; the
    // screen size stays.
    void reset();
};

// Overwrites key material so that the compiler cannot drop the writes as dead stores.
void wipeKeyBytes(void* bytes, size_t count);
