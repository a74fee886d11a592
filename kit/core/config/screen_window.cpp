// Making a screen's window and renderer from its settings.
#include <SDL3/SDL.h>

#include "core/config/renderer_drivers.h"
#include "core/config/screen_pimpl.h"
#include "core/log/default_log.h"

namespace Kestrova {

namespace {

bool softwareRendererChosen(int requestedDriver) {
    if (requestedDriver == CRD_SOFTWARE) return true;
    const char* hinted = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return requestedDriver == CRD_DEFAULT && hinted && SDL_strcasecmp(hinted, "software") == 0;
}

// The software renderer draws into the window's own pixels. Unless told otherwise, SDL would
// show those pixels through an OpenGL texture, which loads a GL driver: about 100 MB more and
// hundreds of milliseconds per window. SDL decides once per process, on the first window
// whose pixels it shows, so the hint goes in before any window is made. A choice of the
// application or of the environment still wins.
void presentSoftwareFramesWithoutGL(int requestedDriver) {
    if (softwareRendererChosen(requestedDriver))
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

}  // namespace

Screen::PIMPL::~PIMPL() {
    if (icon) SDL_DestroySurface(icon);
    destroyWindowAndRenderer();
}

void Screen::PIMPL::destroyWindowAndRenderer() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
}

SDL_WindowFlags Screen::PIMPL::windowFlags() const {
    SDL_WindowFlags flags = 0;
    if (mode != CSM_WINDOW) flags |= SDL_WINDOW_FULLSCREEN;
    if (!border) flags |= SDL_WINDOW_BORDERLESS;
    // A hidden screen that is re-created stays hidden.
    if (status == GS_HIDDEN) flags |= SDL_WINDOW_HIDDEN;
    return flags;
}

bool Screen::PIMPL::createWindow() {
    SDL_PropertiesID props = SDL_CreateProperties();
    SDL_SetStringProperty(props, SDL_PROP_WINDOW_CREATE_TITLE_STRING, title.c_str());
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_X_NUMBER, requestedX);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_Y_NUMBER, requestedY);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, requestedWidth);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER, requestedHeight);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_FLAGS_NUMBER, static_cast<Sint64>(windowFlags()));
    window = SDL_CreateWindowWithProperties(props);
    SDL_DestroyProperties(props);
    if (window) return true;
    if (Log* log = defaultLog()) log->msg(LL_ERROR, "\n[Screen] Error: couldn't create window (%s)\n", SDL_GetError());
    return false;
}

void Screen::PIMPL::applyFullscreenMode() {
    if (mode == CSM_WINDOW) {
        SDL_SetWindowFullscreen(window, false);
        return;
    }
    if (mode == CSM_EXCLUSIVE) {
        SDL_DisplayMode closest;
        if (SDL_GetClosestFullscreenDisplayMode(SDL_GetPrimaryDisplay(), requestedWidth, requestedHeight, 0.0f,
                                                false, &closest)) {
            SDL_SetWindowFullscreenMode(window, &closest);
            if ((closest.w != requestedWidth || closest.h != requestedHeight))
                if (Log* log = defaultLog())
                    log->msg(LL_WARNING,
                             "\n[Screen] Warning: exclusive fullscreen mode requested a size of %dx%d but we got "
                             "%dx%d\n",
                             requestedWidth, requestedHeight, closest.w, closest.h);
        } else {
            if (Log* log = defaultLog())
                log->msg(LL_WARNING,
                         "\n[Screen] Warning: exclusive fullscreen mode requested but could not be set, reverting "
                         "to desktop fullscreen mode.\n");
            mode = CSM_FULLSCREEN;
        }
    }
    SDL_SetWindowFullscreen(window, true);
}

