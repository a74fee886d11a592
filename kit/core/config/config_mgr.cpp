/*
 * Keeps the registry of screens, from their creation with a unique name to their destruction, and
 * runs the per-frame work on them. A full reset builds the private part anew and a partial one
 * only empties the registry; both then create the "default" screen. Screens are removed through
 * destroyScreen, which tells the listeners before the renderer goes. In a frame,
 * callRenderCallbacks draws and render then presents, so they must run in that order.
 */
#include <SDL3/SDL.h>

#include <Kestrova/Routines.h>

#include "core/config/config_neighbours.h"
#include "core/config/config_pimpl.h"
#include "core/framework/report.h"
#include "core/log/default_log.h"

namespace Kestrova {

namespace {
constexpr int kErrNameInUse = EC_REFUSED;
constexpr int kErrNoMemory = EC_OUT_OF_MEMORY;
constexpr int kErrNotRegistered = EC_REFUSED_2;
const char* const kDefaultScreenName = "default";
}  // namespace

ConfigMgr::ConfigMgr() { reset(0); }

ConfigMgr::~ConfigMgr() {
    PIMPL& config = configPart(*this);
    // The "default" screen is the manager's own, not one the application left behind.
    warnLeftOpen(*this, "\n[ConfigMgr] Warning: your application has left %d elements opened.\n",
                 config.count() - 1);
    // The device is closed here if the application did not do it, with a warning when there is a
    // log to take it.
    if (config.audio.isOpen()) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n[ConfigMgr] Warning: audio subsystem is still opened, closing it now.\n");
        config.audio.shutdown();
    }
}

void ConfigMgr::reset(int mode) {
    // Told before anything is destroyed, while the renderers that the listeners' resources belong
    // to still exist.
    renderersChanging().notify();
    if (mode == 0) {
        if (pImpl) {
            // A full reset must not leave the mixer device playing behind the new state.
            audioClose();
            // Audio and screens both live in the private part, so they are closed before it is
            // deleted.
            configPart(*this).destroyAllScreens();
            delete pImpl;
        }
        // The nothrow form gives null instead of throwing, which is what the check below needs.
        pImpl = new (std::nothrow) PIMPL();
        if (!pImpl) fatalError("Out of memory for ConfigMgr allocation.");
    } else {
        configPart(*this).destroyAllScreens();
    }
    // This only registers the screen; its window is made when show is first called.
    create(kDefaultScreenName);
}

KeptSetupDialog& keptSetupDialog(ConfigMgr& config) { return configPart(config).setup; }

ConfigMgr::PIMPL::Registry::iterator ConfigMgr::PIMPL::destroyScreen(Registry::iterator position) {
    // The listeners must hear this before the erase, while textures made for the screen can still
    // be released.
    screenRendererGoing().notify(static_cast<int>(position->first));
    return erase(position);
}

void ConfigMgr::PIMPL::destroyAllScreens() {
    // Erasing ends the life of the current iterator, so the loop goes on from the one that
    // destroyScreen returns.
    for (auto at = registry.begin(); at != registry.end();) at = destroyScreen(at);
}

// Answers the new id, or a negative code for a bad name, a name in use, no free id or no memory.
int ConfigMgr::create(const string& name, unsigned) {
    PIMPL& config = configPart(*this);
    if (config.checkName(name, false, kNameLimit) != 0) return kErrBadArgument;
    if (config.findIdByName(name) != 0) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING,
                     "\n[ConfigMgr] Warning: couldn't create new screen '%s' as its name is already in use.\n",
                     name.c_str());
        return kErrNameInUse;
    }
    int id = config.nextObjectId();
    if (id < 0) return id;
    Screen* screen = new (std::nothrow) Screen(id, name);
    if (!screen) return kErrNoMemory;
    int added = config.add(id, screen, kErrNotRegistered);
    return added == 0 ? id : added;
}

