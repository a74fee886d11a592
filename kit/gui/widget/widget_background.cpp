// Images and sprite animations drawn instead of a state's background colour. Normal and
// pressed hand their image on to the states that follow from them (hovered and deactivated,
// action) as shared copies, which go when the source is replaced or cleared. A resource stays
// open while any state shows it: a state that lets go of one another state shows hands it on.
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>

#include "core/main/kit_modules.h"
#include "graphics/resource/shared_release.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

constexpr uint32_t kBackgroundBits = SO_BACKGROUND | SO_BORDER_COLOUR;

// The states that receive shared copies of state s's image.
vector<int> dependentsOf(int s) {
    vector<int> dependents;
    for (int d = 0; d < kWidgetStates; ++d)
        if (imageCopySourceOf(d) == s) dependents.push_back(d);
    return dependents;
}

void takeBackground(WidgetStateSkin& skin) {
    skin.mask |= kBackgroundBits;
    skin.border[3] = 0;
}

}  // namespace

bool Widget::PIMPL::handOver(int s, int32_t WidgetStateSkin::*resource, int32_t WidgetStateSkin::*owned) {
    WidgetStateSkin& own = skins[static_cast<size_t>(s)];
    for (int other = 0; other < kWidgetStates; ++other) {
        WidgetStateSkin& skin = skins[static_cast<size_t>(other)];
        if (other == s || skin.*resource != own.*resource) continue;
        skin.*owned = 1;
        return true;
    }
    return false;
}

// An owned resource the application closed meanwhile is already gone: only a release of one
// that still exists can fail. A picture children share (the same name loaded for several
// states or widgets) stays open for them and goes with the last one.
int Widget::PIMPL::releaseBackground(int s, int errorIfCloseFails) {
    WidgetStateSkin& own = skins[static_cast<size_t>(s)];
    if (own.image > 0 && own.imageOwned > 0 && !handOver(s, &WidgetStateSkin::image, &WidgetStateSkin::imageOwned)) {
        ImageMgr* images = kitImageMgr();
        if (images && images->get(own.image) && releaseSharedImage(own.image) < 0) return errorIfCloseFails;
    }
    if (own.sprite > 0 && own.spriteOwned > 0 &&
        !handOver(s, &WidgetStateSkin::sprite, &WidgetStateSkin::spriteOwned)) {
        SpriteMgr* sprites = kitSpriteMgr();
        if (sprites && sprites->get(own.sprite) && releaseSharedSprite(own.sprite) < 0) return errorIfCloseFails;
    }
    own.image = own.sprite = own.animation = -1;
    own.imageOwned = own.spriteOwned = -1;
    invalidateSkins();
    return 0;
}

void Widget::PIMPL::dropSharedCopies(int s) {
    const WidgetStateSkin& source = skins[static_cast<size_t>(s)];
    for (int d : dependentsOf(s)) {
        WidgetStateSkin& copy = skins[static_cast<size_t>(d)];
        const bool sharesImage = copy.imageOwned < 0 && copy.image > 0 && copy.image == source.image;
        const bool sharesSprite = copy.spriteOwned < 0 && copy.sprite > 0 && copy.sprite == source.sprite;
        if (!sharesImage && !sharesSprite) continue;
        if (sharesImage) copy.image = -1;
        if (sharesSprite) copy.sprite = copy.animation = -1;
        copy.mask &= ~kBackgroundBits;
    }
    invalidateSkins();
}

int Widget::setBackgroundImage(int imageId, int state) {
    PIMPL& p = *pImpl;
    if (!isState(state)) return -511;
    ImageMgr* images = kitImageMgr();
    Image* image = images ? images->get(imageId) : nullptr;
    if (!image) return -1791;
    p.dropSharedCopies(state);
    if (p.releaseBackground(state, -2046) != 0) return -2046;

    WidgetStateSkin& own = p.skins[static_cast<size_t>(state)];
    own.image = imageId;
    own.imageOwned = 1;
    takeBackground(own);
    for (int d : dependentsOf(state)) {
        WidgetStateSkin& copy = p.skins[static_cast<size_t>(d)];
        if (copy.image > 0 || copy.sprite > 0) continue;
        copy.image = imageId;
        copy.imageOwned = -1;
        takeBackground(copy);
    }
    if (!(p.features & WF_BGFIT)) {
        p.width = image->getWidth();
        p.height = image->getHeight();
        // A caption keeps its measured size, so that one placed centred stays centred on the
        // picture instead of starting at its corner.
        if (p.textFillsWidget()) {
            p.textWidth = p.width;
            p.textHeight = p.height;
        }
        p.placeAfterResize();
    }
    return 0;
}

int Widget::setBackgroundSprite(int spriteId, int state, int animation) {
    PIMPL& p = *pImpl;
    if (state != -1 && !isState(state)) return -511;
    SpriteMgr* sprites = kitSpriteMgr();
    ImageMgr* images = kitImageMgr();
    Sprite* sprite = sprites ? sprites->get(spriteId) : nullptr;
    if (!sprite) return -1791;
    if (!sprite->selectAnimIndex(animation)) return -510;
    if (!images || !images->get(sprite->getImage())) return -1789;

    if (state != -1) {
        p.dropSharedCopies(state);
        if (p.releaseBackground(state, -2045) != 0) return -2045;
        WidgetStateSkin& own = p.skins[static_cast<size_t>(state)];
        own.sprite = spriteId;
        own.animation = animation;
        own.spriteOwned = 1;
        takeBackground(own);
    } else {
        for (int s = 0; s < kWidgetStates; ++s)
            if (p.releaseBackground(s, -2045) != 0) return -2045;
        // A state whose animation cannot be selected is skipped; the next one tries the same index.
        int next = animation;
        for (int s = 0; s < kWidgetStates; ++s) {
            if (!sprite->selectAnimIndex(next)) continue;
            WidgetStateSkin& own = p.skins[static_cast<size_t>(s)];
            own.sprite = spriteId;
            own.animation = next++;
            own.spriteOwned = s == WS_NORMAL ? 1 : -1;
            takeBackground(own);
        }
    }
    int frameWidth = 0, frameHeight = 0;
    if (!(p.features & WF_BGFIT) && sprite->getOffset(&frameWidth, &frameHeight) && frameWidth > 0 &&
        frameHeight > 0) {
        p.width = frameWidth;
        p.height = frameHeight;
        p.placeAfterResize();
    }
    p.invalidateSkins();
    return 0;
}

int Widget::getBackgroundImage(int state) const {
    const int s = currentOr(state, pImpl->state);
    return isState(s) ? pImpl->skins[static_cast<size_t>(s)].image : -1;
}

int Widget::getBackgroundSprite(int state, int* animation) const {
    if (!isState(state)) return -511;
    const WidgetStateSkin& own = pImpl->skins[static_cast<size_t>(state)];
    if (animation) *animation = own.animation;
    return own.sprite;
}

int Widget::clearBackground(int state) {
    PIMPL& p = *pImpl;
    if (state != -1 && !isState(state)) return 0;
    if (state != -1) p.dropSharedCopies(state);
    for (int s = 0; s < kWidgetStates; ++s) {
        if (state != -1 && s != state) continue;
        if (p.releaseBackground(s, -2047) != 0) return -2047;
        p.skins[static_cast<size_t>(s)].mask &= ~kBackgroundBits;
    }
    p.invalidateSkins();
    return 0;
}

}  // namespace Kestrova
