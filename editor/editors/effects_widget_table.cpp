// Building the Effects tab's widgets from their table rows.
#include "editors/effects_widget_table.h"

#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetTextEdit.h>

#include "shell/placement.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Walks the rows in table order and passes each to the Builder method for its kind. Such a method
// creates the widget under the row's name and id, gives up quietly if the panel returns null, and
// otherwise styles, sizes and positions it. The order of rows matters because a title takes its
// position from the frame coordinates the Builder remembered last. The font is fetched once and
// shared by all rows.
constexpr uint8_t PANEL_GREY = 225;
constexpr uint8_t FRAME_GREY = 110;
constexpr uint8_t SWATCH_BORDER = 90;
constexpr int FIELD_HEIGHT = 19;
constexpr int TITLE_HEIGHT = 12;
constexpr int TITLE_INDENT = 12;
constexpr int TITLE_RISE = 4;
constexpr int TITLE_PADDING = 10;
constexpr int SWATCH_SIZE = 18;

struct Builder {
    Panel& panel;
    ResourceManager& resources;
    int font;
    // A title with no frame before it would use these zeros and land at (12, -4).
    int lastFrameX = 0, lastFrameY = 0;

    string tooltipOf(const EffectsWidgetRow& row, const char* fallback) const {
        // A null tooltip and an empty one both give the fallback.
        return row.tooltip && row.tooltip[0] ? row.tooltip : fallback;
    }

    void place(Widget& widget, const EffectsWidgetRow& row, const char* tooltipFallback) {
        // The size is applied only when both numbers are positive: a row of width 80 and height 0
        // keeps the widget's own size in both directions.
        if (row.width > 0 && row.height > 0) widget.setSize(row.width, row.height);
        widget.setTooltip(tooltipOf(row, tooltipFallback));
        widget.setPosition(absolute(static_cast<float>(row.x)), absolute(static_cast<float>(row.y)));
    }

    void label(const EffectsWidgetRow& row) {
        WidgetLabel* label = panel.createLabel(row.name, row.id);
        if (!label) return;
        // Without a usable font handle the widget keeps the font it was created with, here and in
        // the other methods.
        if (font > 0) label->setFont(font, -1);
        label->setBackgroundColor(PANEL_GREY, PANEL_GREY, PANEL_GREY, -1);
        label->setText(row.text, centre(0), centre(0));
        place(*label, row, row.text);
    }

    void number(const EffectsWidgetRow& row, bool fractions) {
        WidgetNumberEdit* field = panel.createNumberEdit(row.name, row.id);
        if (!field) return;
        if (font > 0) field->setFont(font, -1);
        field->setTextAlign(WTA_RIGHT);
        field->allowFloat(fractions);
        // Range and step go in before the value, so the initial value is set with the row's own
        // limits in force.
        field->setRange(row.minimum, row.maximum);
        field->setStep(row.step);
        field->setValue(row.initial);
        field->setFeatures(WF_LOSTFOCUS_EVENT, true);
        // Number fields are 19 high whatever height the row gives, which is why they are sized and
        // positioned here and not through place().
        field->setSize(row.width, FIELD_HEIGHT);
        field->setTooltip(tooltipOf(row, row.name));
        field->setPosition(absolute(static_cast<float>(row.x)), absolute(static_cast<float>(row.y)));
    }

    void combo(const EffectsWidgetRow& row) {
        WidgetComboBox* box = panel.createComboBox(row.name, row.id);
        if (!box) return;
        if (font > 0) box->setFont(font, -1);
        place(*box, row, row.name);
    }

    void check(const EffectsWidgetRow& row) {
        WidgetCheckBox* box = panel.createCheckBox(row.name, row.id);
        if (!box) return;
        if (font > 0) box->setFont(font, -1);
        box->setText(row.text, centre(0), centre(0));
        box->setChecked(row.initial != 0);
        place(*box, row, row.name);
    }

    void button(const EffectsWidgetRow& row) {
        WidgetButton* button = panel.createButton(row.name, row.id);
        if (!button) return;
        if (font > 0) button->setFont(font, -1);
        button->setText(row.text, centre(0), centre(0));
        place(*button, row, row.name);
    }

