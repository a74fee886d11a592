// A progress bar of unit cells: one cell per step of the range (at most one per pixel),
// filled up to the value.
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetSimple.h>

#include <algorithm>
#include <climits>

#include "core/main/kit_modules.h"
#include "gui/widget/draw_target.h"
#include "gui/widget/kind_report.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

// Caches the cell layout derived from the range, width and side margins. Whatever changes one of
// these must call recompute afterwards; a new value needs no call, since render works out the
// filled cells itself.
class WidgetProgress::KindPart : public CMemAllocator {
public:
    // One cell per step of the range, but never more than the bar has pixels: a range of
    // billions would otherwise draw billions of cells a frame.
    int cells = 0;
    // Fractional, so that the cells together span the whole inner width even when it does not
    // divide evenly.
    float cellWidth = 0.0f;

    // The span is taken in 64 bits because the distance between two ints can exceed an int. A
    // range of 0..9 on 100 free pixels gives 9 cells of about 11.1 pixels; 0..1000 gives 100 cells
    // of one pixel. An empty range, or margins that use up the width, gives 0 cells, which render
    // takes as nothing to draw.
    void recompute(const Widget::PIMPL& p) {
        const int64_t span = int64_t(p.maximum) - p.minimum;
        const int inner = p.width - p.marginLeft - p.marginRight;
        cells = span > 0 && inner > 0 ? static_cast<int>(std::min<int64_t>(span, inner)) : 0;
        cellWidth = cells > 0 ? static_cast<float>(inner) / static_cast<float>(cells) : 0.0f;
    }
};

namespace {

// The size of the pressed state's sprite frame, else of its image; false when it has neither.
bool filledCellSize(const Widget::PIMPL& p, int& width, int& height) {
    const WidgetStateSkin& pressed = p.skins[WS_PRESSED];
    SpriteMgr* sprites = kitSpriteMgr();
    // A sprite that is found settles the answer: if its frame size cannot be read, the image is
    // not tried as a fallback.
    if (const Sprite* sprite = pressed.sprite > 0 && sprites ? sprites->get(pressed.sprite) : nullptr)
        return sprite->getOffset(&width, &height);
    ImageMgr* images = kitImageMgr();
    if (Image* image = pressed.image > 0 && images ? images->get(pressed.image) : nullptr) {
        width = image->getWidth();
        height = image->getHeight();
        return true;
    }
    return false;
}

}  // namespace

WidgetProgress::WidgetProgress(int id, const string& name, Panel* panel)
    : Widget(id, name, panel), kindPart(new (std::nothrow) KindPart()) {
    if (!kindPart) fatalError("Out of memory for WidgetProgress allocation.");
    PIMPL& p = WidgetAccess::part(*this);
    p.type = WT_PROGRESS;
    p.minimum = 0;
    // The range counts steps, not values, so 0..9 stands for nine cells and value 0 leaves them
    // all empty.
    p.maximum = 9;
    p.value = 0;
}

WidgetProgress::~WidgetProgress() { delete kindPart; }

int WidgetProgress::setSize(int width, int height) {
    const int sized = Widget::setSize(width, height);
    // A refused size keeps the old layout.
    if (sized == 0) kindPart->recompute(WidgetAccess::part(*this));
    return sized;
}

bool WidgetProgress::setMargin(int top, int right, int bottom, int left) {
    Widget::setMargin(top, right, bottom, left);
    kindPart->recompute(WidgetAccess::part(*this));
    return true;
}

int WidgetProgress::getRange(int* minimum, int* maximum) const {
    WidgetAccess::part(*this).readRange(minimum, maximum);
    return 0;
}

