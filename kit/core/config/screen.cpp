/*
 * Holds one screen's settings and carries them over to its SDL window and renderer when these
 * exist. Setters work before the first show too: they store the value, and show makes the window
 * from what was stored. A change of driver or mode needs a new window, while title, border, vsync
 * and position are changed on the living one. Size changes are announced to listeners, so that
 * what stands against the edges can be placed again.
 */
#include <SDL3/SDL.h>

#include "core/config/screen_pimpl.h"
#include <Kestrova/Routines.h>
#include "core/framework/pimpl_manager.h"
#include "core/log/default_log.h"

namespace Kestrova {

namespace {
// Screen-specific codes.
constexpr int kErrUnavailable = EC_REFUSED;
constexpr int kErrNoMemory = EC_OUT_OF_MEMORY;
}  // namespace

Screen::Screen(int id, const string& name) {
    pImpl = new (std::nothrow) PIMPL(static_cast<uint32_t>(id), name);
    if (!pImpl) fatalError("Out of memory for Screen allocation.");
}

Screen::~Screen() = default;

int Screen::show() {
    PIMPL& screen = screenPart(*this);
    if (screen.status == GS_SHOWN) return 0;
    // A hidden screen has kept its window and renderer, so nothing has to be made again.
    if (screen.status == GS_HIDDEN) {
        SDL_ShowWindow(screen.window);
        screen.status = GS_SHOWN;
        return 0;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && !SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        if (Log* log = defaultLog())
            log->msg(LL_ERROR, "\n[Screen] Error: couldn't initialize SDL video subsystem (%s)\n", SDL_GetError());
        return kErrUnavailable;
    }
    int result = screen.createWindowAndRenderer();
    // On failure the status stays as it was, so a later call tries again.
    if (result == 0) {
        screen.status = GS_SHOWN;
        // The window starts without text input; ConfigMgr's setTextInput turns it on for shown
        // screens.
        SDL_StopTextInput(screen.window);
    }
    return result;
}

// The window is hidden, not destroyed, so what was made on its renderer stays valid. False means
// there was no window to hide.
bool Screen::hide() {
    PIMPL& screen = screenPart(*this);
    if (screen.status == GS_NONE) return false;
    if (screen.status == GS_SHOWN) {
        SDL_HideWindow(screen.window);
        screen.status = GS_HIDDEN;
    }
    return true;
}

eGeneralStatus Screen::status() const { return screenPart(*this).status; }

int Screen::setDriver(eConfigRendererDriver driver) {
    // As unsigned, a negative number becomes a very large one, so this single test refuses both
    // ends of the range.
    if (static_cast<unsigned>(driver) > CRD_GPU) return kErrBadArgument;
    PIMPL& screen = screenPart(*this);
    const bool changed = screen.requestedDriver != driver;
    screen.requestedDriver = driver;
    // Asking for the driver already requested costs nothing; a real change makes an existing
    // window again.
    return changed ? screen.recreateIfWindowExists() : 0;
}

eConfigRendererDriver Screen::getDriver() const {
    return static_cast<eConfigRendererDriver>(screenPart(*this).requestedDriver);
}

eConfigRendererDriver Screen::getDriverInUse() const {
    return static_cast<eConfigRendererDriver>(screenPart(*this).driverInUse);
}

int Screen::setMode(eConfigScreenMode mode) {
    if (static_cast<unsigned>(mode) > CSM_EXCLUSIVE) return kErrBadArgument;
    PIMPL& screen = screenPart(*this);
    const bool changed = screen.mode != mode;
    screen.mode = mode;
    return changed ? screen.recreateIfWindowExists() : 0;
}

eConfigScreenMode Screen::getMode() const { return static_cast<eConfigScreenMode>(screenPart(*this).mode); }

bool Screen::setVSync(bool on) {
    PIMPL& screen = screenPart(*this);
    bool result = true;
    // The renderer is touched only for a real change. The wish is stored even when SDL refuses it,
    // and the answer tells of the refusal.
    if (screen.window && screen.vsync != on) result = SDL_SetRenderVSync(screen.renderer, on ? 1 : 0);
    screen.vsync = on;
    return result;
}

bool Screen::getVSync() const { return screenPart(*this).vsync; }

bool Screen::setBorder(bool on) {
    PIMPL& screen = screenPart(*this);
    bool result = screen.window ? SDL_SetWindowBordered(screen.window, on) : true;
    screen.border = on;
    return result;
}

bool Screen::getBorder() const { return screenPart(*this).border; }

bool Screen::setTitle(const string& title) {
    // An empty title is refused and the old one stays.
    if (title.empty()) return false;
    PIMPL& screen = screenPart(*this);
    bool result = screen.window ? SDL_SetWindowTitle(screen.window, title.c_str()) : true;
    screen.title = title;
    return result;
}

const string& Screen::getTitle() const { return screenPart(*this).title; }

int Screen::setIcon(SDL_Surface* icon) {
    if (!icon) return kErrBadArgument;
    // SDL makes a surface around the caller's pixels without copying them, so the pixels must
    // outlive the icon; destroying this surface later does not free them.
    SDL_Surface* header = SDL_CreateSurfaceFrom(icon->w, icon->h, icon->format, icon->pixels, icon->pitch);
    if (!header) return kErrNoMemory;
    PIMPL& screen = screenPart(*this);
    // The old icon goes only after the new one was made, so a failure leaves it in place.
    if (screen.icon) SDL_DestroySurface(screen.icon);
    screen.icon = header;
    if (screen.window) SDL_SetWindowIcon(screen.window, header);
    return 0;
}

bool Screen::setPosition(int x, int y) {
    PIMPL& screen = screenPart(*this);
    // In a fullscreen mode the position is only remembered, for a window made later.
    if (screen.window && screen.mode == CSM_WINDOW) SDL_SetWindowPosition(screen.window, x, y);
    screen.requestedX = x;
    screen.requestedY = y;
    return true;
}

int Screen::getX() const {
    const PIMPL& screen = screenPart(*this);
    // Before the window exists the answer is the position asked for; afterwards it is where the
    // window really is.
    if (!screen.window) return screen.requestedX;
    int x = 0;
    SDL_GetWindowPosition(screen.window, &x, nullptr);
    return x;
}

int Screen::getY() const {
    const PIMPL& screen = screenPart(*this);
    if (!screen.window) return screen.requestedY;
    int y = 0;
    SDL_GetWindowPosition(screen.window, nullptr, &y);
    return y;
}

int Screen::setSize(int width, int height) {
    if (width < 1 || height < 1) return kErrBadArgument;
    PIMPL& screen = screenPart(*this);
    // Outside window mode the size belongs to the display, so the request is refused and nothing
    // is stored.
    if (screen.mode != CSM_WINDOW) return kErrUnavailable;
    return screen.resizeWindow(width, height);
}

// Compares with the size last asked for, not the real one: after 800x600, a second request for
// 800x600 returns 0 and announces nothing.
int Screen::PIMPL::resizeWindow(int width, int height) {
    if (window && (width != requestedWidth || height != requestedHeight)) {
        // A refusal here leaves all stored sizes as they were.
        if (!SDL_SetWindowSize(window, width, height)) return EC_REFUSED_2;
        // A new window size resets the logical presentation, so a caller who wants another one
        // must set it after the size.
        if (!SDL_SetRenderLogicalPresentation(renderer, width, height, SDL_LOGICAL_PRESENTATION_DISABLED))
            return EC_REFUSED_3;
        logicalMode = SDL_LOGICAL_PRESENTATION_DISABLED;
        logicalWidth = width;
        logicalHeight = height;
    } else if (window) {
        // The renderer keeps the logical size it draws in, so the stored one stays too.
        return 0;
    } else {
        logicalWidth = width;
        logicalHeight = height;
    }
    requestedWidth = width;
    requestedHeight = height;
    if (window) {
        // The window system may answer late or choose another size, so the real size is read only
        // after waiting.
        awaitWindowState();
        SDL_GetWindowSize(window, &actualWidth, &actualHeight);
    } else {
        actualWidth = width;
        actualHeight = height;
    }
    announceSize();
    return 0;
}

void Screen::PIMPL::takeWindowSize() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // Resize events come also for a size the screen knows already (at creation, and twice
    // for one change): placing again then would undo what the application placed by hand.
    if (width == actualWidth && height == actualHeight) return;
    actualWidth = width;
    actualHeight = height;
    announceSize();
}

