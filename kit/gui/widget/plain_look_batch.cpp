/*
 * Collects plain widgets into a run and draws them together with few calls, grouped by colour.
 * Each widget passed to draw either joins the run as a pointer and a box, or forces a flush and is
 * rendered at once. A flush checks the boxes for overlap and picks between rendering one by one
 * and drawing together, then empties both lists, which run in parallel. The run holds plain
 * pointers, so its widgets must stay alive and unchanged until the flush, at the latest in the
 * destructor.
 */
#include "gui/widget/plain_look_batch.h"

#include <algorithm>
#include <numeric>

#include "core/main/kit_modules.h"
#include "gui/widget/draw_target.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// The shapes of one colour that go out in one call.
struct ColourRun {
    DrawColour colour;
    std::vector<RoundRect> shapes;
};

// Alpha counts too, so widgets with the same skin but different opacity end up in separate runs.
bool operator==(DrawColour a, DrawColour b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A linear search that keeps colours in the order they first appear.
void addShape(std::vector<ColourRun>& runs, DrawColour colour, const RoundRect& shape) {
    auto run = std::find_if(runs.begin(), runs.end(), [&](const ColourRun& r) { return r.colour == colour; });
    if (run == runs.end()) run = runs.insert(runs.end(), ColourRun{colour, {}});
    run->shapes.push_back(shape);
}

// The kinds that draw with the base look only.
bool hasBaseLook(eWidgetType type) { return type == WT_WIDGET || type == WT_LABEL || type == WT_BUTTON; }

}  // namespace

// Plain: a kind that draws with the base look, no text, and no picture the current state
// could draw instead of its fill.
bool PlainLookBatch::isPlain(const Widget& widget) const {
    const Widget::PIMPL& p = WidgetAccess::part(widget);
    if (!hasBaseLook(p.type) || !p.text.empty()) return false;
    const WidgetStateSkin& own = p.skins[static_cast<size_t>(p.state)];
    // A sprite or image id of 0 or less means none. With the background disabled there is no fill
    // to replace, so the ids do not matter.
    return (p.features & WF_BGDISABLE) || (own.sprite <= 0 && own.image <= 0);
}

void PlainLookBatch::draw(Widget& widget) {
    if (!isPlain(widget)) {
        // The widgets collected so far come earlier in the order and have to be on the target
        // before this one.
        flush();
        WidgetAccess::render(widget, target_, alphaLimit_);
        return;
    }
    const Widget::PIMPL& p = WidgetAccess::part(widget);
    // A widget that would not show stays out of the run, so its box cannot cause a false overlap.
    if (p.visibility == WV_HIDDEN || opacityWithin(p.currentAlpha, alphaLimit_) == 0) return;
    // Width and height may be negative: x 100 with width -30 gives left 70 and right 100.
    const int left = std::min(p.absoluteX, p.absoluteX + p.width), right = std::max(p.absoluteX, p.absoluteX + p.width);
    const int top = std::min(p.absoluteY, p.absoluteY + p.height), bottom = std::max(p.absoluteY, p.absoluteY + p.height);
    run_.push_back(&widget);
    boxes_.push_back(Box{left, top, right, bottom});
}

// Sorted by left edge, each box is compared only with those starting before its right edge; the
// first one beyond ends the inner loop, as all later ones start further right. Boxes that merely
// touch, 0 to 10 and 10 to 20, do not overlap.
bool PlainLookBatch::overlaps() const {
    std::vector<size_t> byLeft(boxes_.size());
    std::iota(byLeft.begin(), byLeft.end(), size_t{0});
    std::sort(byLeft.begin(), byLeft.end(), [&](size_t a, size_t b) { return boxes_[a].left < boxes_[b].left; });
    for (size_t i = 0; i < byLeft.size(); ++i) {
        const Box& a = boxes_[byLeft[i]];
        for (size_t j = i + 1; j < byLeft.size() && boxes_[byLeft[j]].left < a.right; ++j) {
            const Box& b = boxes_[byLeft[j]];
            if (b.top < a.bottom && a.top < b.bottom) return true;
        }
    }
    return false;
}

void PlainLookBatch::flush() {
    // A single widget gains nothing from grouping, and overlapping ones need their order kept.
    if (run_.size() == 1 || (run_.size() > 1 && overlaps())) {
        for (Widget* widget : run_) WidgetAccess::render(*widget, target_, alphaLimit_);
    } else if (!run_.empty()) {
        drawTogether();
    }
    run_.clear();
    boxes_.clear();
}

// What Widget::render draws for each widget of the run, fills first, then rings.
void PlainLookBatch::drawTogether() {
    if (!kitGFX()) return;
    std::vector<ColourRun> fills, rings;
    for (Widget* widget : run_) {
        Widget::PIMPL& p = WidgetAccess::part(*widget);
        const int opacity = opacityWithin(p.currentAlpha, alphaLimit_);
        const ResolvedSkin skin = p.skin(-1);
        const DrawColour border = Widget::PIMPL::borderColour(skin, opacity);
        const int ringCount = p.borderRings(skin);
        if (!(p.features & WF_BGDISABLE)) {
            RoundRect fill = p.fillShape(skin);
            // The outermost ring is the fill's own outline; opaque, it hides the fill's edge rows.
            fill.edgesCovered = ringCount > 0 && border.a == 255;
            addShape(fills, Widget::PIMPL::fillColour(skin, opacity), fill);
        }
        for (int i = 0; i < ringCount; ++i) addShape(rings, border, p.ringShape(skin, i));
    }
    // Fills go first so that each ring lies on top of its own widget's fill.
    const DrawTarget target = DrawTarget::resolve(target_);
    for (const ColourRun& run : fills) drawRectsFilledRound(target, run.colour, run.shapes.data(), run.shapes.size());
    for (const ColourRun& run : rings) drawRectsRound(target, run.colour, run.shapes.data(), run.shapes.size());
}

}  // namespace Kestrova
