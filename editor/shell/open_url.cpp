// The desktop's viewer for a document, replaceable so that tests open nothing.
#include "shell/open_url.h"

#include <SDL3/SDL_misc.h>

namespace {

OpenUrlFunction currentOpener = nullptr;

}  // namespace

bool openUrl(const char* url) { return currentOpener ? currentOpener(url) : SDL_OpenURL(url); }

OpenUrlFunction setOpenUrl(OpenUrlFunction opener) {
    const OpenUrlFunction previous = currentOpener;
    currentOpener = opener;
    return previous;
}
