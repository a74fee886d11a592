// Drawing a widget: its background (sprite, image or rounded fill), its text and its border.
#include <Kestrova/Font.h>
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>

#include <algorithm>

#include "graphics/resource/kit_modules.h"
#include "gui/widget/draw_scopes.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

int scaled(int alpha, int opacity) { return alpha * opacity / 255; }

}  // namespace

int Widget::render(int target, int alphaLimit) {
    PIMPL& p = *pImpl;
    if (p.visibility == WV_HIDDEN) return -1;
    int opacity = p.currentAlpha;
    if (alphaLimit >= 0) opacity = std::min(opacity, std::min(alphaLimit, 255));
    if (opacity == 0) return -1;

    GFX* gfx = kitGFX();
    ImageMgr* images = kitImageMgr();
    const ResolvedSkin skin = p.skin(-1);
    const float x = static_cast<float>(p.absoluteX), y = static_cast<float>(p.absoluteY);
    const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);

    if (!(p.features & WF_BGDISABLE)) {
        const WidgetStateSkin& own = p.skins[static_cast<size_t>(p.state)];
        bool drawn = false;
        if (own.sprite > 0) {
            SpriteMgr* sprites = kitSpriteMgr();
            Sprite* sprite = sprites ? sprites->get(own.sprite) : nullptr;
            Image* sheet = sprite && images ? images->get(sprite->getImage()) : nullptr;
            if (sheet) {
                AlphaForDraw alpha(sheet, scaled(sheet->getAlphaMod(), opacity));
                sprite->selectAnimIndex(own.animation);
                sprite->setPosition(x, y, false);
                int frameWidth = 0, frameHeight = 0;
                if ((p.features & WF_BGFIT) && sprite->getOffset(&frameWidth, &frameHeight) && frameWidth > 0 &&
                    frameHeight > 0)
                    sprite->renderEx(w / static_cast<float>(frameWidth), h / static_cast<float>(frameHeight), 0.0,
                                     nullptr, SDL_FLIP_NONE, target);
                else
                    sprite->render(target);
                drawn = true;
            }
        } else if (own.image > 0) {
            if (Image* image = images ? images->get(own.image) : nullptr) {
                AlphaForDraw alpha(image, scaled(image->getAlphaMod(), opacity));
                SDL_FRect destination{x, y, w, h};
                image->render(target, nullptr, &destination);
                drawn = true;
            }
        }
        if (!drawn && gfx)
            gfx->rectFilledRound(x, y, x + w, y + h, static_cast<float>(skin.borderCorner), skin.background[0],
                                 skin.background[1], skin.background[2], static_cast<uint8_t>(opacity), target);
    }

    if (!p.text.empty()) {
        FontMgr* fonts = kitFontMgr();
        if (Font* font = fonts ? fonts->get(p.drawingFont()) : nullptr) {
            AlphaForDraw alpha(images ? images->get(font->getImage()) : nullptr, opacity);
            int textY = p.absoluteTextY;
            if (p.textPositionY.anchor == Position::CENTER) textY += font->getVerticalAlignmentOffset();
            font->setPosition(Position{static_cast<float>(p.absoluteTextX), Position::ABSOLUTE},
                              Position{static_cast<float>(textY), Position::ABSOLUTE}, false);
            font->render(p.text, false, 0, target);
        }
    }

    if (skin.border[3] != 0 && skin.borderWidth > 0 && gfx) {
        const uint8_t alpha = static_cast<uint8_t>(std::min<int>(skin.border[3], opacity));
        for (int i = 0; i < skin.borderWidth; ++i) {
            const float inset = static_cast<float>(i);
            gfx->rectRound(x + inset, y + inset, x + w - inset, y + h - inset,
                           static_cast<float>(skin.borderCorner), skin.border[0], skin.border[1], skin.border[2],
                           alpha, target);
        }
    }
    return 0;
}

}  // namespace Kestrova
