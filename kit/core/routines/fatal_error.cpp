#include <Kestrova/Routines.h>

#include <SDL3/SDL_messagebox.h>

#include <cstdio>
#include <cstdlib>

namespace Kestrova {

void fatalError(const char* message, const char* file, int line) {
    char text[1024];
    if (file)
        std::snprintf(text, sizeof text, "FATAL ERROR: %s\n\nLocation: %s:%d", message, file, line);
    else
        std::snprintf(text, sizeof text, "FATAL ERROR: %s", message);
    std::fprintf(stderr, "\n************************************************\n");
    std::fprintf(stderr, "%s\n", text);
    std::fprintf(stderr, "************************************************\n\n");
    std::fflush(stderr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Kestrova Fatal Error", text, nullptr);
    // A normal exit, so that handlers registered with atexit (the memory report) still run.
    std::exit(1);
}

}  // namespace Kestrova
