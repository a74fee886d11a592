#pragma once
// What an image keeps behind its public shell.
#include <Kestrova/Image.h>

#include "core/framework/pimpl.h"
#include "graphics/image/texture_table.h"

#include <cstdint>

namespace Kestrova {

inline constexpr uint32_t kImageTag = 0x10000000;
inline constexpr uint32_t kNotOwned = 0x10000000;
inline constexpr int32_t kImageVersion = 10;

// Bits of the blend control: why the image blends.
inline constexpr uint8_t kBlendExplicit = 1;
inline constexpr uint8_t kBlendAlphaMod = 2;
inline constexpr uint8_t kBlendColorKey = 4;

// Share states.
inline constexpr int32_t kUninitialized = -1;
inline constexpr int32_t kChild = 0;
inline constexpr int32_t kStandAlone = 1;

// The name prefix of images owned by `owner`; empty for images nobody owns.
const char* ownerPrefix(uint32_t owner);

class Image::PIMPL : public PIMPL_ResourceObject {
public:
    PIMPL(uint32_t objectId, const string& objectName) : PIMPL_ResourceObject(objectId, objectName) {}
    ~PIMPL() override;

    bool isRoot() const { return shareState >= kStandAlone; }
    void resetRenderCache();
    // Only a root holds textures; every image forgets the one it drew with last.
    void releaseTextures(uint32_t screenId);
    void releaseAllTextures();

    uint32_t owner = kNotOwned;
    // Its holder let go of it while children shared it: it goes with the last child.
    bool closesWithLastChild = false;
    SDL_Surface* surface = nullptr;  // owned by the root; children hold the root's pointer
    int32_t width = 0;
    int32_t height = 0;
    int32_t colorKey = -1;  // 0x00RRGGBB, -1 when there is none
    int32_t cachedTarget = -1;
    uint8_t alphaMod = 255;
    uint8_t blendMode = SDL_BLENDMODE_NONE;
    uint8_t colorMod[3] = {255, 255, 255};
    uint8_t blendControl = 0;
    SDL_Renderer* cachedRenderer = nullptr;
    TextureTable textures;
    TextureTable* tableInUse = &textures;  // a child draws through its root's table
    ScreenTexture* cachedEntry = nullptr;
};

inline Image::PIMPL& imagePart(const Image& image) { return partOf<Image::PIMPL>(image); }

}  // namespace Kestrova
