#pragma once
// Every text of a panel measured against where it is drawn, with the kit's font metrics: a
// label covers no other widget of its panel and stays inside the panel, a caption fits its
// button or box, a number field shows its widest value whole and a box of lines shows every
// line. Shared by the tests of every panel with a fixed layout.
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_rect.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

namespace TextFitFaults {

using namespace Kestrova;

// A text's measured width ends with the spacing after its last letter, which may overlap.
constexpr int SPACING = 3;
// The least room between a label's text and the field beside it, so that the two do not touch.
constexpr int GAP = 3;
// A combo box keeps this much of its face for the arrow.
constexpr int COMBO_ARROW = 16;

inline int textWidth(Widget& widget, const Kestrova::string& text) {
    const Font* font = Main::instance().fontMgr().get(widget.getFont(WS_NORMAL));
    return font ? font->getWidth(text) : 0;
}
inline SDL_Rect rectOf(const Widget& widget) {
    return {widget.getX(), widget.getY(), widget.getWidth(), widget.getHeight()};
}
inline bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// What a number field shows for its bound, the field left as it was.
inline Kestrova::string shownFor(WidgetNumberEdit& field, float value) {
    const float kept = field.getValue();
    field.setValue(value);
    Kestrova::string text;
    field.getText(text);
    field.setValue(kept);
    return text;
}

// Every item of a combo box, the selection left as it was.
inline std::vector<Kestrova::string> itemsOf(WidgetComboBox& box) {
    const int kept = box.getSelectedIndex();
    std::vector<Kestrova::string> items;
    for (int index = 1; index <= box.getItemCount(); ++index) {
        box.setSelectedIndex(index);
        box.getSelectedText(&items.emplace_back());
    }
    box.setSelectedIndex(kept);
    return items;
}
inline std::vector<Kestrova::string> itemsOf(WidgetList& list) {
    std::vector<Kestrova::string> items;
    for (int index = 1; index <= list.getItemCount(); ++index) list.getItemText(index, &items.emplace_back());
    return items;
}
// The widest drawing of a text among the fonts of the states it is drawn in.
inline int widestOf(Widget& widget, const Kestrova::string& text, std::initializer_list<eWidgetState> states) {
    int widest = 0;
    for (const eWidgetState state : states) {
        const Font* font = Main::instance().fontMgr().get(widget.getFont(state));
        if (font) widest = std::max(widest, font->getWidth(text));
    }
    return widest;
}

// "#RRGGBB" or "#RRGGBBAA".
inline bool isColourText(const Kestrova::string& text) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Every fault of one panel, one line each.
inline std::vector<std::string> faultsOf(Panel& panel, int windowHeight) {
    std::vector<std::string> faults;
    vector<Panel::WidgetInfo> infos;
    panel.getWidgetInfoList(infos);
    const int panelWidth = panel.baseWidget().getWidth();
    const int panelTop = panel.baseWidget().getY();
    // Some panels carry a running number after their name.
    std::string where = panel.getName().c_str();
    while (!where.empty() && std::isdigit(static_cast<unsigned char>(where.back()))) where.pop_back();
    where += "/";
    for (const Panel::WidgetInfo& info : infos) {
        Widget* widget = panel.getWidgetByID(info.id);
        if (!widget) continue;
        const std::string name = where + info.name.c_str();
        const bool shown = widget->status() != GS_HIDDEN;
        if (shown && panelTop + widget->getY() + widget->getHeight() > windowHeight)
            faults.push_back(name + ": " +
                             std::to_string(std::max(windowHeight - panelTop - widget->getY(), 0)) + " of its " +
                             std::to_string(widget->getHeight()) + " pixels above the window's bottom edge");
        int top = 0, right = 0, bottom = 0, left = 0;
        widget->getMargin(&top, &right, &bottom, &left);
        const int inner = widget->getWidth() - left - right;
        Kestrova::string text;
        switch (info.type) {
        case WT_LABEL: {
            panel.getLabel(info.id)->getText(text);
            if (text.empty()) break;
            const SDL_Rect label = rectOf(*widget);
            if (textWidth(*widget, text) > widget->getWidth() || label.x + label.w > panelWidth)
                faults.push_back(name + ": \"" + text.c_str() + "\" runs out of its panel");
            // A hidden label is measured for the place it will take, but covers nothing yet.
            if (!shown) break;
            for (const Panel::WidgetInfo& other : infos) {
                Widget* neighbour = panel.getWidgetByID(other.id);
                if (!neighbour || neighbour == widget || neighbour->status() == GS_HIDDEN) continue;
                const SDL_Rect box = rectOf(*neighbour);
                // A frame across the label's whole width is a group's outline, whose title sits
                // on its edge; a frame beside it (a colour swatch) is a neighbour like any other.
                if (other.type == WT_FRAME && box.x <= label.x && label.x + label.w <= box.x + box.w) continue;
                if (contains(box, label)) continue;
                const int rowsShared = std::min(label.y + label.h, box.y + box.h) - std::max(label.y, box.y);
                if (rowsShared <= SPACING) continue;
                // Two texts side by side need a space's width between them to read as two.
                const int gap = std::max(box.x - (label.x + label.w), label.x - (box.x + box.w));
                if (gap >= (other.type == WT_LABEL ? SPACING : GAP)) continue;
                faults.push_back(name + ": \"" + text.c_str() + "\" " + (gap < -SPACING ? "lies under " : "touches ") +
                                 where + other.name.c_str() + " (" + std::to_string(gap) + ")");
            }
            break;
        }
        case WT_BUTTON:
            panel.getButton(info.id)->getText(text);
            if (textWidth(*widget, text) > inner)
                faults.push_back(name + ": \"" + text.c_str() + "\" is wider than its button");
            break;
        case WT_CHECKBOX: {
            // A check box's caption is drawn over the whole box: it shows whole inside the border.
            panel.getCheckBox(info.id)->getText(text);
            const int border = std::max(widget->getBorderWidth(WS_NORMAL), 0);
            if (textWidth(*widget, text) > widget->getWidth() - 2 * border)
                faults.push_back(name + ": \"" + text.c_str() + "\" is wider than its box");
            break;
        }
        case WT_NUMBEREDIT: {
            WidgetNumberEdit& field = *panel.getNumberEdit(info.id);
            float low = 0, high = 0;
            field.getRange(&low, &high);
            for (const float bound : {low, high}) {
                const Kestrova::string shownText = shownFor(field, bound);
                if (textWidth(*widget, shownText) > inner)
                    faults.push_back(name + ": \"" + shownText.c_str() + "\" is wider than its field");
            }
            break;
        }
        case WT_TEXTEDIT: {
            WidgetTextEdit& box = *panel.getTextEdit(info.id);
            if (!box.isMultiline()) {
                // A line of the user's own text scrolls; a colour is always shown whole.
                box.getText(text);
                if (isColourText(text) && textWidth(*widget, text) > inner)
                    faults.push_back(name + ": \"" + text.c_str() + "\" is wider than its field");
                break;
            }
            int visible = 0;
            if (!box.getVisibleItems(&visible)) break;
            if (box.getLineCount() > visible)
                faults.push_back(name + ": " + std::to_string(box.getLineCount()) + " lines, " +
                                 std::to_string(visible) + " shown");
            for (int line = 1; line <= box.getLineCount(); ++line)
                if (textWidth(*widget, box.getLine(line)) > inner)
                    faults.push_back(name + ": \"" + box.getLine(line).c_str() + "\" is wider than its box");
            break;
        }
        case WT_COMBOBOX:
            // The closed box shows its item beside the arrow; the open list is as wide as the box.
            for (const Kestrova::string& item : itemsOf(*panel.getComboBox(info.id)))
                if (widestOf(*widget, item, {WS_NORMAL, WS_HOVERED, WS_ACTION}) > inner - COMBO_ARROW)
                    faults.push_back(name + ": \"" + item.c_str() + "\" is wider than its box's face");
            break;
        case WT_LIST:
            // A selected row is written with the font of the action state.
            for (const Kestrova::string& item : itemsOf(*panel.getList(info.id)))
                if (widestOf(*widget, item, {WS_NORMAL, WS_ACTION}) > inner)
                    faults.push_back(name + ": \"" + item.c_str() + "\" is wider than its row");
            break;
        default: break;
        }
    }
    return faults;
}

}  // namespace TextFitFaults