// Takes both in one step. A windowed 800x600 screen sent to fullscreen at 1280x720 is first
// resized, which stores 1280x720, and is then made again once in the new mode.
int Screen::PIMPL::takeSizeAndMode(int width, int height, int newMode) {
    if (newMode < CSM_WINDOW || newMode > CSM_EXCLUSIVE) return kErrBadArgument;
    const bool sizeValid = width >= 1 && height >= 1;
    // A bad size does not stop the mode change: the mode is still taken, and the bad-argument code
    // is returned unless making the window fails.
    if (mode == CSM_WINDOW || !sizeValid) {
        const int resized = !sizeValid ? kErrBadArgument : resizeWindow(width, height);
        if (newMode == mode) return resized;
        mode = newMode;
        const int made = recreateIfWindowExists();
        return made != 0 ? made : resized;
    }
    // A fullscreen window keeps the display's size; the size asked for is what the window made
    // next (in window mode, or an exclusive mode of that size) takes.
    if (width == requestedWidth && height == requestedHeight && newMode == mode) return 0;
    // The three sizes move together, so the window made next starts with its logical size equal to
    // the size asked for.
    requestedWidth = actualWidth = logicalWidth = width;
    requestedHeight = actualHeight = logicalHeight = height;
    mode = newMode;
    // Without a window nothing is made again below, so the listeners must be told here.
    if (!window) announceSize();
    return recreateIfWindowExists();
}

