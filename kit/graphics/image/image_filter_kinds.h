#pragma once
// The effects behind applyImageFilter, each on a surface whose format has 1 to 4 bytes
// per pixel and whose pixels are reachable.
#include <SDL3/SDL.h>

namespace Kestrova::ImageFilter {

void noise(SDL_Surface* surface, const SDL_PixelFormatDetails* details, int value);
void invert(SDL_Surface* surface, const SDL_PixelFormatDetails* details);
void grayscale(SDL_Surface* surface, const SDL_PixelFormatDetails* details);
void blackWhite(SDL_Surface* surface, const SDL_PixelFormatDetails* details);
int soften(SDL_Surface* surface, const SDL_PixelFormatDetails* details, int value);
int wave(SDL_Surface* surface, int value);
void pixelate(SDL_Surface* surface, const SDL_PixelFormatDetails* details, int value);
int gaussianBlur(SDL_Surface* surface, const SDL_PixelFormatDetails* details, int value);
int dilate(SDL_Surface* surface, const SDL_PixelFormatDetails* details, int value);

}  // namespace Kestrova::ImageFilter
