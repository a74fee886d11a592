// A screen's lines in the configuration report.
#include <SDL3/SDL.h>

#include <cstdio>

#include "core/config/screen_pimpl.h"
#include "core/config/window_flag_words.h"
#include "core/log/default_log.h"

namespace Kestrova {

namespace {
// The switch has no default case, so a value outside the listed modes falls through to "unknown".
const char* logicalModeName(SDL_RendererLogicalPresentation mode) {
    switch (mode) {
        case SDL_LOGICAL_PRESENTATION_DISABLED: return "disabled";
        case SDL_LOGICAL_PRESENTATION_STRETCH: return "stretch";
        case SDL_LOGICAL_PRESENTATION_LETTERBOX: return "letterbox";
        case SDL_LOGICAL_PRESENTATION_OVERSCAN: return "overscan";
        case SDL_LOGICAL_PRESENTATION_INTEGER_SCALE: return "integer_scale";
    }
    return "unknown";
}

// Builds the driver line piece by piece and logs it in one call. A null renderer and a failed
// property lookup both give 0 for props and end in the same short message.
void writeRendererLine(Log& log, SDL_Renderer* renderer) {
    SDL_PropertiesID props = renderer ? SDL_GetRendererProperties(renderer) : 0;
    if (!props) {
        log.msg(LL_INFO, "Driver not initialized\n");
        return;
    }
    string line = "Driver '";
    line += SDL_GetRendererName(renderer);
    line += "': ";
    // Only a vsync interval of exactly 1 adds the word; an absent property reads as 0 and adds
    // nothing.
    if (SDL_GetNumberProperty(props, SDL_PROP_RENDERER_VSYNC_NUMBER, 0) == 1) line += "vsync ";
    line += "target_texture ";
    const long long maxTexture = SDL_GetNumberProperty(props, SDL_PROP_RENDERER_MAX_TEXTURE_SIZE_NUMBER, 0);
    // 0 is the default passed to the lookup above, so a renderer that reports no limit gets no
    // size in the line.
    if (maxTexture != 0) {
        char size[64];
        std::snprintf(size, sizeof(size), "- Max texture %lldx%lld ", maxTexture, maxTexture);
        line += size;
    }
    line += "- Render batching: enabled";
    log.msg(LL_INFO, "%s\n", line.c_str());
}
}  // namespace

// Returns true even without a default log, when nothing is written.
bool Screen::info(int) {
    Log* log = defaultLog();
    if (!log) return true;
    const PIMPL& screen = screenPart(*this);

    log->msg(LL_INFO, "\n");
    // The width 6 is only a minimum: kFirstScreenId, 0x04000000, prints in full as 0x4000000.
    log->msg(LL_INFO, "- Screen id %#6x '%s': \n", screen.id, screen.name.c_str());
    // Matched by popIndent at the end; a return added in between would leave the log indented.
    log->pushIndent(2);
    log->msg(LL_INFO, "Window title '%s' - Position (%d,%d) - Rendered frames %d\n", screen.title.c_str(), getX(),
             getY(), screen.renderedFrames);

    // Stays null without a window or with an unknown format, and the size line then leaves out the
    // quoted format.
    const char* pixelFormat = nullptr;
    if (screen.window) {
        SDL_PixelFormat format = SDL_GetWindowPixelFormat(screen.window);
        if (format != SDL_PIXELFORMAT_UNKNOWN) pixelFormat = SDL_GetPixelFormatName(format);
    }
    string formatPart;
    if (pixelFormat) {
        formatPart = " - '";
        formatPart += pixelFormat;
        formatPart += "'";
    }
    log->msg(LL_INFO, "Size %dx%d - Logical size %dx%d (%s)%s%s\n", getWidth(), getHeight(), screen.logicalWidth,
             screen.logicalHeight, logicalModeName(screen.logicalMode), formatPart.c_str(),
             screen.renderCallback ? " - Render callback set" : "");

    writeRendererLine(*log, screen.renderer);

    if (screen.window) {
        string features = "Features: ";
        features += screen.status == GS_HIDDEN ? "hidden " : "shown ";
        appendWindowFlagWords(SDL_GetWindowFlags(screen.window), screen.mode, features);
        // This is the screen's stored setting, while the driver line asks the renderer itself, so
        // the two can differ.
        if (screen.vsync) features += "vsync ";
        log->msg(LL_INFO, "%s\n", features.c_str());
    } else {
        log->msg(LL_INFO, "Features: screen is disabled\n");
    }
    log->popIndent();
    return true;
}

}  // namespace Kestrova
