// The flow layout: shown children in creation order, one after the other along the main
// axis, placed across it by the alignment.
#include <Kestrova/GUI.h>

#include <algorithm>

#include "gui/panel/panel_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// 2^24 is 16777216, up to which a float holds every whole number exactly.
constexpr int64_t kLayoutReach = int64_t(1) << 24;

}  // namespace

// The flag keeps these setSize calls from counting as resizes by the application or asking for
// another layout pass.
void Panel::PIMPL::restoreStretched() {
    applyingLayout = 1;
    for (const auto& [id, size] : stretchedSizes)
        if (Widget* widget = child(id)) widget->setSize(size.first, size.second);
    stretchedSizes.clear();
    applyingLayout = 0;
}

void Panel::PIMPL::runLayout() {
    layoutDirty = 0;
    if (layout == PL_NONE) return;
    // Done before the children are measured, so the sums use their own sizes, and before the flag
    // is raised below, because restoreStretched clears it on its way out.
    if (align != LA_STRETCH) restoreStretched();
    applyingLayout = 1;
    vector<Widget*> flow;
    // Hidden children are left out altogether: they take neither space nor a gap.
    for (int id : creationOrder)
        if (Widget* widget = child(id); widget && widget->status() != GS_HIDDEN) flow.push_back(widget);
    // In 64 bits: stored spacing and padding may be as large as int holds.
    const int64_t roomWidth = int64_t(base->getWidth()) - paddingLeft - paddingRight;
    const int64_t roomHeight = int64_t(base->getHeight()) - paddingTop - paddingBottom;
    // With no room left inside the padding the children stay where they are. The flag must be
    // cleared on this way out too, or later changes would no longer mark the layout.
    if (flow.empty() || roomWidth < 1 || roomHeight < 1) {
        applyingLayout = 0;
        return;
    }

    const bool horizontal = layout == PL_HORIZONTAL;
    const int64_t mainRoom = horizontal ? roomWidth : roomHeight;
    const int crossRoom = static_cast<int>(horizontal ? roomHeight : roomWidth);
    const int crossStart = horizontal ? paddingTop : paddingLeft;
    int64_t mainAt = horizontal ? paddingLeft : paddingTop;
    const auto mainSize = [horizontal](const Widget* w) { return horizontal ? w->getWidth() : w->getHeight(); };
    const auto crossSize = [horizontal](const Widget* w) { return horizontal ? w->getHeight() : w->getWidth(); };

    int64_t sum = 0;
    for (const Widget* widget : flow) sum += mainSize(widget);
    const int64_t count = static_cast<int64_t>(flow.size());
    int64_t gap = spacing;
    // With room 200, three children of 40 and spacing 4, this is 200 - 120 - 8 = 72. Centred, the
    // children start at 36, 80 and 124 past the padding; at the end, the first starts at 72.
    // LJ_SPACE_BETWEEN ignores the spacing and uses a gap of 80 / 2 = 40, and a single child stays
    // at the start. Children too large for the room make the value negative, so centre and end
    // then begin before the padding.
    const int64_t freeSpace = mainRoom - sum - gap * (count - 1);
    if (justify == LJ_CENTER) mainAt += freeSpace / 2;
    else if (justify == LJ_END) mainAt += freeSpace;
    else if (justify == LJ_SPACE_BETWEEN && count >= 2)
        gap = std::max<int64_t>(0, (mainRoom - sum) / (count - 1));

    // Children pushed out of reach stay where placement can still add to their position.
    const auto placeable = [](int64_t at) {
        return static_cast<float>(std::clamp<int64_t>(at, -kLayoutReach, kLayoutReach));
    };
    for (Widget* widget : flow) {
        const int advance = mainSize(widget);
        int crossAt = crossStart;
        if (align == LA_CENTER) {
            // A child of 20 in a cross room of 50 moves in by 15; one of 80 sticks out by 15 on
            // both sides.
            crossAt = crossStart + (crossRoom - crossSize(widget)) / 2;
        } else if (align == LA_END) {
            crossAt = crossStart + crossRoom - crossSize(widget);
        } else if (align == LA_STRETCH) {
            // try_emplace keeps an existing entry, so a second pass does not record the stretched
            // size as the one to give back.
            stretchedSizes.try_emplace(widget->getID(), widget->getWidth(), widget->getHeight());
            if (horizontal)
                widget->setSize(widget->getWidth(), crossRoom);
            else
                widget->setSize(crossRoom, widget->getHeight());
        }
        const float atX = horizontal ? placeable(mainAt) : static_cast<float>(crossAt);
        const float atY = horizontal ? static_cast<float>(crossAt) : placeable(mainAt);
        widget->setPosition(Position{atX, Position::ABSOLUTE}, Position{atY, Position::ABSOLUTE});
        mainAt += advance + gap;
    }
    applyingLayout = 0;
}

int Panel::setLayout(ePanelLayout layout) {
    PIMPL& p = partOf<PIMPL>(*this);
    // The value 3 is refused with a code of its own, apart from values out of range.
    if (layout < PL_NONE || layout > 3) return -511;
    if (layout == 3) return -510;
    // Needed here because runLayout returns at once for PL_NONE, before it would restore the
    // sizes.
    if (layout == PL_NONE) p.restoreStretched();
    p.layout = layout;
    p.layoutDirty = 1;
    return 0;
}

int Panel::setLayoutAlign(eLayoutAlign align) {
    PIMPL& p = partOf<PIMPL>(*this);
    // Alignment, justification, padding and spacing can be set only once a layout is chosen, so
    // setLayout must come first.
    if (p.layout == PL_NONE) return -2047;
    if (align < LA_START || align > LA_STRETCH) return -511;
    if (align != LA_STRETCH) p.restoreStretched();
    p.align = align;
    p.layoutDirty = 1;
    return 0;
}

int Panel::setLayoutJustify(eLayoutJustify justify) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (p.layout == PL_NONE) return -2047;
    if (justify < LJ_START || justify > LJ_SPACE_BETWEEN) return -511;
    p.justify = justify;
    p.layoutDirty = 1;
    return 0;
}

int Panel::setLayoutPadding(int top, int right, int bottom, int left) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (p.layout == PL_NONE) return -2047;
    // Negative padding counts as 0.
    p.paddingTop = std::max(top, 0);
    p.paddingRight = std::max(right, 0);
    p.paddingBottom = std::max(bottom, 0);
    p.paddingLeft = std::max(left, 0);
    p.layoutDirty = 1;
    return 0;
}

int Panel::setLayoutSpacing(int spacing) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (p.layout == PL_NONE) return -2047;
    p.spacing = std::max(spacing, 0);
    p.layoutDirty = 1;
    return 0;
}

ePanelLayout Panel::getLayout() const { return partOf<PIMPL>(*this).layout; }

eLayoutAlign Panel::getLayoutAlign() const { return partOf<PIMPL>(*this).align; }

eLayoutJustify Panel::getLayoutJustify() const { return partOf<PIMPL>(*this).justify; }

int Panel::getLayoutSpacing() const { return partOf<PIMPL>(*this).spacing; }

// All four pointers are required; if one is null, nothing is written.
int Panel::getLayoutPadding(int* top, int* right, int* bottom, int* left) const {
    if (!top || !right || !bottom || !left) return -511;
    const PIMPL& p = partOf<PIMPL>(*this);
    *top = p.paddingTop;
    *right = p.paddingRight;
    *bottom = p.paddingBottom;
    *left = p.paddingLeft;
    return 0;
}

void Panel::invalidateLayout() {
    partOf<PIMPL>(*this).markLayoutDirty();
}

}  // namespace Kestrova
