// A screen's frame saved as a PNG file.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL.h>

#include "core/config/screen_pimpl.h"
#include "graphics/image/png_writer.h"

namespace Kestrova {

int Screen::saveSnapshot(const string& path) {
    if (path.empty()) return -511;
    Tool& tool = Main::instance().tool();
    const string file = tool.pathNormalize(path);
    if (!tool.dirCreate(file)) return -767;
    PIMPL& screen = screenPart(*this);
    if (!screen.isShown()) return -2047;
    SDL_Surface* frame = SDL_RenderReadPixels(screen.renderer, nullptr);
    if (!frame) return -2047;
    // The writer closes the stream, and refuses a stream that could not be opened.
    const bool written = writePNG(frame, SDL_IOFromFile(file.c_str(), "wb"));
    SDL_DestroySurface(frame);
    return written ? 0 : -1;
}

}  // namespace Kestrova
