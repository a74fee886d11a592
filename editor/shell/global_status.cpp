// The editor's shared state and the command line that fills it.
#include "shell/global_status.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <cstring>

namespace {

// Serves both to recognise the option and to cut it off, so the size text starts right after the
// colon.
const Kestrova::string RESOLUTION_OPTION = "-resolution:";

// The "-resolution:WxH" form; false when the argument is not that option at all.
bool isResolutionOption(Kestrova::Tool& tool, const Kestrova::string& argument) {
    // The length is tested first, so a shorter argument is never compared.
    return argument.size() >= RESOLUTION_OPTION.size() &&
           tool.strCompare(argument.substr(0, RESOLUTION_OPTION.size()), RESOLUTION_OPTION);
}

// A size of decimal digits alone, or -1; values beyond the largest side are -1 as well, so
// that no size wraps around.
int32_t screenSide(const Kestrova::string& text) {
    if (text.empty()) return -1;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value is at most 16384 before the next one and at most
        // 163849 after it. However long the text is, it cannot overflow.
        if (value > GlobalStatus::MAX_SCREEN_SIDE) return -1;
    }
    return int32_t(value);
}

}  // namespace

void wipeKeyBytes(void* bytes, size_t count) {
    volatile unsigned char* out = static_cast<volatile unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) out[i] = 0;
}

GlobalStatus::GlobalStatus(int argc, char** argv) {
    // Leaves the screen size alone, which is why the two sides are set separately below.
    reset();
    screenWidth = MIN_SCREEN_WIDTH;
    screenHeight = MIN_SCREEN_HEIGHT;
    Kestrova::Tool& tool = Kestrova::Main::instance().tool();
    int accepted = 0;
    for (int i = 1; i < argc && accepted < 2; ++i) {
        const Kestrova::string argument = argv[i] ? argv[i] : "";
        if (isResolutionOption(tool, argument)) {
            Kestrova::vector<Kestrova::string> sizes;
            tool.strTovStr(argument.substr(RESOLUTION_OPTION.size()), "x", sizes);
            // Skipped without being counted: "-resolution:1600" has no second part and still
            // leaves room for two arguments.
            if (sizes.size() != 2) continue;
            const int32_t width = screenSide(sizes[0]);
            const int32_t height = screenSide(sizes[1]);
            // Only -1 from screenSide counts as refused, and a later good option does not clear
            // the flag. A side that is merely too small is passed over silently: 800x1200 gives
            // 1400x1200 with the flag unset.
            resolutionRefused = resolutionRefused || width < 0 || height < 0;
            if (width >= MIN_SCREEN_WIDTH) screenWidth = width;
            if (height >= MIN_SCREEN_HEIGHT) screenHeight = height;
            ++accepted;
            continue;
        }
        Kestrova::string absolute;
        // When no absolute path can be had, the normalised argument is kept, so the file is still
        // tried.
        if (!tool.fileGetAbsolutePath(argument, absolute)) absolute = tool.pathNormalize(argument);
        filePath = absolute;
        ++accepted;
    }
}

GlobalStatus::~GlobalStatus() { wipeKeyBytes(key, sizeof key); }

void GlobalStatus::reset() {
    archiveOpen = false;
    archiveEncrypted = false;
    keySet = false;
    // Clears the whole buffer, not just keyLength bytes.
    wipeKeyBytes(key, sizeof key);
    keyLength = 0;
    filePath.clear();
    archiveId = 0;
    listsChanged = false;
}
