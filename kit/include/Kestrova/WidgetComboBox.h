#pragma once
// A closed box showing the selected item, which opens a drop-down list of items.
#include <Kestrova/WidgetTextEdit.h>

namespace Kestrova {

struct ComboBoxAccess;

// A combo box, created by its panel (Panel::createComboBox). Items are addressed by 1-based
// index, 0 meaning none; the selected index is the widget's value. Item texts are wrapped at
// blanks to the box's width, so a row may take several lines. A click on the box opens the
// list below it, or above it when the screen has no room below; a click on an item, or
// Return, Space or keypad Enter on the hovered item, picks it, closes the list, and pushes
// kit event code 6 and runs onSelectionChanged when the selection changed. Escape or a click
// outside closes the list; opening one combo box closes the others of its panel. While open,
// the panel hands it the mouse events over its box and list before any other child and draws
// it above them. Programmatic changes are silent. Application thread only.
class KESTROVA_API WidgetComboBox : public Widget {
public:
    // Sorted boxes insert after every item that is not greater (byte order) and answer the
    // new index; unsorted boxes append and answer the count. The first item becomes selected.
    int addItem(const string& text);
    // Sorted boxes: addItem. Inserts before `index` or appends beyond the count; the new
    // item's index, or -511 for an index below 1.
    int insertItem(int index, const string& text);
    // -511 outside 1..count. Removing the selected item selects the one that took its place,
    // or the new last item, or none when no item is left. 0.
    int removeItem(int index);
    // Empties and closes the box; 0.
    int clearItems();
    int getItemCount() const;
    int getSelectedIndex() const;
    // 0 or less selects none; -511 beyond the count. 0. No event.
    int setSelectedIndex(int index);
    // Selects the first item equal to `text`; -1791 when there is none.
    int setSelectedText(const string& text);
    // Copies the selected item into `text` (when not null) and answers its index; 0 and an
    // empty text when none is selected.
    int getSelectedText(string* text) const;
    // Turning sorting on sorts the items and keeps the same text selected. 0.
    int setAutoSort(bool on);
    bool isAutoSort() const;
    bool isOpen() const;
    // Opens the list (closing the other combo boxes of the panel): 0, or -1791 without items.
    int open();
    int close();
    // The most rows the list shows: 0, or -511 below 1.
    int setVisibleItems(int count);
    bool getVisibleItems(int* count) const;
    // Scrolls the list by `delta` rows; `changed` (when not null) tells whether it moved. 0.
    int setScroll(int delta, bool* changed);
    bool getScroll(int* first) const;
    // -512 outside WTA_LEFT..WTA_RIGHT; 0.
    int setTextAlign(eWidgetTextAlign align);
    eWidgetTextAlign getTextAlign() const;

    int setSize(int width, int height) override;
    bool setMargin(int top, int right, int bottom, int left) override;
    int setFont(int fontId, int state) override;
    bool info(int nested) override;

    class PIMPL;

protected:
    friend struct ComboBoxAccess;
    WidgetComboBox(int id, const string& name, Panel* panel);
    ~WidgetComboBox() override;
    void onDisabled() override;
    int update(SDL_Event* event, int mouseFree) override;
    int render(int target, int alphaLimit) override;

private:
    PIMPL* comboPart;
};

}  // namespace Kestrova
