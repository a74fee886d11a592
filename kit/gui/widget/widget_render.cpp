// Drawing a widget: its background (sprite, image or rounded fill), its text and its border.
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "gui/widget/draw_scopes.h"
#include "gui/widget/draw_target.h"
#include "gui/widget/text_at.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

// Draws the state's own picture and returns whether it did; on false, render() paints the rounded
// fill instead. A sprite id above 0 rules out the image: if its sprite or sheet cannot be found,
// the method gives up without trying own.image.
bool Widget::PIMPL::drawBackground(int s, const SDL_FRect& area, int opacity, int target) {
    const WidgetStateSkin& own = skins[static_cast<size_t>(s)];
    ImageMgr* images = kitImageMgr();
    if (own.sprite > 0) {
        SpriteMgr* sprites = kitSpriteMgr();
        Sprite* sprite = sprites ? sprites->get(own.sprite) : nullptr;
        Image* sheet = sprite && images ? images->get(sprite->getImage()) : nullptr;
        if (!sheet) return false;
        AlphaForDraw alpha(sheet, scaledAlpha(sheet->getAlphaMod(), opacity));
        // Animation and position are set on each draw because the sprite is looked up by id in the
        // manager, not held by this widget.
        sprite->selectAnimIndex(own.animation);
        sprite->setPosition(area.x, area.y, false);
        int frameWidth = 0, frameHeight = 0;
        // Each axis gets its own factor, so the picture is stretched and not kept in proportion: a
        // 100x100 frame in a 200x50 widget is drawn at 2.0 by 0.5. The checks above 0 keep the
        // divisions valid; without a usable frame size the sprite is drawn unscaled.
        if ((features & WF_BGFIT) && sprite->getOffset(&frameWidth, &frameHeight) && frameWidth > 0 && frameHeight > 0)
            sprite->renderEx(area.w / static_cast<float>(frameWidth), area.h / static_cast<float>(frameHeight), 0.0,
                             nullptr, SDL_FLIP_NONE, target);
        else
            sprite->render(target);
        return true;
    }
    Image* image = own.image > 0 && images ? images->get(own.image) : nullptr;
    if (!image) return false;
    AlphaForDraw alpha(image, scaledAlpha(image->getAlphaMod(), opacity));
    SDL_FRect destination = area;
    image->render(target, nullptr, &destination);
    return true;
}

void Widget::PIMPL::drawText(int opacity, int target) {
    if (text.empty()) return;
    FontMgr* fonts = kitFontMgr();
    Font* font = fonts ? fonts->get(drawingFont()) : nullptr;
    if (!font) return;
    ImageMgr* images = kitImageMgr();
    // The opacity goes in as it is, not scaled by the sheet's own alpha as in drawBackground().
    AlphaForDraw alpha(images ? images->get(font->getImage()) : nullptr, opacity);
    int drawnY = absoluteTextY;
    // The font's offset is added only to the drawn position; absoluteTextY stays the plain result
    // of the placement.
    if (textPositionY.anchor == Position::CENTER) drawnY += font->getVerticalAlignmentOffset();
    renderTextAt(*font, text, absoluteTextX, drawnY, false, 0, target);
}

// The shape holds edges, not sizes: a 100x30 widget at (10, 20) gives 10, 20, 110, 50.
RoundRect Widget::PIMPL::fillShape(const ResolvedSkin& look) const {
    const float left = static_cast<float>(absoluteX), top = static_cast<float>(absoluteY);
    return RoundRect{left, top, left + static_cast<float>(width), top + static_cast<float>(height),
                     static_cast<float>(look.borderCorner)};
}

// With a width of 50 on a 101x21 widget, (21 + 1) / 2 = 11 rings are drawn, which reach the middle
// row.
int Widget::PIMPL::borderRings(const ResolvedSkin& look) const {
    if (look.border[3] == 0 || look.borderWidth <= 0) return 0;
    // A theme's width may exceed the widget; rings past its middle would only draw over it.
    return std::min(look.borderWidth, (std::min(width, height) + 1) / 2);
}

// Ring 0 lies on the fill's edge and each further one a pixel inside it, all with the same radius:
// ring 2 of 10, 20, 110, 50 is 12, 22, 108, 48.
RoundRect Widget::PIMPL::ringShape(const ResolvedSkin& look, int ring) const {
    RoundRect shape = fillShape(look);
    const float inset = static_cast<float>(ring);
    shape.x1 += inset;
    shape.y1 += inset;
    shape.x2 -= inset;
    shape.y2 -= inset;
    return shape;
}

DrawColour Widget::PIMPL::fillColour(const ResolvedSkin& look, int opacity) {
    return DrawColour{look.background[0], look.background[1], look.background[2], static_cast<uint8_t>(opacity)};
}

// The lower alpha wins, they are not multiplied: a border alpha of 128 stays 128 at opacity 200
// and drops to 60 at opacity 60.
DrawColour Widget::PIMPL::borderColour(const ResolvedSkin& look, int opacity) {
    return DrawColour{look.border[0], look.border[1], look.border[2],
                      static_cast<uint8_t>(std::min<int>(look.border[3], opacity))};
}

int Widget::render(int target, int alphaLimit) {
    PIMPL& p = *pImpl;
    if (p.visibility == WV_HIDDEN) return -1;
    const int opacity = opacityWithin(p.currentAlpha, alphaLimit);
    if (opacity == 0) return -1;

    GFX* gfx = kitGFX();
    // This is a copy because skin() returns a reference into the cache, and drawText() goes
    // through skin() again before the border is drawn.
    const ResolvedSkin skin = p.skin(-1);
    const RoundRect area = p.fillShape(skin);

    const SDL_FRect box{static_cast<float>(p.absoluteX), static_cast<float>(p.absoluteY),
                        static_cast<float>(p.width), static_cast<float>(p.height)};
    if (!(p.features & WF_BGDISABLE) && !p.drawBackground(p.state, box, opacity, target) && gfx) {
        const DrawColour fill = PIMPL::fillColour(skin, opacity);
        gfx->rectFilledRound(area.x1, area.y1, area.x2, area.y2, area.radius, fill.r, fill.g, fill.b, fill.a, target);
    }

    p.drawText(opacity, target);

    // Pictures and text do not need GFX here, so its absence costs only fill and border and still
    // counts as drawn.
    if (!gfx) return 0;
    const DrawColour border = PIMPL::borderColour(skin, opacity);
    for (int i = 0, rings = p.borderRings(skin); i < rings; ++i) {
        const RoundRect ring = p.ringShape(skin, i);
        gfx->rectRound(ring.x1, ring.y1, ring.x2, ring.y2, ring.radius, border.r, border.g, border.b, border.a,
                       target);
    }
    return 0;
}

}  // namespace Kestrova
