// The desktop's viewer for a document, replaceable so that tests open nothing.
#include "shell/open_url.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_misc.h>
#include <SDL3/SDL_platform_defines.h>
#include <SDL3/SDL_process.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

#include <vector>

namespace {

OpenUrlFunction currentOpener = nullptr;

#if defined(SDL_PLATFORM_UNIX) && !defined(SDL_PLATFORM_APPLE) && !defined(SDL_PLATFORM_ANDROID)

// SDL hands the document to xdg-open in the background and never hears whether a viewer took
// it; xdg-open says so by its exit status. Most desktops answer at once; a viewer that keeps
// xdg-open waiting is showing the document, so the wait ends there.
constexpr Uint64 ANSWER_WAIT_MS = 2000;
constexpr Uint32 POLL_MS = 10;

// Openers still running when their answer was no longer awaited, ended when they finish.
std::vector<SDL_Process*>& unansweredOpeners() {
    static std::vector<SDL_Process*> openers;
    return openers;
}

void endFinishedOpeners() {
    std::vector<SDL_Process*>& openers = unansweredOpeners();
    for (auto it = openers.begin(); it != openers.end();) {
        int status = 0;
        if (SDL_WaitProcess(*it, false, &status)) {
            SDL_DestroyProcess(*it);
            it = openers.erase(it);
        } else {
            ++it;
        }
    }
}

// False, with SDL's error in the words of xdg-open's exit statuses.
bool failedWith(int status) {
    switch (status) {
    case 2: return SDL_SetError("xdg-open did not find the file");
    case 3: return SDL_SetError("xdg-open found no program for this kind of document");
    default: return SDL_SetError("xdg-open could not show it (status %d)", status);
    }
}

SDL_Process* startOpener(const char* url) {
    const char* args[] = {"xdg-open", url, nullptr};
    SDL_Environment* environment = SDL_CreateEnvironment(true);
    // A launcher's preloaded library is no business of the viewer's (SDL drops it too).
    if (environment) SDL_UnsetEnvironmentVariable(environment, "LD_PRELOAD");
    const SDL_PropertiesID properties = SDL_CreateProperties();
    SDL_Process* process = nullptr;
    if (properties && environment) {
        SDL_SetPointerProperty(properties, SDL_PROP_PROCESS_CREATE_ARGS_POINTER, args);
        SDL_SetPointerProperty(properties, SDL_PROP_PROCESS_CREATE_ENVIRONMENT_POINTER, environment);
        SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDIN_NUMBER, SDL_PROCESS_STDIO_NULL);
        SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER, SDL_PROCESS_STDIO_NULL);
        SDL_SetNumberProperty(properties, SDL_PROP_PROCESS_CREATE_STDERR_NUMBER, SDL_PROCESS_STDIO_NULL);
        process = SDL_CreateProcessWithProperties(properties);
    }
    if (properties) SDL_DestroyProperties(properties);
    if (environment) SDL_DestroyEnvironment(environment);
    return process;
}

bool openWithDesktop(const char* url) {
    endFinishedOpeners();
    SDL_Process* opener = startOpener(url);
    if (!opener) return SDL_SetError("no program for documents (xdg-open) could be started");
    const Uint64 giveUp = SDL_GetTicks() + ANSWER_WAIT_MS;
    int status = 0;
    while (!SDL_WaitProcess(opener, false, &status)) {
        if (SDL_GetTicks() >= giveUp) {
            unansweredOpeners().push_back(opener);
            return true;
        }
        SDL_Delay(POLL_MS);
    }
    SDL_DestroyProcess(opener);
    return status == 0 || failedWith(status);
}

#else

// Elsewhere the system answers at once whether it could show the document.
bool openWithDesktop(const char* url) { return SDL_OpenURL(url); }

#endif

}  // namespace

bool openUrl(const char* url) { return currentOpener ? currentOpener(url) : openWithDesktop(url); }

OpenUrlFunction setOpenUrl(OpenUrlFunction opener) {
    const OpenUrlFunction previous = currentOpener;
    currentOpener = opener;
    return previous;
}
