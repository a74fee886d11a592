/*
 * Owns one image's textures, keyed by screen id. A texture is built on demand for a screen; later
 * edits only mark areas in the entries, and a rebuild swaps the textures while the entries stay. A
 * screen must be released before its renderer is destroyed, because SDL frees a renderer's
 * textures along with it.
 */
#include "graphics/image/texture_table.h"

#include <exception>

namespace Kestrova {
namespace {

constexpr int kEntryOutOfMemory = -1506;
constexpr int kEntryNotStored = -2008;
constexpr int kTextureNotCreated = -2018;

void destroy(ScreenTexture* entry) {
    SDL_DestroyTexture(entry->texture);
    delete entry;
}

}  // namespace

TextureTable::~TextureTable() { releaseAll(); }

ScreenTexture* TextureTable::find(uint32_t screenId) const {
    const auto found = entries_.find(screenId);
    return found == entries_.end() ? nullptr : found->second;
}

int TextureTable::build(const ScreenHandles& screen, SDL_Surface* surface, bool hasColorKey, ScreenTexture*& entry) {
    entry = find(screen.id);
    // An existing entry is returned as it stands, without comparing it to the surface.
    if (entry) return 0;
    auto* made = new (std::nothrow) ScreenTexture();
    if (!made) return kEntryOutOfMemory;
    try {
        // The entry is stored before its texture is made, so a failed insertion has no texture to
        // clean up; a failed texture takes the entry out again.
        entries_.emplace(screen.id, made);
    } catch (const std::exception&) {
        delete made;
        return kEntryNotStored;
    }
    const SDL_PixelFormat format = screenTextureFormat(screen.renderer, screen.window, surface, hasColorKey);
    made->texture = createScreenTexture(screen.renderer, surface, format);
    if (!made->texture) {
        entries_.erase(screen.id);
        delete made;
        return kTextureNotCreated;
    }
    made->optimizeBuilt = 1;
    entry = made;
    return 0;
}

void TextureTable::markDirty(const SDL_Rect& area) {
    for (auto& [screenId, entry] : entries_)
        if (entry->texture) entry->markDirty(area);
}

bool TextureTable::rebuild(SDL_Surface* surface, bool hasColorKey, int (*lookUp)(int screenId, ScreenHandles& screen)) {
    for (auto& [screenId, entry] : entries_) {
        // Counts attempts, so a rebuild that fails below is included.
        ++entry->renderBuilt;
        ScreenHandles screen;
        if (lookUp(int(screenId), screen) != 0) return false;
        const SDL_PixelFormat format = screenTextureFormat(screen.renderer, screen.window, surface, hasColorKey);
        // The old texture goes only once the new one exists. After a failure this entry keeps its
        // old texture and waiting area, while entries visited earlier already have new ones.
        SDL_Texture* texture = createScreenTexture(screen.renderer, surface, format);
        if (!texture) return false;
        SDL_DestroyTexture(entry->texture);
        entry->texture = texture;
        // A new texture does not carry the remembered look, and it was just filled from the whole
        // surface, so nothing waits for upload.
        entry->lookKnown = false;
        entry->dirty = false;
        entry->dirtyRect = SDL_Rect{};
    }
    return true;
}

void TextureTable::release(uint32_t screenId) {
    const auto found = entries_.find(screenId);
    if (found == entries_.end()) return;
    // The map holds plain pointers, so erasing alone would free neither the entry nor its texture.
    destroy(found->second);
    entries_.erase(found);
}

void TextureTable::releaseAll() {
    for (auto& [screenId, entry] : entries_) destroy(entry);
    entries_.clear();
}

}  // namespace Kestrova
