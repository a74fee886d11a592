// The choice dialog: a panel built to measure for its rows, run through the tool box's modal
// message box, which adds the title bar and does the waiting.
#include "tabs/choice_box.h"

#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <algorithm>

#include "shell/placement.h"
#include "tabs/text_wrap.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr int kPanelWidth = 535;
// The panel's width less 18 pixels on either side: 535 - 36 = 499.
constexpr int kMessageWidth = 499;
// Row text starts at x 30 and so ends by 375, clear of the button, which is 122 wide and starts at
// 535 - 30 - 122 = 383.
constexpr int kRowTextWidth = 345;
constexpr int kFallbackLineHeight = 12;
// Labels count up from here. Row frames count up from 12560, so the two ranges stay apart for up
// to 240 rows.
constexpr int kFirstLabelId = 12800;
constexpr int kFirstRowId = 12560;
// Serves both as the Cancel button's id and as the answer when no dialog can be shown.
constexpr int kCancelId = MB_BUTTON_CANCEL;
constexpr uint32_t kCancelKey = 99;  // C

// Process-wide, so that every dialog's panel and widgets have names of their own.
int dialogCounter = 0;

// One item's wrapped text and its place in the panel, in pixels from the panel's top. It is worked
// out before any widget exists, because the panel's height depends on all rows.
struct Row {
    vector<string> titleLines, descriptionLines;
    int top = 0, height = 0;
};

string numbered(const char* stem, const string& n) { return string(stem) + n; }

// Creates the dialog's widgets in a panel that is already sized, at positions taken from the
// measured rows. Widgets that cannot be made are left out without stopping the rest.
class Builder {
public:
    Builder(Panel& panel, const string& n, int fontId, Font* font, int lineHeight)
        : panel(panel), n(n), fontId(fontId), font(font), lineHeight(lineHeight) {}

    // A label of the dialog's font on the panel colour, its text centred.
    WidgetLabel* label(const string& name, const string& text) {
        // The id is used up even when no label comes of it, so no two labels share one.
        WidgetLabel* made = panel.createLabel(name, nextLabelId++);
        if (!made) return nullptr;
        if (font) made->setFont(fontId, -1);
        made->setBackgroundColor(240, 240, 240, -1);
        made->setText(text, centre(0), centre(0));
        return made;
    }

    void message(const vector<string>& lines) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const string name = numbered("ChoiceBoxMessage", n) + "_" + std::to_string(i).c_str();
            if (WidgetLabel* line = label(name, lines[i]))
                line->setPosition(absolute(18), absolute(40 + static_cast<int>(i) * (lineHeight + 2)));
        }
    }

    // Lays out one item: the frame, the title across the frame's top edge, the description below
    // it and the button at the right. The button carries the item's id, which is what becomes the
    // dialog's answer.
    void row(size_t r, const Row& row, const ChoiceBoxItem& item) {
        const string suffix = n + "_" + std::to_string(r).c_str();
        const int step = lineHeight + 2;
        if (WidgetFrame* frame = panel.createFrame(numbered("ChoiceBoxRow", suffix), kFirstRowId + static_cast<int>(r))) {
            frame->setFilled(false);
            frame->setBorderWidth(1, -1);
            frame->setBorderColor(170, 170, 170, 255, -1);
            // The frame is 8 pixels shorter than its row, and rows are 4 apart, so 12 pixels lie
            // between two frames. That leaves room for the next title, which sticks out by half a
            // line.
            frame->setSize(kPanelWidth - 32, row.height - 8);
            frame->setPosition(absolute(16), absolute(row.top));
        }
        for (size_t i = 0; i < row.titleLines.size(); ++i) {
            const string name = numbered("ChoiceBoxTitle", suffix) + "_" + std::to_string(i).c_str();
            WidgetLabel* title = label(name, row.titleLines[i]);
            if (!title) continue;
            // Drawn over the frame's edge like a caption, so the label paints its own background.
            title->setFeatures(WF_BGDISABLE, false);
            const int textWidth = font ? font->getWidth(row.titleLines[i]) : 80;
            // The extra 10 pixels make the background interrupt the frame's edge a little beyond
            // the text on both sides.
            title->setSize(textWidth + 10, lineHeight);
            title->setPosition(absolute(30), absolute(row.top + static_cast<int>(i) * step - lineHeight / 2));
        }
        const int descriptionTop = row.top + static_cast<int>(row.titleLines.size()) * step;
        for (size_t i = 0; i < row.descriptionLines.size(); ++i) {
            const string name = numbered("ChoiceBoxDescription", suffix) + "_" + std::to_string(i).c_str();
            if (WidgetLabel* line = label(name, row.descriptionLines[i]))
                line->setPosition(absolute(30), absolute(descriptionTop + static_cast<int>(i) * step + 3));
        }
        if (WidgetButton* button = panel.createButton(numbered("ChoiceBoxButton", suffix), item.id)) {
            if (font) button->setFont(fontId, -1);
            button->setSize(122, 24);
            button->setText(item.buttonText, centre(0), centre(0));
            // Centred on the frame, not on the row, hence the -4: a row of 58 gives (58 - 24) / 2
            // - 4 = 13, which is also (50 - 24) / 2.
            button->setPosition(right(-30), absolute(row.top + (row.height - 24) / 2 - 4));
        }
    }

    void cancel(const string& text) {
        WidgetButton* button = panel.createButton(numbered("ChoiceBoxCancel", n), kCancelId);
        if (!button) return;
        if (font) button->setFont(fontId, -1);
        button->setSize(80, 22);
        button->setText(text, centre(0), centre(0));
        button->setKey(kCancelKey);
        button->setPosition(right(-16), bottom(-15));
    }