int Screen::getWidth() const {
    const PIMPL& screen = screenPart(*this);
    if (!screen.window) return screen.requestedWidth;
    int width = 0;
    SDL_GetWindowSize(screen.window, &width, nullptr);
    return width;
}

int Screen::getHeight() const {
    const PIMPL& screen = screenPart(*this);
    if (!screen.window) return screen.requestedHeight;
    int height = 0;
    SDL_GetWindowSize(screen.window, nullptr, &height);
    return height;
}

bool Screen::setLogicalPresentation(int width, int height, SDL_RendererLogicalPresentation mode) {
    if (width < 0 || height < 0) return false;
    PIMPL& screen = screenPart(*this);
    // Zero keeps the stored side: with 640x360 stored, a call with 0 and 480 gives 640x480.
    if (width == 0) width = screen.logicalWidth;
    if (height == 0) height = screen.logicalHeight;
    const bool changed = width != screen.logicalWidth || height != screen.logicalHeight || mode != screen.logicalMode;
    const bool apply = screen.window && changed;
    const bool result = apply ? SDL_SetRenderLogicalPresentation(screen.renderer, width, height, mode) : true;
    screen.logicalWidth = width;
    screen.logicalHeight = height;
    screen.logicalMode = mode;
    // Announced even before the window exists, because placement depends on the logical size as
    // well; an unchanged call stays silent.
    if (changed) screen.announceSize();
    return result;
}

bool Screen::getLogicalPresentation(int* width, int* height, SDL_RendererLogicalPresentation* mode) const {
    const PIMPL& screen = screenPart(*this);
    if (width) *width = screen.logicalWidth;
    if (height) *height = screen.logicalHeight;
    if (mode) *mode = screen.logicalMode;
    return true;
}

// A null rectangle turns clipping off.
bool Screen::setClipRect(SDL_Rect* rect) { return SDL_SetRenderClipRect(screenPart(*this).renderer, rect); }

bool Screen::getClipRect(SDL_Rect* rect) const {
    SDL_Renderer* renderer = screenPart(*this).renderer;
    // With clipping off, the caller's rectangle is left untouched.
    if (!SDL_RenderClipEnabled(renderer)) return false;
    if (rect) SDL_GetRenderClipRect(renderer, rect);
    return true;
}

bool Screen::isClipRectEnabled() const { return SDL_RenderClipEnabled(screenPart(*this).renderer); }

bool Screen::clear(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    SDL_Renderer* renderer = screenPart(*this).renderer;
    // The renderer keeps this colour after the clear, so later drawing must set its own.
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
    return SDL_RenderClear(renderer);
}

bool Screen::setRenderCallback(std::function<int(int)> callback) {
    screenPart(*this).renderCallback = std::move(callback);
    return true;
}

std::function<int(int)> Screen::getRenderCallback() const { return screenPart(*this).renderCallback; }

SDL_Window* Screen::getWindow() { return screenPart(*this).window; }

SDL_Renderer* Screen::getRenderer() { return screenPart(*this).renderer; }

SDL_Surface* Screen::getSnapshot() {
    PIMPL& screen = screenPart(*this);
    // The surface is a new one that the caller must destroy. A screen that is not shown gives
    // null.
    return screen.isShown() ? SDL_RenderReadPixels(screen.renderer, nullptr) : nullptr;
}

}  // namespace Kestrova
