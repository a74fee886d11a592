/*
 * Turns pictures clockwise in quarter steps, one function moving pixels and the other working out
 * where a rectangle lands. They share no state, but follow the same convention: y grows downward
 * and an odd count swaps width and height. Both switch on the count as given, so it must already
 * be 0 to 3.
 */
#include "graphics/image/quarter_turn.h"

#include <cstdint>

namespace Kestrova {

SDL_Surface* quarterTurnedCopy(SDL_Surface* source, const SDL_Rect& from, SDL_FlipMode flip, int quarters) {
    // In one known layout: SDL turns colour-keyed pixels of the source into transparent ones.
    SDL_Surface* upright = SDL_ConvertSurface(source, SDL_PIXELFORMAT_ARGB8888);
    if (!upright) return nullptr;
    const bool sideways = quarters % 2 != 0;
    SDL_Surface* turned = SDL_CreateSurface(sideways ? from.h : from.w, sideways ? from.w : from.h,
                                            SDL_PIXELFORMAT_ARGB8888);
    if (!turned) {
        SDL_DestroySurface(upright);
        return nullptr;
    }
    const int w = from.w, h = from.h;
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes and from.x counts pixels, hence the cast between the two steps.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(upright->pixels) +
                                                            size_t(from.y + y) * size_t(upright->pitch)) +
                          from.x;
        for (int x = 0; x < w; ++x) {
            // Mirrored first, as SDL mirrors before it turns.
            const int mx = (flip & SDL_FLIP_HORIZONTAL) ? w - 1 - x : x;
            const int my = (flip & SDL_FLIP_VERTICAL) ? h - 1 - y : y;
            int tx = mx, ty = my;
            // For a 4x2 part turned once, the top left pixel (0,0) goes to (1,0), the top right of
            // the 2x4 result; with three turns it goes to (0,3), the bottom left.
            switch (quarters) {
                case 1: tx = h - 1 - my, ty = mx; break;
                case 2: tx = w - 1 - mx, ty = h - 1 - my; break;
                case 3: tx = my, ty = w - 1 - mx; break;
                default: break;
            }
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(turned->pixels) +
                                                    size_t(ty) * size_t(turned->pitch));
            out[tx] = row[x];
        }
    }
    SDL_DestroySurface(upright);
    return turned;
}

SDL_FRect quarterTurnedBox(const SDL_FRect& box, SDL_FPoint pivot, int quarters) {
    // The box's centre goes round the pivot; the box turns about its centre.
    const float dx = box.x + box.w / 2.0f - pivot.x, dy = box.y + box.h / 2.0f - pivot.y;
    float cx = dx, cy = dy;
    switch (quarters) {
        case 1: cx = -dy, cy = dx; break;
        case 2: cx = -dx, cy = -dy; break;
        case 3: cx = dy, cy = -dx; break;
        default: break;
    }
    const bool sideways = quarters % 2 != 0;
    const float w = sideways ? box.h : box.w, h = sideways ? box.w : box.h;
    // A 4x2 box at the origin, turned once about the origin, has its centre go from (2,1) to
    // (-1,2), giving a 2x4 box at (-2,0).
    return SDL_FRect{pivot.x + cx - w / 2.0f, pivot.y + cy - h / 2.0f, w, h};
}

}  // namespace Kestrova
