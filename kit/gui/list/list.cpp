// A list as the application sets it: items, sorting, the selection, scrolling, size and font,
// and its report.
#include <Kestrova/Font.h>
#include <Kestrova/Log.h>
#include <Kestrova/Routines.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "gui/list/list_pimpl.h"

namespace Kestrova {

// The part starts with item 1 selected and anchored, and value is set to match. The first text
// goes straight into items, because addItem() would run shiftForInsert() and move that selection
// from 1 to 2. Nothing is measured here, so visibleItems stays 0 until a later call measures.
WidgetList::WidgetList(int id, const string& name, Panel* panel)
    : Widget(id, name, panel), listPart(new (std::nothrow) PIMPL) {
    if (!listPart) fatalError("Out of memory for WidgetList allocation.");
    Widget::PIMPL& base = WidgetAccess::part(*this);
    base.type = WT_LIST;
    base.value = 1;
    base.textBoxFillsWidget();
    char text[32];
    std::snprintf(text, sizeof text, "List_0x%x", static_cast<unsigned>(id));
    listPart->items.insert(0, text);
}

WidgetList::~WidgetList() { delete listPart; }

Widget* ListAccess::create(int id, const string& name, Panel* panel) {
    Widget* widget = new (std::nothrow) WidgetList(id, name, panel);
    if (!widget) fatalError("Out of memory for Widget allocation.");
    return widget;
}

// Returns the new item's 1-based position in both modes: without sorting the item is appended, so
// its position equals the new count.
int WidgetList::addItem(const string& text) {
    const int position = listPart->insertAt(WidgetAccess::part(*this), 0, text);
    return listPart->autoSort ? position : listPart->count();
}

// With sorting on, the index is ignored, even one below 1, because the text decides the place.
// Otherwise an index beyond the end appends: index 10 in a list of three items returns 4.
int WidgetList::insertItem(int index, const string& text) {
    if (listPart->autoSort) return addItem(text);
    if (index < 1) return -511;
    return listPart->insertAt(WidgetAccess::part(*this), index, text);
}

// Item indices are 1-based, so whatever refers to an item after the removed one must move up by
// one. Removing item 2 while {2, 4} is selected and value is 4 leaves {3} selected and value 3. If
// the current item itself is removed, value becomes 0.
int WidgetList::removeItem(int index) {
    PIMPL& p = *listPart;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    if (index < 1 || index > p.count()) return -511;
    p.items.erase(static_cast<size_t>(index - 1));
    if (base.value == index)
        base.value = 0;
    else if (base.value > index)
        --base.value;
    // The copies tell whether the selection really changed; removing an item behind all selected
    // ones leaves selectionSerial as it was.
    const vector<int> setBefore = p.selectedSet;
    const int anchorBefore = p.anchorItem;
    std::erase(p.selectedSet, index);
    // The removed index has already been erased, so lowering the greater ones can't produce a
    // duplicate and the set stays ascending.
    for (int& selected : p.selectedSet)
        if (selected > index) --selected;
    if (p.anchorItem == index)
        p.anchorItem = p.selectedSet.empty() ? 0 : p.selectedSet.front();
    else if (p.anchorItem > index)
        --p.anchorItem;
    if (p.selectedSet != setBefore || p.anchorItem != anchorBefore) ++p.selectionSerial;
    p.measure(base);
    return 0;
}

int WidgetList::clearItems() {
    listPart->items.clear();
    clearSelection();
    listPart->measure(WidgetAccess::part(*this));
    return 0;
}

int WidgetList::clearSelection() {
    WidgetAccess::part(*this).value = 0;
    listPart->selectOnly(0);
    return 0;
}

int WidgetList::getItemCount() const { return listPart->count(); }

// An index out of range, including the 0 that stands for no selection, empties the text and
// returns 0. A null text is allowed and makes this a plain range check.
int WidgetList::getItemText(int index, string* text) const {
    if (index < 1 || index > listPart->count()) {
        if (text) text->clear();
        return 0;
    }
    if (text) *text = listPart->items[static_cast<size_t>(index - 1)];
    return index;
}

int WidgetList::getSelectedText(string* text) const { return getItemText(getSelectedIndex(), text); }

int WidgetList::getSelectedIndex() const { return WidgetAccess::part(*this).value; }

// An index of 0 or less clears the selection, one beyond the count is refused with nothing
// changed. Even with multiple selection on, the set shrinks to this one item. No selection event
// is pushed here; update() does that for the user's own changes.
int WidgetList::setSelectedIndex(int index) {
    PIMPL& p = *listPart;
    if (index > p.count()) return -511;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    base.value = std::max(index, 0);
    p.selectOnly(index);
    p.scrollIntoView(index);
    return 0;
}

// Takes the first exact match when texts repeat. The sequence counts from 0 and reports its size
// for no match, hence the comparison and the added 1.
int WidgetList::setSelectedText(const string& text) {
    const size_t found = listPart->items.find(text);
    if (found == listPart->items.size()) return -1791;
    return setSelectedIndex(static_cast<int>(found) + 1);
}

int WidgetList::getSelectedCount() const { return static_cast<int>(listPart->selectedSet.size()); }

// A null out is accepted and gives the count alone. The indices come out 1-based and ascending.
int WidgetList::getSelectedItems(vector<int>* out) const {
    if (out) *out = listPart->selectedSet;
    return getSelectedCount();
}

// Sorting moves texts to other indices, so the stored selection would point at different items and
// is dropped. Switching sorting off keeps the present order and the selection, and repeating the
// current setting does nothing.
int WidgetList::setAutoSort(bool on) {
    PIMPL& p = *listPart;
    if ((p.autoSort != 0) == on) return 0;
    p.autoSort = on ? 1 : 0;
    if (on && !p.items.empty()) {
        p.items.stableSort();
        clearSelection();
        p.scrollClamp();
    }
    return 0;
}

bool WidgetList::isAutoSort() const { return listPart->autoSort != 0; }

int WidgetList::setMultiSelect(bool on) {
    PIMPL& p = *listPart;
    p.multiSelect = on ? 1 : 0;
    // Leaving multiple selection keeps the current item alone, or nothing when value is 0.
    if (!on) p.selectOnly(getSelectedIndex());
    return 0;
}

bool WidgetList::isMultiSelect() const { return listPart->multiSelect != 0; }

// A positive delta moves towards the end of the list. The outcome is compared after clamping: with
// 10 items, 4 visible rows and a scroll of 5, a delta of 3 stops at 6 and reports a change, while
// one more step stays at 6 and reports none.
int WidgetList::setScroll(int delta, bool* changed) {
    PIMPL& p = *listPart;
    if (changed) *changed = false;
    if (delta == 0) return 0;
    const int before = p.scrollItem;
    p.scrollItem += delta;
    p.scrollClamp();
    if (changed) *changed = p.scrollItem != before;
    return 0;
}

bool WidgetList::getScroll(int* first) const {
    if (first) *first = listPart->scrollItem;
    return true;
}

// This is the number of whole rows that fit, which can exceed the number of items.
bool WidgetList::getVisibleItems(int* count) const {
    if (count) *count = listPart->visibleItems;
    return true;
}

// Turns a row count into a widget height: 5 rows of a font 16 high with margins of 4 above and
// below need 88. The sum is made in long long so that a huge count is caught by the INT_MAX test
// instead of overflowing.
int WidgetList::setVisibleItems(int count) {
    if (count < 1) return -511;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    FontMgr* fonts = kitFontMgr();
    const Font* font = fonts ? fonts->get(base.drawingFont()) : nullptr;
    if (!font) return -1791;
    if (font->getHeight() <= 0) return -511;
    const long long height =
        static_cast<long long>(count) * font->getHeight() + base.marginTop + base.marginBottom;
    if (height > INT_MAX) return -510;
    const int result = setSize(base.width, static_cast<int>(height));
    if (result != 0) return result;
    listPart->measure(base);
    // More rows may now fit than remain below the old scroll position, so it is clamped before the
    // current item is brought into view.
    listPart->scrollClamp();
    listPart->scrollIntoView(base.value);
    return 0;
}

int WidgetList::setTextAlign(eWidgetTextAlign align) {
    if (align < WTA_LEFT || align > WTA_RIGHT) return -512;
    listPart->textAlign = align;
    return 0;
}

eWidgetTextAlign WidgetList::getTextAlign() const { return listPart->textAlign; }

// The text position is set back to an absolute 0, 0 after the base has accepted the size. The
// measuring comes last because the number of visible rows depends on the new height.
int WidgetList::setSize(int width, int height) {
    const int result = Widget::setSize(width, height);
    if (result != 0) return result;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    base.textPositionX = Position{0.0f, Position::ABSOLUTE};
    base.textPositionY = Position{0.0f, Position::ABSOLUTE};
    base.textBoxFillsWidget();
    listPart->measure(base);
    return 0;
}

bool WidgetList::setMargin(int top, int right, int bottom, int left) {
    if (!Widget::setMargin(top, right, bottom, left)) return false;
    listPart->measure(WidgetAccess::part(*this));
    return true;
}

int WidgetList::setFont(int fontId, int state) {
    const int result = Widget::setFont(fontId, state);
    if (result != 0) return result;
    listPart->measure(WidgetAccess::part(*this));
    return 0;
}

// Without focus update() passes no keys to the selection; it takes another left press on the list
// to get it back.
void WidgetList::onDisabled() { listPart->focused = 0; }

bool WidgetList::info(int nested) {
    Log* log = defaultLog();
    if (!log) return true;
    const Widget::PIMPL& base = WidgetAccess::part(*this);
    const PIMPL& p = *listPart;
    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, "- List id %#4x '%s':\n", base.id, base.name.c_str());
    log->pushIndent(2);
    Widget::info(nested == 0 ? 1 : nested);
    log->msg(LL_INFO, "Margins (top %d - right %d - bottom %d - left %d)\n", base.marginTop, base.marginRight,
             base.marginBottom, base.marginLeft);
    log->msg(LL_INFO, "Items %d - Selected item %d - Selected count %d - Autosort %s - MultiSelect %s\n", p.count(),
             base.value, static_cast<int>(p.selectedSet.size()), p.autoSort ? "Yes" : "No",
             p.multiSelect ? "Yes" : "No");
    log->popIndent();
    return true;
}

}  // namespace Kestrova
