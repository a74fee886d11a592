// The size limit of an emitter's image and sprite visuals.
#include "particles/particle_visual_fit.h"

#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>

namespace Kestrova {

namespace {

// Decides whether a picture may serve as a particle's visual. An id of zero or less, an id that
// finds nothing and a picture without a surface are all refused. The limit is inclusive: 64 by 64
// passes, 65 by 10 does not.
constexpr int kVisualSizeLimit = 64;

}  // namespace

bool imageFitsParticleVisual(int imageId) {
    Image* image = imageId > 0 ? Main::instance().imageMgr().get(imageId) : nullptr;
    return image && image->getSurface() && image->getWidth() <= kVisualSizeLimit &&
           image->getHeight() <= kVisualSizeLimit;
}

bool spriteFitsParticleVisual(int spriteId, int anim) {
    Sprite* sprite = spriteId > 0 ? Main::instance().spriteMgr().get(spriteId) : nullptr;
    if (!sprite) return false;
    const int animations = sprite->getAnimCount();
    // With 3 animations, -1 to 2 pass; a sprite with none is refused even for -1.
    if (animations < 1 || anim < -1 || anim >= animations) return false;
    int w = 0, h = 0;
    if (!sprite->getOffset(&w, &h) || w > kVisualSizeLimit || h > kVisualSizeLimit) return false;
    Image* sheet = Main::instance().imageMgr().get(sprite->getImage());
    // Only the frame size is limited, so the sheet itself may be larger.
    return sheet && sheet->getSurface();
}

}  // namespace Kestrova