    void frame(const EffectsWidgetRow& row) {
        // Recorded before the frame is created, so the title that follows still lands in the right
        // place if the panel refuses the frame.
        lastFrameX = row.x;
        lastFrameY = row.y;
        WidgetFrame* frame = panel.createFrame(row.name, row.id);
        if (!frame) return;
        frame->setFilled(false);
        frame->setBackgroundColor(FRAME_GREY, FRAME_GREY, FRAME_GREY, -1);
        frame->setBorderColor(FRAME_GREY, FRAME_GREY, FRAME_GREY, 255, -1);
        frame->setBorderWidth(1, -1);
        place(*frame, row, row.name);
    }

    void title(const EffectsWidgetRow& row) {
        WidgetLabel* title = panel.createLabel(row.name, row.id);
        if (!title) return;
        if (font > 0) title->setFont(font, -1);
        title->setBackgroundColor(PANEL_GREY, PANEL_GREY, PANEL_GREY, -1);
        // The title needs its background drawn: the grey box spans from 4 above the frame's top
        // edge to 8 below it and hides the stretch of line behind the text.
        title->setFeatures(WF_BGDISABLE, false);
        title->setText(row.text, centre(0), centre(0));
        // The width is read after the font and text are set, so it is the width the label has with
        // its caption. A 60-wide label becomes 70, which leaves some space around the words.
        title->setSize(title->getWidth() + TITLE_PADDING, TITLE_HEIGHT);
        title->setTooltip(tooltipOf(row, row.text));
        // A frame at (10, 50) puts its title at (22, 46). The row's own x and y are not used.
        title->setPosition(absolute(static_cast<float>(lastFrameX + TITLE_INDENT)),
                           absolute(static_cast<float>(lastFrameY - TITLE_RISE)));
    }

    void icon(const EffectsWidgetRow& row) {
        WidgetImage* image = panel.createImage(row.name, row.id);
        if (!image) return;
        const int sprite = resources.getSpriteChild(row.spriteCode);
        // A non-zero result means the image did not take the sprite, so it is closed here to avoid
        // leaking the handle. After a zero result it must stay open, since the image is showing
        // it.
        if (sprite > 0 && image->setBackgroundSprite(sprite, -1, 0) != 0) Main::instance().spriteMgr().close(sprite);
        image->setFeatures(WF_EVENTS, true);
        place(*image, row, row.name);
    }

    void swatch(const EffectsWidgetRow& row) {
        WidgetFrame* frame = panel.createFrame(row.name, row.id);
        if (!frame) return;
        frame->setFilled(true);
        frame->setBackgroundColor(255, 255, 255, -1);
        frame->setBorderColor(SWATCH_BORDER, SWATCH_BORDER, SWATCH_BORDER, 255, -1);
        // The swatch has a fixed size, so the row's width and height are ignored. It starts out
        // white.
        frame->setSize(SWATCH_SIZE, SWATCH_SIZE);
        frame->setFeatures(WF_EVENTS, true);
        frame->setTooltip(tooltipOf(row, row.name));
        frame->setPosition(absolute(static_cast<float>(row.x)), absolute(static_cast<float>(row.y)));
    }
};

}  // namespace

void buildEffectsWidgets(Panel& panel, ResourceManager& resources, const EffectsWidgetRow* rows, int count) {
    Builder builder{panel, resources, resources.getResource(ResourceManager::kEditorFont)};
    for (int i = 0; i < count; ++i) {
        const EffectsWidgetRow& row = rows[i];
        switch (row.kind) {
        case EffectsWidgetKind::LABEL: builder.label(row); break;
        case EffectsWidgetKind::NUMBER: builder.number(row, false); break;
        case EffectsWidgetKind::FRACTION: builder.number(row, true); break;
        case EffectsWidgetKind::COMBO: builder.combo(row); break;
        case EffectsWidgetKind::CHECK: builder.check(row); break;
        case EffectsWidgetKind::BUTTON: builder.button(row); break;
        case EffectsWidgetKind::FRAME: builder.frame(row); break;
        case EffectsWidgetKind::TITLE: builder.title(row); break;
        case EffectsWidgetKind::ICON: builder.icon(row); break;
        case EffectsWidgetKind::SWATCH: builder.swatch(row); break;
        }
    }
}

void fillEffectsCombo(Panel& panel, int comboId, const char* const* entries, int count) {
    WidgetComboBox* box = panel.getComboBox(comboId);
    if (!box) return;
    box->clearItems();
    for (int i = 0; i < count; ++i) box->addItem(entries[i]);
    // Entries count from 1, so an empty list selects 0, meaning none. The caller must supply at
    // least `count` strings.
    box->setSelectedIndex(count > 0 ? 1 : 0);
}
