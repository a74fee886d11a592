// The report an image writes about itself to the default log.
#include <Kestrova/Image.h>

#include "core/log/default_log.h"
#include "graphics/image/image_pimpl.h"

#include <cstdio>

namespace Kestrova {
namespace {

// Anything but the three listed modes falls to "no", so an unblended image and one with a mode
// unknown here read the same.
const char* blendName(uint8_t mode) {
    switch (mode) {
        case SDL_BLENDMODE_BLEND: return "alpha blending";
        case SDL_BLENDMODE_ADD: return "additive blending";
        case SDL_BLENDMODE_MOD: return "color modulate";
        default: return "no";
    }
}

// The named states are ruled out first; what remains is a count that includes the parent itself,
// so a state of 3 prints as 2 children.
void writeSharing(Log& log, const Image::PIMPL& p) {
    char sharing[48];
    if (p.shareState == kUninitialized) std::snprintf(sharing, sizeof sharing, "Uninitialized");
    else if (p.shareState == kChild) std::snprintf(sharing, sizeof sharing, "Child(parent id %#6x)", p.parentId);
    else if (p.shareState == kStandAlone) std::snprintf(sharing, sizeof sharing, "Stand-alone");
    else std::snprintf(sharing, sizeof sharing, "Parent(%d children)", p.shareState - 1);
    // The version is kept in tenths: 10 prints as '1.0'.
    log.msg(LL_INFO, "Version '%.1f' - Owner '%#6x' - %s\n", double(p.version) / 10.0, p.owner, sharing);
}

// Needs a surface, since its format is read at once; info checks that before calling.
void writeSource(Log& log, const Image::PIMPL& p) {
    SDL_Surface* s = p.surface;
    log.msg(LL_INFO, "Source:\n");
    log.pushIndent(2);
    log.msg(LL_INFO, "Size %dx%d - '%s'\n", p.width, p.height, SDL_GetPixelFormatName(s->format));
    char key[64];
    Uint32 raw = 0;
    const SDL_Palette* palette = SDL_GetSurfacePalette(s);
    // A negative key means none is set. Otherwise red sits in bits 16 to 23, green in 8 to 15 and
    // blue in 0 to 7: 0xFF8000 prints as RGB(255,128,0).
    if (p.colorKey < 0) {
        std::snprintf(key, sizeof key, "'no'");
    } else if (palette && SDL_GetSurfaceColorKey(s, &raw)) {
        // The index comes from the surface and the colour from the image's own packed key.
        std::snprintf(key, sizeof key, "%d (palette index) with RGB(%d,%d,%d)", int(raw), p.colorKey >> 16 & 0xFF,
                      p.colorKey >> 8 & 0xFF, p.colorKey & 0xFF);
    } else {
        std::snprintf(key, sizeof key, "RGB(%d,%d,%d)", p.colorKey >> 16 & 0xFF, p.colorKey >> 8 & 0xFF,
                      p.colorKey & 0xFF);
    }
    log.msg(LL_INFO, "Blend mode '%s' - Alpha modulation %d - Colorkey %s\n", blendName(p.blendMode), p.alphaMod,
            key);
    log.msg(LL_INFO, "Color modulation RGB(%d,%d,%d) - BCtrl %d\n", p.colorMod[0], p.colorMod[1], p.colorMod[2],
            p.blendControl);
    // Textures are listed for a root only, one line per screen.
    if (p.isRoot()) {
        for (const auto& [screenId, entry] : p.textures.entries()) {
            // Skipped before the format query below, which needs a texture; the other screens are
            // still listed.
            if (!entry->texture) {
                log.msg(LL_INFO, "Texture error!\n");
                continue;
            }
            const auto format = SDL_PixelFormat(SDL_GetNumberProperty(SDL_GetTextureProperties(entry->texture),
                                                                      SDL_PROP_TEXTURE_FORMAT_NUMBER, 0));
            log.msg(LL_INFO, "Texture for Screen id %#6x - '%s' - Opt(offline/online) %d/%d\n", screenId,
                    SDL_GetPixelFormatName(format), entry->renderBuilt, entry->optimizeBuilt);
        }
    }
    log.popIndent();
}

}  // namespace

// The argument is ignored and the result is true even when there is no default log to write to.
bool Image::info(int) {
    Log* log = defaultLog();
    if (!log) return true;
    const PIMPL& p = imagePart(*this);
    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, "- Image id %#6x '%s':\n", p.id, p.name.c_str());
    log->pushIndent(2);
    writeSharing(*log, p);
    if (p.surface) writeSource(*log, p);
    else log->msg(LL_INFO, "No source surface loaded yet.\n");
    log->popIndent();
    return true;
}

}  // namespace Kestrova
