#pragma once
// The falloff surfaces, one per hardness used, and their textures, one per renderer that drew
// them: any number of glows of any size cost one textured quad each.
#include <Kestrova/Memory.h>
#include <SDL3/SDL_render.h>

#include <utility>

namespace Kestrova {

struct GlowProfile {
    int hardness = 0;
    SDL_Surface* surface = nullptr;
    vector<std::pair<SDL_Renderer*, SDL_Texture*>> textures;
};

class GlowCache : public CMemAllocator {
public:
    GlowCache();
    ~GlowCache();
    GlowCache(const GlowCache&) = delete;
    GlowCache& operator=(const GlowCache&) = delete;

    // The profile of the hardness (clamped to 0 to 100), built on first use; null when its
    // surface cannot be built, which is tried again at the next call.
    GlowProfile* getGlowProfile(int hardness);
    // The profile's texture for the renderer, made on first use: additive, linearly filtered.
    SDL_Texture* getGlowTexture(GlowProfile* profile, SDL_Renderer* renderer);

    // Destroys every texture and surface; profiles are rebuilt at the next draw.
    void release();

    unsigned profileCount() const;
    unsigned textureCount() const;

private:
    vector<GlowProfile> profiles;
};

}  // namespace Kestrova