private:
    Panel& panel;
    // A reference, so the caller's string has to outlive the builder.
    const string& n;
    int fontId;
    Font* font;
    int lineHeight;
    int nextLabelId = kFirstLabelId;
};

}  // namespace

// Works in three stages: wrap the texts and measure the rows, build the panel to that size, then
// wait for an answer and close it.
int showChoiceBox(int fontId, const string& title, const string& message, const vector<ChoiceBoxItem>& items,
                  const string& cancelText) {
    // Leaves before the counter moves, so a call without items uses up no dialog number.
    if (items.empty()) return kCancelId;
    Main& kit = Main::instance();
    const string n = std::to_string(dialogCounter++).c_str();
    Font* font = fontId > 0 ? kit.fontMgr().get(fontId) : nullptr;
    // A font that reports no usable height is treated like a missing one here, so that lines do
    // not fall on top of each other.
    const int lineHeight = font && font->getHeight() >= 1 ? font->getHeight() : kFallbackLineHeight;
    const int step = lineHeight + 2;

    vector<string> messageLines;
    wrapText(font, message, kMessageWidth, messageLines);
    const int m = static_cast<int>(messageLines.size());
    vector<Row> rows(items.size());
    // Two message lines at a step of 14 put the first row at 54 + 28 = 82 and start the height at
    // 141. With or without a message, the height is 59 more than `top`, which is the space kept
    // below the rows for Cancel.
    int top = m == 0 ? 46 : 54 + m * step;
    int panelHeight = m == 0 ? 105 : step * m + 113;
    for (size_t r = 0; r < items.size(); ++r) {
        Row& row = rows[r];
        wrapText(font, items[r].title, kRowTextWidth, row.titleLines);
        wrapText(font, items[r].description, kRowTextWidth, row.descriptionLines);
        const int lines = static_cast<int>(row.titleLines.size() + row.descriptionLines.size());
        row.top = top;
        // 26 pixels of padding around the lines, but never below 58: two lines at a step of 14
        // need 54 and get 58, three get 68.
        row.height = std::max(58, lines * step + 26);
        top += row.height + 4;
        panelHeight += row.height + 4;
    }

    GUIMgr& gui = kit.guiMgr();
    const int panelId = gui.create(numbered("ChoiceBox", n), GUIMgr::KIND_PANEL);
    Panel* panel = panelId > 0 ? gui.getPanel(panelId) : nullptr;
    if (!panel) {
        // The id exists although the panel cannot be fetched, so it is closed before giving up.
        if (panelId > 0) gui.close(panelId);
        return kCancelId;
    }
    Widget& base = panel->baseWidget();
    base.setBorderCorner(4, -1);
    base.setBackgroundColor(240, 240, 240, -1);
    base.setBorderColor(116, 129, 147, 255, -1);
    base.setSize(kPanelWidth, panelHeight);
    base.setFeatures(WF_DRAGDROP, true);
    base.setPosition(centre(0), centre(0));
    panel->setPanelType(PT_MODAL, 0);

    Builder builder(*panel, n, fontId, font, lineHeight);
    builder.message(messageLines);
    for (size_t r = 0; r < items.size(); ++r) builder.row(r, rows[r], items[r]);
    builder.cancel(cancelText);

    // The message box gets no text and no buttons of its own, since the panel brings both. The
    // answer is the id of the button pressed.
    const int answer = kit.tool().messageBox(title, "", MB_BUTTON_NONE, MB_TYPE_NONE, 0, panelId, 0);
    gui.close(panelId);
    return answer;
}
