#pragma once
// A scrollable column of text items with a selected item and, optionally, several.
#include <Kestrova/WidgetTextEdit.h>

namespace Kestrova {

struct ListAccess;

// A list, created by its panel (Panel::createList). Items are addressed by 1-based index, 0
// meaning none; the selected index is the widget's value and the second word of its kit
// events. A click selects (with multi-selection, Shift extends from the anchor and Ctrl
// toggles); after a click the list takes Home, End, Up, Down, Page Up and Page Down; the wheel
// scrolls while the pointer is over it. A selection the user changes pushes kit event code 6
// and runs onSelectionChanged; programmatic changes are silent. A new list holds one item,
// "List_0x" and its id in hexadecimal, selected. Application thread only.
class KESTROVA_API WidgetList : public Widget {
public:
    // Sorted lists insert after every item that is not greater (byte order, the shorter text
    // first on a common prefix), so equal texts keep their order, and answer the new index;
    // unsorted lists append and answer the count. Selected indices at or after it move down.
    int addItem(const string& text);
    // Sorted lists: addItem. Inserts before `index` or appends beyond the count; the new
    // item's index, or -511 for an index below 1.
    int insertItem(int index, const string& text);
    // 0, or -511 outside 1..count. The removed item leaves the selection.
    int removeItem(int index);
    int clearItems();
    int clearSelection();
    int getItemCount() const;
    // Copies the item into `text` (when not null) and answers `index`; 0 and an empty text
    // for an index outside 1..count.
    int getItemText(int index, string* text) const;
    int getSelectedText(string* text) const;
    int getSelectedIndex() const;
    // Selects exactly that item and scrolls it into view (0 or less clears the selection).
    // 0, or -511 beyond the count. No event.
    int setSelectedIndex(int index);
    // Selects the first item equal to `text`; -1791 when there is none.
    int setSelectedText(const string& text);
    int getSelectedCount() const;
    // The selected indices, ascending, into `out` when not null; their number.
    int getSelectedItems(vector<int>* out) const;
    // Turning sorting on sorts the items and clears the selection. 0.
    int setAutoSort(bool on);
    bool isAutoSort() const;
    // Turning it off keeps only the selected index selected. 0.
    int setMultiSelect(bool on);
    bool isMultiSelect() const;
    // Scrolls by `delta` rows within the items; `changed` (when not null) tells whether the
    // view moved. 0.
    int setScroll(int delta, bool* changed);
    // The first shown row (0-based); true.
    bool getScroll(int* first) const;
    // The number of rows that fit; true.
    bool getVisibleItems(int* count) const;
    // Sizes the list to show `count` rows of its font: 0, -511 count below 1 or a font of no
    // height, -1791 no font, -510 a height beyond 32 bits, or the error of setSize.
    int setVisibleItems(int count);
    // -512 outside WTA_LEFT..WTA_RIGHT; 0.
    int setTextAlign(eWidgetTextAlign align);
    eWidgetTextAlign getTextAlign() const;

    int setSize(int width, int height) override;
    bool setMargin(int top, int right, int bottom, int left) override;
    int setFont(int fontId, int state) override;
    bool info(int nested) override;

    class PIMPL;

protected:
    friend struct ListAccess;
    WidgetList(int id, const string& name, Panel* panel);
    ~WidgetList() override;
    void onDisabled() override;
    int update(SDL_Event* event, int mouseFree) override;
    int render(int target, int alphaLimit) override;

private:
    PIMPL* listPart;
};

}  // namespace Kestrova
