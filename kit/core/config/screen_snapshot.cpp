// A screen's frame saved as a PNG file.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL.h>

#include "core/config/screen_pimpl.h"
#include "core/tool/png_writer.h"
#include "core/tool/whole_file_write.h"

namespace Kestrova {

// Gives EC_BAD_ARGUMENT for an empty path, EC_FILE_OPEN when dirCreate fails, EC_REFUSED when the
// screen is not shown or its pixels cannot be read, and -1 when writing fails.
int Screen::saveSnapshot(const string& path) {
    if (path.empty()) return EC_BAD_ARGUMENT;
    Tool& tool = Main::instance().tool();
    const string file = tool.pathNormalize(path);
    if (!tool.dirCreate(file)) return EC_FILE_OPEN;
    PIMPL& screen = screenPart(*this);
    if (!screen.isShown()) return EC_REFUSED;
    SDL_Surface* frame = SDL_RenderReadPixels(screen.renderer, nullptr);
    if (!frame) return EC_REFUSED;
    const bool written = writeFileWhole(file, [frame](SDL_IOStream* stream) { return writePNG(frame, stream); });
    // The surface belongs to this method and is freed whether or not the write succeeded.
    SDL_DestroySurface(frame);
    return written ? 0 : -1;
}

}  // namespace Kestrova
