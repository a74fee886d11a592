#pragma once
// An image's drawing settings and those of its surface, taken before the image is drawn
// additively and put back exactly afterwards, also when the draw fails.
#include <SDL3/SDL_surface.h>

#include <cstdint>

namespace Kestrova {

class Image;

class ImageDrawState {
public:
    explicit ImageDrawState(Image& image);
    ~ImageDrawState();
    ImageDrawState(const ImageDrawState&) = delete;
    ImageDrawState& operator=(const ImageDrawState&) = delete;

private:
    Image& image;
    SDL_Surface* surface;
    // The image's own settings, including why it blends, so a later change of its alpha
    // behaves as it would have without the glow.
    uint8_t blendMode, blendControl, alphaMod, colorMod[3];
    SDL_BlendMode surfaceBlendMode = SDL_BLENDMODE_NONE;
    Uint8 surfaceAlphaMod = 255;
    Uint8 surfaceColorMod[3] = {255, 255, 255};
};

}  // namespace Kestrova
