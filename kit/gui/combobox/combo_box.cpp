// A combo box as the application sets it: items, sorting, the selection, opening and
// closing, the drop-down's rows and scroll, size and font, and its report.
#include <Kestrova/Font.h>
#include <Kestrova/Log.h>
#include <Kestrova/Routines.h>

#include <algorithm>

#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "gui/combobox/combo_box_pimpl.h"
#include "gui/panel/panel_pimpl.h"

namespace Kestrova {

// The base widget is built first, then the combo part; measure needs both, so it comes last.
WidgetComboBox::WidgetComboBox(int id, const string& name, Panel* panel)
    : Widget(id, name, panel), comboPart(new (std::nothrow) PIMPL) {
    if (!comboPart) fatalError("Out of memory for WidgetComboBox allocation.");
    Widget::PIMPL& base = WidgetAccess::part(*this);
    base.type = WT_COMBOBOX;
    comboPart->measure(base);
}

// comboPart is a plain pointer owned by this object, so it must be deleted here.
WidgetComboBox::~WidgetComboBox() { delete comboPart; }

Widget* ComboBoxAccess::create(int id, const string& name, Panel* panel) {
    Widget* widget = new (std::nothrow) WidgetComboBox(id, name, panel);
    if (!widget) fatalError("Out of memory for Widget allocation.");
    return widget;
}

bool ComboBoxAccess::isOpenComboBox(const Widget& widget) {
    // The type is tested first because the cast is valid only for a combo box.
    return widget.getType() == WT_COMBOBOX && part(static_cast<const WidgetComboBox&>(widget)).dropDownOpen;
}

// Covers the box and its drop-down together, in absolute coordinates. A closed combo box holds no
// point, not even one on the box itself.
bool ComboBoxAccess::holdsPoint(const Widget& widget, float x, float y) {
    if (!isOpenComboBox(widget)) return false;
    Widget::PIMPL& base = WidgetAccess::part(widget);
    const SDL_FPoint point{x, y};
    const SDL_FRect box{static_cast<float>(base.absoluteX), static_cast<float>(base.absoluteY),
                        static_cast<float>(base.width), static_cast<float>(base.height)};
    if (SDL_PointInRectFloat(&point, &box)) return true;
    const SDL_Rect list = part(static_cast<const WidgetComboBox&>(widget)).dropDownRect(base);
    const SDL_FRect area{static_cast<float>(list.x), static_cast<float>(list.y), static_cast<float>(list.w),
                         static_cast<float>(list.h)};
    return SDL_PointInRectFloat(&point, &area);
}

int WidgetComboBox::addItem(const string& text) {
    const int position = comboPart->insertAt(WidgetAccess::part(*this), 0, text);
    // With sorting on, the item may land anywhere, so its position is returned. Otherwise it is
    // the last one and its index equals the new count.
    return comboPart->autoSort ? position : comboPart->count();
}

int WidgetComboBox::insertItem(int index, const string& text) {
    // Sorting decides the place, so the index is ignored, even one below 1 that would be refused
    // otherwise.
    if (comboPart->autoSort) return addItem(text);
    if (index < 1) return -511;
    return comboPart->insertAt(WidgetAccess::part(*this), index, text);
}

int WidgetComboBox::removeItem(int index) {
    PIMPL& p = *comboPart;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    if (index < 1 || index > p.count()) return -511;
    // Items are numbered from 1 for the application but stored from 0.
    p.items.erase(p.items.begin() + (index - 1));
    p.invalidateWraps();
    // The hovered index may now mean another item, so it is dropped.
    p.hoveredItem = -1;
    // Removing the selected item selects the one that moves into its place, or the new last one:
    // with 5 items and 5 selected, removing 5 selects 4. Removing the only item gives 0, no
    // selection. A selection further down shifts by one, so 4 becomes 3 when item 2 goes.
    if (base.value == index)
        base.value = std::min(index, p.count());
    else if (base.value > index)
        --base.value;
    // The shorter list may no longer reach the old scroll position.
    p.dropDownScrollClamp();
    return 0;
}

// The list is closed too, in keeping with open, which refuses an empty combo box.
int WidgetComboBox::clearItems() {
    PIMPL& p = *comboPart;
    p.items.clear();
    p.scrollItem = 0;
    p.closeList();
    WidgetAccess::part(*this).value = 0;
    p.invalidateWraps();
    return 0;
}

int WidgetComboBox::getItemCount() const { return comboPart->count(); }

int WidgetComboBox::getSelectedIndex() const { return WidgetAccess::part(*this).value; }

// An index of 0 or less clears the selection; one above the count is refused and changes nothing.
int WidgetComboBox::setSelectedIndex(int index) {
    if (index > comboPart->count()) return -511;
    WidgetAccess::part(*this).value = std::max(index, 0);
    comboPart->scrollIntoView(index);
    return 0;
}

int WidgetComboBox::setSelectedText(const string& text) {
    // The match is exact, and among equal texts the first one is selected.
    const auto found = std::find(comboPart->items.begin(), comboPart->items.end(), text);
    if (found == comboPart->items.end()) return -1791;
    return setSelectedIndex(static_cast<int>(found - comboPart->items.begin()) + 1);
}

// Returns the index with the text, or 0 and an emptied text when nothing is selected. The pointer
// may be null if only the index is wanted.
int WidgetComboBox::getSelectedText(string* text) const {
    const int index = getSelectedIndex();
    if (index < 1 || index > comboPart->count()) {
        if (text) text->clear();
        return 0;
    }
    if (text) *text = comboPart->items[static_cast<size_t>(index - 1)];
    return index;
}

int WidgetComboBox::setAutoSort(bool on) {
    PIMPL& p = *comboPart;
    // Setting the state it already has does nothing, and turning sorting off leaves the items in
    // their present order.
    if ((p.autoSort != 0) == on) return 0;
    p.autoSort = on ? 1 : 0;
    if (on && !p.items.empty()) {
        // The selection is an index, so it is carried across the sort by its text: with "pear" and
        // "apple" and 1 selected, "pear" moves to 2 and the selection follows. If the text occurs
        // twice, the first of them ends up selected.
        string selected;
        const bool hadSelection = getSelectedText(&selected) > 0;
        std::stable_sort(p.items.begin(), p.items.end());
        p.invalidateWraps();
        if (hadSelection) setSelectedText(selected);
    }
    return 0;
}

bool WidgetComboBox::isAutoSort() const { return comboPart->autoSort != 0; }

bool WidgetComboBox::isOpen() const { return comboPart->dropDownOpen != 0; }

int WidgetComboBox::open() {
    PIMPL& p = *comboPart;
    if (p.items.empty()) return -1791;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    // Keeps one list open per panel by closing the other combo boxes on it; those on other panels
    // are not looked at.
    if (base.panel)
        for (const auto& [id, child] : partOf<Panel::PIMPL>(*base.panel).widgets)
            if (child != this && ComboBoxAccess::isOpenComboBox(*child))
                ComboBoxAccess::part(static_cast<WidgetComboBox&>(*child)).closeList();
    p.dropDownOpen = 1;
    // Hovering starts on the selected item, which is also scrolled into view.
    p.hoveredItem = base.value;
    if (base.value > 0) p.scrollIntoView(base.value);
    return 0;
}

int WidgetComboBox::close() {
    comboPart->closeList();
    return 0;
}

int WidgetComboBox::setVisibleItems(int count) {
    PIMPL& p = *comboPart;
    if (count < 1) return -511;
    p.visibleItems = count;
    // A new row count changes how far the list can scroll, so the position is limited first and
    // the selection brought into view after.
    p.dropDownScrollClamp();
    if (p.hoveredItem > p.count()) p.hoveredItem = -1;
    p.scrollIntoView(getSelectedIndex());
    return 0;
}

bool WidgetComboBox::getVisibleItems(int* count) const {
    if (count) *count = comboPart->visibleItems;
    return true;
}

int WidgetComboBox::setScroll(int delta, bool* changed) {
    PIMPL& p = *comboPart;
    if (changed) *changed = false;
    if (delta == 0) return 0;
    const int before = p.scrollItem;
    p.scrollItem += delta;
    p.dropDownScrollClamp();
    // Compared after limiting, so changed stays false when the list was already at its end and
    // could not move.
    if (changed) *changed = p.scrollItem != before;
    return 0;
}

bool WidgetComboBox::getScroll(int* first) const {
    if (first) *first = comboPart->scrollItem;
    return true;
}

int WidgetComboBox::setTextAlign(eWidgetTextAlign align) {
    // The range test relies on the alignments being numbered in order from WTA_LEFT to WTA_RIGHT.
    if (align < WTA_LEFT || align > WTA_RIGHT) return -512;
    comboPart->textAlign = align;
    return 0;
}

eWidgetTextAlign WidgetComboBox::getTextAlign() const { return comboPart->textAlign; }

int WidgetComboBox::setSize(int width, int height) {
    Widget::PIMPL& base = WidgetAccess::part(*this);
    FontMgr* fonts = kitFontMgr();
    // The box is never lower than one line of text with its margins: a font height of 20 and
    // margins of 4 and 4 make 28, even if 10 is asked for. Without a font the height is used as
    // given.
    if (const Font* font = fonts ? fonts->get(base.drawingFont()) : nullptr)
        height = std::max(height, font->getHeight() + base.marginTop + base.marginBottom);
    const int result = Widget::setSize(width, height);
    if (result != 0) return result;
    // The order matters: the text box follows the new widget size, measure works from that, and
    // the wraps made for the old width are then dropped.
    base.textBoxFillsWidget();
    comboPart->measure(base);
    comboPart->invalidateWraps();
    return 0;
}

// Margins change the room for text just as a new size does, so the same steps follow once the base
// has accepted them.
bool WidgetComboBox::setMargin(int top, int right, int bottom, int left) {
    if (!Widget::setMargin(top, right, bottom, left)) return false;
    Widget::PIMPL& base = WidgetAccess::part(*this);
    base.textBoxFillsWidget();
    comboPart->measure(base);
    comboPart->invalidateWraps();
    return true;
}

int WidgetComboBox::setFont(int fontId, int state) {
    const int result = Widget::setFont(fontId, state);
    if (result != 0) return result;
    // A new font changes the text's measurements, so the earlier sizes and wraps no longer hold.
    // If the base refuses the font, they are kept.
    comboPart->measure(WidgetAccess::part(*this));
    comboPart->invalidateWraps();
    return 0;
}

// A disabled combo box must not leave its list hanging open.
void WidgetComboBox::onDisabled() { comboPart->closeList(); }

bool WidgetComboBox::info(int nested) {
    Log* log = defaultLog();
    if (!log) return true;
    const Widget::PIMPL& base = WidgetAccess::part(*this);
    const PIMPL& p = *comboPart;
    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, "- ComboBox id %#4x '%s':\n", base.id, base.name.c_str());
    // The indent covers the base widget's report too and must be matched by popIndent, or later
    // log lines would stay shifted.
    log->pushIndent(2);
    Widget::info(nested == 0 ? 1 : nested);
    log->msg(LL_INFO, "Items %d - Selected item %d - AutoSort %s - Open %s\n", p.count(), base.value,
             p.autoSort ? "true" : "false", p.dropDownOpen ? "true" : "false");
    log->popIndent();
    return true;
}

}  // namespace Kestrova
