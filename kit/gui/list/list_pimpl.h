#pragma once
// What a list keeps behind its public shell: its items, its selection and its view.
#include <Kestrova/WidgetList.h>

#include <SDL3/SDL_keyboard.h>

#include "core/framework/pimpl.h"
#include "gui/list/text_sequence.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

class WidgetList::PIMPL : public PIMPL_B {
public:
    int count() const { return static_cast<int>(items.size()); }
    bool isSelected(int index) const;
    // Item height and visible rows from the current font.
    void measure(Widget::PIMPL& base);
    void scrollClamp();
    // Brings an item out of view into the middle row.
    void scrollIntoView(int index);
    // The selection becomes exactly that item (none for 0 or less).
    void selectOnly(int index);
    // What a click on an item selects, with the modifiers held at that moment.
    void clickSelect(Widget::PIMPL& base, int index, SDL_Keymod modifiers);
    // Home, End, Up, Down and the page keys; false for other keys.
    bool selectByKey(Widget::PIMPL& base, SDL_Keycode key);
    // Moves the selection's indices at or after a new item's 1-based position down by one.
    void shiftForInsert(Widget::PIMPL& base, int position);
    // The new item's position: sorted, or before `index` (appended when 0 or beyond).
    int insertAt(Widget::PIMPL& base, int index, const string& text);

    int32_t itemHeight = 0;
    int32_t visibleItems = 0;
    int32_t scrollItem = 0;
    int32_t selectionSerial = 0;
    uint8_t autoSort = 0;
    uint8_t multiSelect = 0;
    uint8_t focused = 0;
    eWidgetTextAlign textAlign = WTA_LEFT;
    TextSequence items;
    vector<int> selectedSet{1};
    int32_t anchorItem = 1;
};

// The door to lists for the panel that builds them.
struct ListAccess {
    static WidgetList::PIMPL& part(const WidgetList& list) { return *list.listPart; }
    static Widget* create(int id, const string& name, Panel* panel);
};

}  // namespace Kestrova
