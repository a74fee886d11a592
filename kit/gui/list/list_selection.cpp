// A list's selection and view: the single and multiple selection that clicks and keys make,
// the index bookkeeping of inserted items, and scrolling.
#include <Kestrova/Font.h>

#include <algorithm>

#include "core/main/kit_modules.h"
#include "gui/list/list_pimpl.h"
#include "gui/list/sorted_items.h"

namespace Kestrova {

// The binary search needs selectedSet in ascending order, so whatever changes the set must keep it
// sorted.
bool WidgetList::PIMPL::isSelected(int index) const {
    return std::binary_search(selectedSet.begin(), selectedSet.end(), index);
}

// Only whole rows count: an inner height of 90 with a font 16 high gives 5. Without a usable font
// or inner height the result is 0 rows, which scrollClamp() and scrollIntoView() both handle. The
// scroll position itself is left alone.
void WidgetList::PIMPL::measure(Widget::PIMPL& base) {
    FontMgr* fonts = kitFontMgr();
    const Font* font = fonts ? fonts->get(base.drawingFont()) : nullptr;
    itemHeight = font ? std::max(font->getHeight(), 0) : 0;
    const int inner = base.height - base.marginTop - base.marginBottom;
    visibleItems = inner > 0 && itemHeight > 0 ? inner / itemHeight : 0;
}

// Keeps the last page full: 10 items with 4 visible rows allow a scroll of at most 6. When
// everything fits, or nothing is measured, the list stands at the top.
void WidgetList::PIMPL::scrollClamp() {
    if (visibleItems <= 0 || visibleItems >= count() || scrollItem < 0)
        scrollItem = 0;
    else
        scrollItem = std::min(scrollItem, count() - visibleItems);
}

void WidgetList::PIMPL::scrollIntoView(int index) {
    if (index <= 0 || visibleItems <= 0) return;
    if (scrollItem < index && index <= scrollItem + visibleItems) return;
    // With 20 items and 5 rows, item 12 gives a scroll of 9, so items 10 to 14 show and 12 is in
    // the middle. Near either end the clamp wins and the item sits off centre.
    if (visibleItems < count())
        scrollItem = std::clamp(index - (visibleItems / 2 + 1), 0, count() - visibleItems);
    else
        scrollItem = 0;
}

// Asking for the selection that already stands returns early and leaves selectionSerial alone, so
// update() sees no change to report.
void WidgetList::PIMPL::selectOnly(int index) {
    if (index > 0) {
        if (selectedSet.size() == 1 && selectedSet.front() == index && anchorItem == index) return;
        selectedSet.assign(1, index);
    } else {
        if (selectedSet.empty() && anchorItem == 0) return;
        selectedSet.clear();
    }
    anchorItem = index;
    ++selectionSerial;
}

void WidgetList::PIMPL::clickSelect(Widget::PIMPL& base, int index, SDL_Keymod modifiers) {
    base.value = index;
    if (multiSelect && (modifiers & SDL_KMOD_SHIFT)) {
        if (index <= 0) return;
        // The range runs from the anchor to the clicked item, and the anchor then moves to its
        // upper end. From anchor 3 a click on 6 selects 3 to 6; a further Shift click on 8 starts
        // at 6 and selects 6 to 8. Shift is tested first, so it wins over Ctrl.
        const int start = anchorItem > 0 ? anchorItem : index;
        const int low = std::min(start, index), high = std::max(start, index);
        vector<int> range;
        for (int i = low; i <= high; ++i) range.push_back(i);
        if (range != selectedSet || anchorItem != high) ++selectionSerial;
        selectedSet = std::move(range);
        anchorItem = high;
    } else if (multiSelect && (modifiers & SDL_KMOD_CTRL)) {
        // lower_bound serves both cases: it finds the index to remove, or the place where
        // inserting it keeps the set ascending.
        const auto found = std::lower_bound(selectedSet.begin(), selectedSet.end(), index);
        if (found != selectedSet.end() && *found == index)
            selectedSet.erase(found);
        else
            selectedSet.insert(found, index);
        anchorItem = index;
        ++selectionSerial;
        // If the click deselected the item, the lowest one still selected becomes current: Ctrl on
        // 5 in {2, 5} leaves value 2.
        if (!isSelected(index)) base.value = selectedSet.empty() ? 0 : selectedSet.front();
    } else {
        selectOnly(index);
    }
}

// Returns true for a navigation key even when the selection can't move, so that update() still
// marks the key as used by the list.
bool WidgetList::PIMPL::selectByKey(Widget::PIMPL& base, SDL_Keycode key) {
    if (key != SDLK_HOME && key != SDLK_END && key != SDLK_UP && key != SDLK_DOWN && key != SDLK_PAGEUP &&
        key != SDLK_PAGEDOWN)
        return false;
    if (items.empty()) {
        base.value = 0;
        selectOnly(0);
        return true;
    }
    const int selected = base.value;
    int target = 0;
    switch (key) {
        case SDLK_HOME: target = 1; break;
        case SDLK_END: target = count(); break;
        case SDLK_UP:
            if (selected < 2) return true;
            target = selected - 1;
            break;
        // With no current item, value is 0 and Down selects item 1, while Up leaves things as they
        // are.
        case SDLK_DOWN:
            if (selected >= count()) return true;
            target = selected + 1;
            break;
        case SDLK_PAGEUP:
            if (selected < 2 || visibleItems <= 0) return true;
            target = selected - visibleItems;
            break;
        default:
            if (selected >= count() || visibleItems <= 0) return true;
            target = selected + visibleItems;
            break;
    }
    // Page steps may overshoot: from item 8 of 10 with 5 rows, Page Down aims at 13 and lands on
    // 10.
    target = std::clamp(target, 1, count());
    base.value = target;
    selectOnly(target);
    return true;
}

// The same texts stay selected under new numbers, so selectionSerial isn't raised. Inserting at 2
// turns a current item 3 into 4.
void WidgetList::PIMPL::shiftForInsert(Widget::PIMPL& base, int position) {
    for (int& index : selectedSet)
        if (index >= position) ++index;
    if (anchorItem >= position) ++anchorItem;
    if (base.value >= position) ++base.value;
}

// The place is worked out 0-based and returned 1-based. The shift uses that 1-based position, the
// numbering of the selection.
int WidgetList::PIMPL::insertAt(Widget::PIMPL& base, int index, const string& text) {
    const size_t at = itemInsertPosition(items, autoSort, index, text);
    items.insert(at, text);
    const int position = static_cast<int>(at) + 1;
    shiftForInsert(base, position);
    measure(base);
    return position;
}

}  // namespace Kestrova
