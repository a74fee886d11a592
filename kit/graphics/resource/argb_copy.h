#pragma once
// A 32-bit ARGB copy of a surface, in which SDL has turned a colour key into transparency,
// freed when it goes. Fonts and sprites look at their images' pixels through it.
#include <SDL3/SDL_surface.h>

#include <cstddef>

namespace Kestrova {

class ArgbCopy {
public:
    explicit ArgbCopy(SDL_Surface* source) : copy(source ? SDL_ConvertSurface(source, SDL_PIXELFORMAT_ARGB8888) : nullptr) {}
    ~ArgbCopy() { SDL_DestroySurface(copy); }
    ArgbCopy(const ArgbCopy&) = delete;
    ArgbCopy& operator=(const ArgbCopy&) = delete;

    // False when the conversion failed.
    explicit operator bool() const { return copy && copy->pixels; }
    SDL_Surface* surface() const { return copy; }
    int width() const { return copy->w; }
    int height() const { return copy->h; }
    Uint32& at(int x, int y) const {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + size_t(y) * size_t(copy->pitch))[x];
    }
    bool isClear(int x, int y) const { return (at(x, y) >> 24) == 0; }

private:
    SDL_Surface* copy;
};

}  // namespace Kestrova
