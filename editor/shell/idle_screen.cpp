#include "shell/idle_screen.h"

#include <SDL3/SDL.h>

#include <algorithm>

namespace {

// Every pixel the picture covers is its own: no alpha, no key, full opacity, and a blend mode
// that lets an opaque pixel replace what is under it.
bool isOpaque(const Kestrova::Image& picture) {
    const SDL_Surface* surface = picture.getSurface();
    short keyR = -1, keyG = -1, keyB = -1;
    const SDL_BlendMode blend = picture.getBlendMode();
    return surface && !SDL_ISPIXELFORMAT_ALPHA(surface->format) && picture.getColorKey(keyR, keyG, keyB) == 0 &&
           keyR < 0 && picture.getAlphaMod() == 255 && (blend == SDL_BLENDMODE_NONE || blend == SDL_BLENDMODE_BLEND);
}

// Fills and clears land on the same output pixels only without a logical presentation, scale,
// viewport, clip, colour scale or texture target.
bool mapsOneToOne(SDL_Renderer* renderer, int outputWidth, int outputHeight) {
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    float scaleX = 0, scaleY = 0, colourScale = 0;
    SDL_Rect viewport{};
    return SDL_GetRenderLogicalPresentation(renderer, nullptr, nullptr, &mode) &&
           mode == SDL_LOGICAL_PRESENTATION_DISABLED && !SDL_GetRenderTarget(renderer) &&
           SDL_GetRenderScale(renderer, &scaleX, &scaleY) && scaleX == 1 && scaleY == 1 &&
           SDL_GetRenderColorScale(renderer, &colourScale) && colourScale == 1 &&
           SDL_GetRenderViewport(renderer, &viewport) && viewport.x == 0 && viewport.y == 0 &&
           viewport.w == outputWidth && viewport.h == outputHeight && !SDL_RenderClipEnabled(renderer);
}

// The white around `covered` on an output of the given size: four bands, some of them empty.
bool fillAround(SDL_Renderer* renderer, const SDL_Rect& covered, int outputWidth, int outputHeight) {
    const int right = covered.x + covered.w, bottom = covered.y + covered.h;
    const SDL_FRect bands[] = {
        {0, 0, float(outputWidth), float(covered.y)},
        {0, float(bottom), float(outputWidth), float(outputHeight - bottom)},
        {0, float(covered.y), float(covered.x), float(covered.h)},
        {float(right), float(covered.y), float(outputWidth - right), float(covered.h)},
    };
    SDL_FRect nonEmpty[4];
    int count = 0;
    for (const SDL_FRect& band : bands)
        if (band.w > 0 && band.h > 0) nonEmpty[count++] = band;
    SDL_BlendMode previous = SDL_BLENDMODE_NONE;
    if (!SDL_GetRenderDrawBlendMode(renderer, &previous) || !SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE))
        return false;
    const bool filled = SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255) &&
                        (count == 0 || SDL_RenderFillRects(renderer, nonEmpty, count));
    SDL_SetRenderDrawBlendMode(renderer, previous);
    return filled;
}

// Only the white around an opaque picture, where that lands where a clear would; else a clear.
bool whitenAround(const Kestrova::Image& picture, SDL_Renderer* renderer, const SDL_FRect& area) {
    int outputWidth = 0, outputHeight = 0;
    if (!isOpaque(picture) || !renderer || !SDL_GetCurrentRenderOutputSize(renderer, &outputWidth, &outputHeight) ||
        !mapsOneToOne(renderer, outputWidth, outputHeight))
        return false;
    const SDL_Rect pictureArea{int(area.x), int(area.y), int(area.w), int(area.h)};
    const SDL_Rect output{0, 0, outputWidth, outputHeight};
    SDL_Rect covered{};
    return SDL_GetRectIntersection(&pictureArea, &output, &covered) &&
           fillAround(renderer, covered, outputWidth, outputHeight);
}

}  // namespace

void drawIdleScreen(Kestrova::Screen& screen, Kestrova::Image* background) {
    if (!background) {
        screen.clear(255, 255, 255, 255);
        return;
    }
    const int width = background->getWidth(), height = background->getHeight();
    SDL_FRect area{static_cast<float>((screen.getWidth() - width) / 2),
                   static_cast<float>((screen.getHeight() - height) / 2), static_cast<float>(width),
                   static_cast<float>(height)};
    if (!whitenAround(*background, screen.getRenderer(), area)) screen.clear(255, 255, 255, 255);
    background->render(0, nullptr, &area);
}
