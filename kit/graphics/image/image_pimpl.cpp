/*
 * Releases what an image holds: each image forgets its cached draw state, but only a root gives up
 * textures and the surface.
 */
#include "graphics/image/image_pimpl.h"

namespace Kestrova {

const char* ownerPrefix(uint32_t owner) {
    switch (owner) {
        case 0x12000000: return "#C_";
        case 0x13000000: return "#T_";
        case 0x14000000: return "#S_";
        case 0x18000000: return "#F_";
        default: return "";
    }
}

Image::PIMPL::~PIMPL() {
    releaseAllTextures();
    // Children hold the root's pointer, so destroying it for them too would free it twice.
    if (isRoot()) SDL_DestroySurface(surface);
}

void Image::PIMPL::resetRenderCache() {
    cachedTarget = -1;
    cachedRenderer = nullptr;
    cachedEntry = nullptr;
}

void Image::PIMPL::releaseTextures(uint32_t screenId) {
    resetRenderCache();
    if (isRoot() && surface) textures.release(screenId);
}

void Image::PIMPL::releaseAllTextures() {
    resetRenderCache();
    if (isRoot() && surface) textures.releaseAll();
}

}  // namespace Kestrova
