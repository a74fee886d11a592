// Drawing a widget: its background (sprite, image or rounded fill), its text and its border.
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "gui/widget/draw_scopes.h"
#include "gui/widget/draw_target.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

bool Widget::PIMPL::drawBackground(int s, const SDL_FRect& area, int opacity, int target) {
    const WidgetStateSkin& own = skins[static_cast<size_t>(s)];
    ImageMgr* images = kitImageMgr();
    if (own.sprite > 0) {
        SpriteMgr* sprites = kitSpriteMgr();
        Sprite* sprite = sprites ? sprites->get(own.sprite) : nullptr;
        Image* sheet = sprite && images ? images->get(sprite->getImage()) : nullptr;
        if (!sheet) return false;
        AlphaForDraw alpha(sheet, scaledAlpha(sheet->getAlphaMod(), opacity));
        sprite->selectAnimIndex(own.animation);
        sprite->setPosition(area.x, area.y, false);
        int frameWidth = 0, frameHeight = 0;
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
    AlphaForDraw alpha(images ? images->get(font->getImage()) : nullptr, opacity);
    int drawnY = absoluteTextY;
    if (textPositionY.anchor == Position::CENTER) drawnY += font->getVerticalAlignmentOffset();
    font->setPosition(Position{static_cast<float>(absoluteTextX), Position::ABSOLUTE},
                      Position{static_cast<float>(drawnY), Position::ABSOLUTE}, false);
    font->render(text, false, 0, target);
}

int Widget::render(int target, int alphaLimit) {
    PIMPL& p = *pImpl;
    if (p.visibility == WV_HIDDEN) return -1;
    const int opacity = opacityWithin(p.currentAlpha, alphaLimit);
    if (opacity == 0) return -1;

    GFX* gfx = kitGFX();
    const ResolvedSkin skin = p.skin(-1);
    const float x = static_cast<float>(p.absoluteX), y = static_cast<float>(p.absoluteY);
    const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);

    if (!(p.features & WF_BGDISABLE) && !p.drawBackground(p.state, SDL_FRect{x, y, w, h}, opacity, target) && gfx)
        gfx->rectFilledRound(x, y, x + w, y + h, static_cast<float>(skin.borderCorner), skin.background[0],
                             skin.background[1], skin.background[2], static_cast<uint8_t>(opacity), target);

    p.drawText(opacity, target);

    if (skin.border[3] != 0 && skin.borderWidth > 0 && gfx) {
        const uint8_t alpha = static_cast<uint8_t>(std::min<int>(skin.border[3], opacity));
        // A theme's width may exceed the widget; rings past its middle would only draw over it.
        const int rings = std::min(skin.borderWidth, (std::min(p.width, p.height) + 1) / 2);
        for (int i = 0; i < rings; ++i) {
            const float inset = static_cast<float>(i);
            gfx->rectRound(x + inset, y + inset, x + w - inset, y + h - inset,
                           static_cast<float>(skin.borderCorner), skin.border[0], skin.border[1], skin.border[2],
                           alpha, target);
        }
    }
    return 0;
}

}  // namespace Kestrova