// An id of 0 closes all screens and then puts a new default one in place; another id closes that
// screen alone.
int ConfigMgr::close(int id) {
    renderersChanging().notify();
    if (id < 0) return kErrBadArgument;
    PIMPL& config = configPart(*this);
    for (auto at = config.registry.begin(); at != config.registry.end();) {
        if (id != 0 && at->first != static_cast<uint32_t>(id)) {
            ++at;
            continue;
        }
        at = config.destroyScreen(at);
        if (id != 0) return 0;
    }
    // Reached with a non-zero id only when the loop found no such screen.
    if (id != 0) return kErrUnknownId;
    reset(1);
    return 0;
}

int ConfigMgr::setName(int id, const string& name) {
    return renameWithWarning(configPart(*this), id, name, kErrNameInUse,
                             "\n[ConfigMgr] Warning: couldn't modify the screen name to '%s' as it is already in "
                             "use.\n");
}

int ConfigMgr::getCount() const { return configPart(*this).count(); }

Screen* ConfigMgr::get(int id) { return configPart(*this).getAs<Screen>(id); }

// Compares live window handles, so hidden screens are found as well as shown ones.
Screen* ConfigMgr::get(SDL_Window* window) {
    for (const auto& entry : configPart(*this).registry) {
        Screen* screen = static_cast<Screen*>(entry.second);
        if (screen->getWindow() == window) return screen;
    }
    return nullptr;
}

uint8_t ConfigMgr::getMTFriendly() const { return configPart(*this).mtFriendly; }

void ConfigMgr::setMTFriendly(uint8_t ms) { configPart(*this).mtFriendly = ms; }

int ConfigMgr::PIMPL::render() {
    for (const auto& entry : registry) {
        Screen::PIMPL& screen = screenPart(*static_cast<Screen*>(entry.second));
        if (!screen.isShown()) {
            // What the frame drew on a hidden screen (its render callback, its panels and
            // consoles) is presented into its hidden window, where nobody sees it. Only a
            // present ends a frame all the way down: flushing the renderer hands the drawing
            // to a GL driver, which keeps it until the window's buffers are swapped, and would
            // grow with every frame until the screen is shown again.
            if (screen.renderer) SDL_RenderPresent(screen.renderer);
            continue;
        }
        // The fade is drawn after the frame's own drawing and just before the present, so that it
        // covers all of it.
        if (screen.fade) screen.drawFade();
        SDL_RenderPresent(screen.renderer);
        ++screen.renderedFrames;
    }
    return 0;
}

int ConfigMgr::PIMPL::callRenderCallbacks(int arg) {
    int result = -1;
    for (const auto& entry : registry) {
        Screen::PIMPL& screen = screenPart(*static_cast<Screen*>(entry.second));
        // A callback must not close its own screen: that would erase the entry this loop stands
        // on.
        if (screen.renderCallback) result = screen.renderCallback(arg);
    }
    return result;
}

int ConfigMgr::PIMPL::setTextInput(bool on) {
    for (const auto& entry : registry) {
        Screen::PIMPL& screen = screenPart(*static_cast<Screen*>(entry.second));
        // Windows already in the wanted state are skipped, so text input in progress is not
        // started afresh.
        if (!screen.isShown() || SDL_TextInputActive(screen.window) == on) continue;
        if (on)
            SDL_StartTextInput(screen.window);
        else
            SDL_StopTextInput(screen.window);
    }
    return 0;
}

void ConfigMgr::PIMPL::followWindowSize(const SDL_Event& event) {
    if (event.type != SDL_EVENT_WINDOW_RESIZED && event.type != SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED) return;
    for (const auto& entry : registry) {
        Screen::PIMPL& screen = screenPart(*static_cast<Screen*>(entry.second));
        // The event only tells which window changed; takeWindowSize asks the window itself for its
        // size.
        if (screen.window && SDL_GetWindowID(screen.window) == event.window.windowID) screen.takeWindowSize();
    }
}

}  // namespace Kestrova
