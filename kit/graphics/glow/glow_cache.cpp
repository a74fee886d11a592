/*
 * Keeps glow discs for reuse in two steps: a hardness finds or builds a surface, and a renderer
 * finds or builds a texture from that surface. The cache owns both kinds, and the pointers it
 * hands out are valid only until release.
 */
#include "graphics/glow/glow_cache.h"

#include "graphics/glow/glow_falloff.h"

#include <algorithm>

namespace Kestrova {

namespace {
constexpr int MAX_GLOW_HARDNESS = 100;
}

// Clamping allows 101 different hardness values, so with this reserve the vector never reallocates
// and profile pointers survive later additions.
GlowCache::GlowCache() { profiles.reserve(MAX_GLOW_HARDNESS + 1); }

GlowCache::~GlowCache() { release(); }

GlowProfile* GlowCache::getGlowProfile(int hardness) {
    hardness = std::clamp(hardness, 0, MAX_GLOW_HARDNESS);
    for (GlowProfile& profile : profiles)
        if (profile.hardness == hardness) return &profile;
    SDL_Surface* surface = buildGlowSurface(hardness);
    if (!surface) return nullptr;
    GlowProfile& profile = profiles.emplace_back();
    profile.hardness = hardness;
    profile.surface = surface;
    return &profile;
}

SDL_Texture* GlowCache::getGlowTexture(GlowProfile* profile, SDL_Renderer* renderer) {
    if (!profile || !profile->surface || !renderer) return nullptr;
    for (const auto& [owner, texture] : profile->textures)
        if (owner == renderer) return texture;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, profile->surface);
    if (!texture) return nullptr;
    // A texture that cannot be configured is destroyed and not stored, so the next call starts
    // afresh.
    if (!SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD) ||
        !SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_LINEAR)) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    profile->textures.emplace_back(renderer, texture);
    return texture;
}

// Run this while the renderers still exist: destroying an SDL renderer frees its textures, and the
// stored pointers would dangle.
void GlowCache::release() {
    for (GlowProfile& profile : profiles) {
        for (const auto& entry : profile.textures) SDL_DestroyTexture(entry.second);
        SDL_DestroySurface(profile.surface);
    }
    profiles.clear();
}

unsigned GlowCache::profileCount() const { return unsigned(profiles.size()); }

unsigned GlowCache::textureCount() const {
    unsigned count = 0;
    for (const GlowProfile& profile : profiles) count += unsigned(profile.textures.size());
    return count;
}

}  // namespace Kestrova
