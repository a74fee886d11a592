#pragma once
// What a widget changes for one draw and must give back afterwards: an image's alpha
// modulation and a screen's clip rectangle.
#include <Kestrova/Config.h>
#include <Kestrova/Image.h>

#include <SDL3/SDL_rect.h>

namespace Kestrova {

// Sets an image's alpha modulation for one draw and restores it afterwards.
class AlphaForDraw {
public:
    AlphaForDraw(Image* image, int alpha) : image(image), previous(image ? image->getAlphaMod() : 255) {
        if (image) image->setAlphaMod(alpha);
    }
    ~AlphaForDraw() {
        if (image) image->setAlphaMod(previous);
    }
    AlphaForDraw(const AlphaForDraw&) = delete;
    AlphaForDraw& operator=(const AlphaForDraw&) = delete;

private:
    Image* image;
    int previous;
};

// Cuts drawing on a screen to a rectangle, within the cut already in force (a panel cut to a
// view area), and gives the screen its previous clip back.
class ClipForDraw {
public:
    ClipForDraw(Screen& screen, SDL_Rect area) : screen(screen) {
        hadClip = screen.isClipRectEnabled() && screen.getClipRect(&saved);
        SDL_Rect cut = area;
        if (hadClip && !SDL_GetRectIntersection(&saved, &area, &cut)) cut = SDL_Rect{area.x, area.y, 0, 0};
        screen.setClipRect(&cut);
    }
    ~ClipForDraw() { screen.setClipRect(hadClip ? &saved : nullptr); }
    ClipForDraw(const ClipForDraw&) = delete;
    ClipForDraw& operator=(const ClipForDraw&) = delete;

private:
    Screen& screen;
    SDL_Rect saved{};
    bool hadClip = false;
};

}  // namespace Kestrova
