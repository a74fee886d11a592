#pragma once
// What a combo box keeps behind its public shell: its items, the wrapped lines it draws them
// with, and the state of its drop-down list.
#include <Kestrova/WidgetComboBox.h>

#include <SDL3/SDL_rect.h>

#include "core/framework/pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

class Font;

// An item's text broken into lines at blanks, and the height of its row.
struct WrappedItem {
    vector<string> lines;
    int32_t height = 0;
};

// Breaks a text into lines no wider than `width` at its blanks; a word wider than that is cut
// between characters, each piece holding at least one.
vector<string> wrapText(const string& text, const Font* font, int width);

class WidgetComboBox::PIMPL : public PIMPL_B {
public:
    int count() const { return static_cast<int>(items.size()); }
    void measure(Widget::PIMPL& base);
    void invalidateWraps();
    // The wrapped items for the current font, width and line height, rebuilt when one changed.
    const vector<WrappedItem>& wraps(Widget::PIMPL& base);
    // The selected item's lines for the closed box.
    const vector<string>& shownLines(Widget::PIMPL& base);
    int rowHeight(Widget::PIMPL& base, int index);
    void dropDownScrollClamp();
    void scrollIntoView(int index);
    // The drop-down list on the screen: below the box, or above it when there is no room.
    SDL_Rect dropDownRect(Widget::PIMPL& base);
    // The 1-based item under a screen point of the open list, -1 for none.
    int itemAt(Widget::PIMPL& base, float x, float y);
    void closeList() {
        dropDownOpen = 0;
        hoveredItem = -1;
    }
    // Where a new item goes: sorted, or before `index` (appended when 0 or beyond).
    int insertAt(Widget::PIMPL& base, int index, const string& text);

    int32_t lineHeight = 0;
    int32_t visibleItems = 6;
    int32_t scrollItem = 0;
    int32_t hoveredItem = -1;
    eWidgetTextAlign textAlign = WTA_LEFT;
    uint8_t autoSort = 0;
    uint8_t dropDownOpen = 0;
    vector<string> items;
    vector<WrappedItem> itemWraps;
    vector<string> shownWrap;
    WrappedItem fallbackWrap;
    int32_t itemWrapFont = -1, itemWrapWidth = -1, itemWrapLineHeight = -1;
    int32_t shownWrapFont = -1, shownWrapWidth = -1, shownWrapSelected = -1;
};

// The door to combo boxes for the panel that builds them and routes the mouse to them.
struct ComboBoxAccess {
    static WidgetComboBox::PIMPL& part(const WidgetComboBox& box) { return *box.comboPart; }
    static Widget* create(int id, const string& name, Panel* panel);
    static bool isOpenComboBox(const Widget& widget);
    // An open combo box whose box or list holds the screen point.
    static bool holdsPoint(const Widget& widget, float x, float y);
};

}  // namespace Kestrova
