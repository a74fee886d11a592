// A frame: an outline, a filled box, or a separator line once its thickness reaches its
// smaller side.
#include <Kestrova/GFX.h>
#include <Kestrova/WidgetSimple.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "gui/widget/draw_target.h"
#include "gui/widget/kind_report.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

WidgetFrame::WidgetFrame(int id, const string& name, Panel* panel) : Widget(id, name, panel) {
    PIMPL& p = WidgetAccess::part(*this);
    p.type = WT_FRAME;
    p.width = 80;
    p.height = 8;
    // The frame paints its own outline, box or line in render, using the skin's background colour
    // even for the outline.
    p.features |= WF_BGDISABLE;
}

bool WidgetFrame::isFilled() const { return WidgetAccess::part(*this).value != 0; }

int WidgetFrame::setFilled(bool filled) {
    // The base part's value serves as the fill flag, which isFilled and render read back as
    // nonzero.
    WidgetAccess::part(*this).value = filled ? 1 : 0;
    return 0;
}

int WidgetFrame::render(int target, int alphaLimit) {
    const int drawn = Widget::render(target, alphaLimit);
    if (drawn == -1) return drawn;
    PIMPL& p = WidgetAccess::part(*this);
    GFX* gfx = kitGFX();
    if (!gfx) return drawn;
    const ResolvedSkin skin = p.skin(-1);
    const uint8_t opacity = static_cast<uint8_t>(opacityWithin(p.currentAlpha, alphaLimit));
    // A theme's width may exceed the widget: a line no wider than its longer side.
    const int thickness = std::clamp(skin.borderWidth, 1, std::max({p.width, p.height, 1}));
    const float x = static_cast<float>(p.absoluteX), y = static_cast<float>(p.absoluteY);
    const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
    const uint8_t r = skin.background[0], g = skin.background[1], b = skin.background[2];
    // A square frame does not count as upright, so its separator is built from horizontal lines.
    const bool upright = p.width < p.height;

    // The smaller side decides: at the default 80 by 8, a border of 8 or more gives a separator
    // and a thinner one gives a box. The fill flag plays no part in a separator.
    if (thickness >= (upright ? p.width : p.height)) {
        for (int i = 0; i < thickness; ++i) {
            if (upright) {
                const float lineX = static_cast<float>(p.absoluteX + i + p.width / 2 - thickness / 2);
                gfx->lineV(lineX, y, y + h - 1.0f, r, g, b, opacity, target);
            } else {
                // Centres the stack of lines on the middle of the widget. With height 8, a
                // thickness of 8 covers offsets 0 to 7, while 12 covers -2 to 9 and so reaches two
                // pixels beyond either edge.
                const float lineY = static_cast<float>(p.absoluteY + i + p.height / 2 - thickness / 2);
                // The end coordinate is the last pixel drawn, hence the minus one: 80 pixels from
                // x = 10 run to 89.
                gfx->lineH(x, x + w - 1.0f, lineY, r, g, b, opacity, target);
            }
        }
    } else if (p.value != 0) {
        gfx->rectFilledRound(x, y, x + w, y + h, static_cast<float>(skin.borderCorner), r, g, b, opacity, target);
    } else {
        // A border alpha of 0 counts as not set and gives way to the widget's opacity.
        const uint8_t alpha = skin.border[3] != 0 ? skin.border[3] : opacity;
        gfx->rectRound(x, y, x + w, y + h, static_cast<float>(skin.borderCorner), r, g, b, alpha, target);
    }
    return drawn;
}

bool WidgetFrame::info(int) {
    const bool filled = isFilled();
    return reportKind(*this, "- Frame id %#4x '%s':\n",
                      [filled](Log& log) { log.msg(LL_INFO, "Render mode: %s\n", filled ? "filled" : "outline"); });
}

}  // namespace Kestrova
