// The system's handler for addresses and files, as SDL reaches it, or a test's stand-in.
#include "setup/open_url.h"

#include <SDL3/SDL_misc.h>

namespace Kestrova {

namespace {
UrlOpen currentOpen = nullptr;
}  // namespace

UrlOpen setUrlOpen(UrlOpen open) {
    UrlOpen previous = currentOpen ? currentOpen : &SDL_OpenURL;
    currentOpen = open;
    return previous;
}

bool openUrl(const string& url) {
    UrlOpen open = currentOpen ? currentOpen : &SDL_OpenURL;
    return open(url.c_str());
}

}  // namespace Kestrova