bool Screen::PIMPL::createRenderer() {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, vsync ? "1" : "0");
    renderer = SDL_CreateRenderer(window, requestedDriver == CRD_DEFAULT ? nullptr : rendererDriverName(requestedDriver));
    if (renderer) return true;
    const char* reason = SDL_GetError();
    if (Log* log = defaultLog())
        log->msg(LL_CRITICAL, "\n[Screen] Error: couldn't find render driver named '%s' (%s).\n",
                 rendererDriverName(requestedDriver), reason);
    return false;
}

void Screen::PIMPL::takeDriverInUse() {
    if (requestedDriver != CRD_DEFAULT) {
        driverInUse = requestedDriver;
        return;
    }
    int found = rendererDriverFromName(SDL_GetRendererName(renderer));
    if (found > 0) driverInUse = found;
}

void Screen::PIMPL::correctLogicalPresentation() {
    const bool sizeAsRequested = actualWidth == requestedWidth && actualHeight == requestedHeight;
    if (sizeAsRequested) {
        if (actualWidth == logicalWidth && actualHeight == logicalHeight &&
            logicalMode != SDL_LOGICAL_PRESENTATION_DISABLED) {
            SDL_SetRenderLogicalPresentation(renderer, requestedWidth, requestedHeight,
                                             SDL_LOGICAL_PRESENTATION_DISABLED);
            logicalMode = SDL_LOGICAL_PRESENTATION_DISABLED;
            logicalWidth = requestedWidth;
            logicalHeight = requestedHeight;
            // Logged as an error so that it shows at the usual log levels.
            if (Log* log = defaultLog())
                log->msg(LL_ERROR,
                         "\n[Screen] Info: size of the window mode set is the same as the logical presentation "
                         "size, disabling the logical presentation mode.\n");
        }
    } else if (logicalMode == SDL_LOGICAL_PRESENTATION_DISABLED) {
        SDL_SetRenderLogicalPresentation(renderer, requestedWidth, requestedHeight,
                                         SDL_LOGICAL_PRESENTATION_LETTERBOX);
        logicalMode = SDL_LOGICAL_PRESENTATION_LETTERBOX;
        logicalWidth = requestedWidth;
        logicalHeight = requestedHeight;
        if (Log* log = defaultLog())
            log->msg(LL_ERROR,
                     "\n[Screen] Info: size of the fullscreen mode set is not the same as the application size.\n"
                     "               No logical presentation mode is set so, assigning a default one.\n");
    }
}

int Screen::PIMPL::createWindowAndRenderer() {
    releaseRendererBoundResources();
    destroyWindowAndRenderer();

    presentSoftwareFramesWithoutGL(requestedDriver);
    if (!createWindow()) return EC_REFUSED_3;
    if (icon) SDL_SetWindowIcon(window, icon);
    applyFullscreenMode();
    if (!createRenderer()) {
        SDL_DestroyWindow(window);
        window = nullptr;
        return EC_NO_RENDERER;
    }
    takeDriverInUse();

    awaitWindowState();
    SDL_GetWindowSize(window, &actualWidth, &actualHeight);
    SDL_SetRenderLogicalPresentation(renderer, logicalWidth, logicalHeight, logicalMode);
    correctLogicalPresentation();
    announceSize();
    return 0;
}

void Screen::PIMPL::awaitWindowState() {
    // A window system may apply a new size or fullscreen state only after the call that asked
    // for it has returned (X11 does, when its answer comes back): until then the window still
    // has its old size, and so would every size read from it. SDL waits within its own bound
    // (on X11 a tenth of a second, longer while the display changes its mode). A window
    // manager that answers later is heard through the window's resize event
    // (ConfigMgr::PIMPL::followWindowSize).
    SDL_SyncWindow(window);
}

int Screen::PIMPL::recreateIfWindowExists() {
    if (!window) return 0;
    int result = createWindowAndRenderer();
    // Without a window the screen is back to "never shown", so that a later show
    // builds it again instead of answering for a window that is gone.
    if (result != 0) status = GS_NONE;
    return result;
}

}  // namespace Kestrova
