#pragma once
// The part of a textured rectangle that can be seen in a drawing area. A renderer that scales
// a rectangle far larger than its target may first build it whole; cutting it to the area keeps
// the cost of a draw bounded by the area, whatever the rectangle's size.
#include <SDL3/SDL_rect.h>

namespace Kestrova {

// The source rectangle `src` drawn into `dst`, turned by `angle` degrees clockwise about the
// centre of dst.
struct TexturedQuad {
    SDL_FRect src;
    SDL_FRect dst;
    double angle;
};

enum class QuadSight {
    WHOLE,  // nothing of the quad lies outside the area: it is left exactly as it was
    PART,   // src and dst now hold a smaller quad, at the same angle, covering all that is seen
    NONE,   // nothing of it can be seen
};

// Cuts `quad` to what can be seen of it in `area`.
QuadSight cutToVisible(TexturedQuad& quad, const SDL_Rect& area);

}  // namespace Kestrova
