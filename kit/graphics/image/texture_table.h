#pragma once
// The textures of one root image, one per screen it has been drawn on. Children of the
// root draw through the same table.
#include "graphics/image/screen_texture.h"

#include <cstdint>

namespace Kestrova {

// Where an image draws on one screen.
struct ScreenHandles {
    uint32_t id = 0;
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
};

class TextureTable : public CMemAllocator {
public:
    TextureTable() = default;
    ~TextureTable();
    TextureTable(const TextureTable&) = delete;
    TextureTable& operator=(const TextureTable&) = delete;

    ScreenTexture* find(uint32_t screenId) const;

    // Builds the texture of `surface` for a screen that has none yet: 0; -1506 no memory
    // for the entry; -2008 the entry cannot be stored; -2018 no texture (SDL's error set).
    int build(const ScreenHandles& screen, SDL_Surface* surface, bool hasColorKey, ScreenTexture*& entry);

    // Adds the area (already inside the surface) to every built texture's waiting upload.
    void markDirty(const SDL_Rect& area);

    // Builds every texture anew from `surface`, in the format a first build would choose now,
    // so that a colour key set since brings transparency with it. `lookUp` gives the screen
    // of an entry; false when a screen is gone or a texture cannot be built.
    bool rebuild(SDL_Surface* surface, bool hasColorKey, int (*lookUp)(int screenId, ScreenHandles& screen));

    void release(uint32_t screenId);
    void releaseAll();

    const map<uint32_t, ScreenTexture*>& entries() const { return entries_; }

private:
    map<uint32_t, ScreenTexture*> entries_;
};

}  // namespace Kestrova
