// The soft round texture of soft particles: concentric rings of falling alpha on white.
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

#include "particles/particle_mgr_pimpl.h"

#include <SDL3/SDL_surface.h>

#include <algorithm>
#include <cmath>

namespace Kestrova {

// Builds a 64 by 64 white texture whose alpha falls off from the centre and registers it with the
// image manager. The first request creates it, and later ones get the same image for as long as
// its stored id still resolves. The manager part's destructor stops the workers first and then
// closes the image.
static constexpr int kSoftSize = 64;

static SDL_Surface* makeSoftSurface() {
    SDL_Surface* surface = SDL_CreateSurface(kSoftSize, kSoftSize, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    for (int i = 0; i < kSoftSize; ++i) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + i * surface->pitch);
        for (int j = 0; j < kSoftSize; ++j) {
            const float a = (i - 31.5f) / 31.5f, b = (j - 31.5f) / 31.5f, d = std::sqrt(a * a + b * b);
            // The factors multiply from the rim inwards, so c is 0.82, 0.574, about 0.276 and
            // about 0.033, which gives alpha 46, 109, 185 and 247. Beyond radius 1 c stays 1 and
            // the corners are fully transparent.
            float c = d <= 1.0f ? 0.82f : 1.0f;
            if (d <= 0.72f) c *= 0.7f;
            if (d <= 0.45f) c *= 0.48f;
            if (d <= 0.2f) c *= 0.12f;
            const uint32_t alpha = static_cast<uint32_t>(std::clamp((1.0f - c) * 255.0f + 0.5f, 0.0f, 255.0f));
            row[j] = (alpha << 24) | 0x00FFFFFFu;
        }
    }
    if (!SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND)) {
        SDL_DestroySurface(surface);
        return nullptr;
    }
    return surface;
}

Image* ParticleMgr::PIMPL::getSoftTexture() {
    ImageMgr& images = Main::instance().imageMgr();
    if (Image* existing = softTextureId > 0 ? images.get(softTextureId) : nullptr) return existing;
    softTextureId = -1;
    SDL_Surface* surface = makeSoftSurface();
    if (!surface) return nullptr;
    const int id = images.loadFromSurface(surface, "@zov/image/ParticleSoft");
    SDL_DestroySurface(surface);
    if (id <= 0) return nullptr;
    softTextureId = id;
    return images.get(id);
}

ParticleMgr::PIMPL::~PIMPL() {
    destroyWorkers();
    // Main may already be gone at this point, so isInit is asked before the instance is touched.
    if (softTextureId > 0 && Main::isInit() && Main::instance().imageMgr().get(softTextureId))
        Main::instance().imageMgr().close(softTextureId);
    softTextureId = -1;
}

}  // namespace Kestrova