int WidgetProgress::setRange(int minimum, int maximum) {
    // Equal bounds are accepted and leave a bar without cells.
    if (maximum < minimum) return -511;
    PIMPL& p = WidgetAccess::part(*this);
    p.minimum = minimum;
    p.maximum = maximum;
    // The old value is pulled into the new range, which keeps the filled share in render between
    // none and all cells.
    p.value = std::clamp(p.value, minimum, maximum);
    int cellWidth = 0, cellHeight = 0;
    if (filledCellSize(p, cellWidth, cellHeight)) {
        // With a skin that has a size of its own, the bar grows or shrinks to fit one frame per
        // step: a frame 16 wide, range 0..9 and side margins of 2 give 16 * 9 + 4 = 148. The sum
        // is made in 64 bits and capped, as a wide range would overflow an int.
        const int64_t width = int64_t(cellWidth) * (int64_t(maximum) - minimum) + p.marginLeft + p.marginRight;
        // The base version is called directly because the layout is recomputed just below in any
        // case, with or without a resize.
        Widget::setSize(static_cast<int>(std::min<int64_t>(width, INT_MAX)), cellHeight + p.marginTop + p.marginBottom);
    }
    kindPart->recompute(p);
    return 0;
}

int WidgetProgress::getValue() const { return WidgetAccess::part(*this).value; }

int WidgetProgress::setValue(int value) {
    PIMPL& p = WidgetAccess::part(*this);
    p.value = std::clamp(value, p.minimum, p.maximum);
    return 0;
}

int WidgetProgress::update(SDL_Event* event, int mouseFree) {
    const int result = Widget::update(event, mouseFree);
    PIMPL& p = WidgetAccess::part(*this);
    // A bar does not react to the pointer: its hovered and pressed skins stand for empty and
    // filled cells, so any state the base update set, other than deactivated, goes back to normal.
    if (p.state != WS_DEACTIVATED && p.state != WS_NORMAL) {
        p.state = WS_NORMAL;
        p.invalidateSkins();
    }
    return result;
}

int WidgetProgress::render(int target, int alphaLimit) {
    const int drawn = Widget::render(target, alphaLimit);
    if (drawn == -1) return drawn;
    PIMPL& p = WidgetAccess::part(*this);
    const float cellWidth = kindPart->cellWidth;
    const int cells = kindPart->cells;
    // Also guards the division below, since cells are only counted for a range wider than zero.
    if (cells <= 0) return drawn;
    // Rounds down, so a cell fills only once its whole share is reached: in 0..1000 with 100
    // cells, value 9 fills none and 50 fills 5. The 64-bit product keeps wide ranges from
    // overflowing.
    const int64_t filledCells = (int64_t(p.value) - p.minimum) * cells / (int64_t(p.maximum) - p.minimum);
    const bool disabled = p.state == WS_DEACTIVATED;
    // A deactivated bar still shows its value, with the deactivated skin for filled cells and the
    // action skin for empty ones.
    const int filled = disabled ? WS_DEACTIVATED : WS_PRESSED, empty = disabled ? WS_ACTION : WS_HOVERED;
    const int opacity = opacityWithin(p.currentAlpha, alphaLimit);
    GFX* gfx = kitGFX();
    const float top = static_cast<float>(p.absoluteY + p.marginTop);
    const float height = static_cast<float>(p.height - p.marginTop - p.marginBottom);
    for (int i = 0; i < cells; ++i) {
        const int s = i < filledCells ? filled : empty;
        // Each cell's start is computed from its index instead of adding up widths, so rounding
        // errors do not build up along the bar.
        const SDL_FRect cell{static_cast<float>(p.absoluteX + p.marginLeft) + static_cast<float>(i) * cellWidth, top,
                             cellWidth, height};
        // The flat rectangle is only the fallback for a skin whose background was not drawn;
        // without GFX the loop still goes on, as later cells may use the other skin.
        if (p.drawBackground(s, cell, opacity, target) || !gfx) continue;
        const ResolvedSkin& skin = p.skin(s);
        gfx->rectFilled(cell.x, cell.y, cell.x + cell.w, cell.y + cell.h, skin.background[0], skin.background[1],
                        skin.background[2], static_cast<uint8_t>(opacity), target);
    }
    return drawn;
}

bool WidgetProgress::info(int) {
    const PIMPL& p = WidgetAccess::part(*this);
    return reportKind(*this, "- Progress id %#4x '%s':\n", [&p](Log& log) {
        log.msg(LL_INFO, "Margins (top %d - right %d - bottom %d - left %d)\n", p.marginTop, p.marginRight,
                p.marginBottom, p.marginLeft);
        log.msg(LL_INFO, "Range %d..%d - Value %d\n", p.minimum, p.maximum, p.value);
    });
}

}  // namespace Kestrova
