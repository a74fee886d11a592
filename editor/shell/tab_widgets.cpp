// Every tab's two pieces: its check box in the Menu panel and its panel along the left edge
// with the widgets all tabs share.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include "shell/placement.h"
#include "shell/resource_manager.h"
#include "tabs/panel_widgets.h"

using namespace Kestrova;
using namespace Placement;

namespace {

// Shared by the panel and its labels, so that a label's background does not stand out against the
// panel.
constexpr uint8_t GREY = 225;
// Distance between the positions of neighbouring check boxes in the Menu panel.
constexpr float TAB_STEP = 80;

struct TabTooltip {
    const char* tab;
    const char* tooltip;
};

// Rows are matched by the tab's exact name, so their order does not matter, and a tab with no row
// here simply goes without a tooltip.
const TabTooltip TAB_TOOLTIPS[] = {
    {"Images", "Manage image resources"},
    {"Cursors", "Manage cursor resources"},
    {"Tiles", "Manage tile resources"},
    {"Sprites", "Manage sprite resources"},
    {"Fonts", "Manage font resources"},
    {"GUI", "Manage GUI panels and widgets"},
    {"Effects", "Manage effect resources"},
    {"Audio", "Manage audio tracks"},
    {"Videos", "Manage video resources"},
    {"Scenes", "Manage scenes, TMX and TSX resources"},
    {"XML", "Manage XML resources"},
    {"Files", "Manage generic file resources"},
    {"Undelete", "Recover deleted KDC blocks"},
};

Main& kit() { return Main::instance(); }

// Fills a tab's panel with the widgets above and below its block list, under the same ids for
// every tab. A widget that cannot be made is skipped while the rest still go in, so code that
// fetches one by id later has to expect null. A `font` of 0 or less leaves the widgets' own font
// in place.
void addStandardWidgets(Panel& panel, ResourceManager& resources, const Kestrova::string& name, int font) {
    if (WidgetLabel* title = panel.createLabel("TitleCtrl", 110)) {
        if (font > 0) title->setFont(font, -1);
        title->setBackgroundColor(GREY, GREY, GREY, -1);
        title->setText(name, centre(0), centre(0));
        title->setPosition(centre(0), top(5));
    }
    // The positions rest on a panel 200 wide: the list spans x 10 to 174, which leaves the strip
    // to its right for the slider.
    if (WidgetList* list = panel.createList("List", 105)) {
        if (font > 0) list->setFont(font, -1);
        list->setBackgroundColor(200, 200, 195, WS_HOVERED);
        list->setBackgroundColor(200, 200, 195, WS_PRESSED);
        list->clearItems();
        list->setAutoSort(true);
        list->setFeatures(WF_MOUSEOVER_EVENT, true);
        list->setTooltip("List of KDC blocks of the current resource type");
        list->setSize(164, 150);
        list->setPosition(left(10), top(20));
    }
    if (WidgetSlider* slider = panel.createSlider("SliderV", 106, SA_VERTICAL)) {
        // The range is empty at first, as the list has just been cleared and there is nothing to
        // scroll.
        slider->setRange(0, 0);
        slider->setSize(15, 150);
        slider->setMargin(15, 0, 15, 0);
        slider->setTooltip("Scroll the block list");
        slider->setPosition(right(-10), top(20));
    }
    addSpriteButton(panel, resources, "NewItem", 107, ResourceManager::kWgtNewItem, "Create a new resource", left(35),
                    top(175));
    addSpriteButton(panel, resources, "SaveItem", 108, ResourceManager::kWgtSaveItem, "Save the current resource",
                    centre(0), top(175));
    // An outline around the save button: it shares the button's centre line and starts 3 pixels
    // higher, at 172 against 175.
    if (WidgetFrame* dirty = panel.createFrame("SaveDirtyFrame", 115)) {
        dirty->setSize(34, 34);
        dirty->setFilled(false);
        dirty->setBackgroundColor(255, 170, 32, -1);
        dirty->setBorderColor(255, 170, 32, 0, -1);
        dirty->setBorderWidth(1, -1);
        // The frame overlaps the save button, so it takes no events itself and leaves the clicks
        // to the button.
        dirty->setFeatures(WF_EVENTS, false);
        dirty->setPosition(centre(0), top(172));
        dirty->hide();
    }
    addSpriteButton(panel, resources, "DeleteItem", 109, ResourceManager::kWgtDeleteItem,
                    "Delete the selected resource", right(-35), top(175));
    if (WidgetLabel* label = panel.createLabel("NameItem", 111)) {
        if (font > 0) label->setFont(font, -1);
        label->setBackgroundColor(GREY, GREY, GREY, -1);
        label->setText("Name:", centre(0), centre(0));
        label->setPosition(left(10), top(213));
    }
    if (WidgetTextEdit* field = panel.createTextEdit("NameItemBox", 112)) {
        field->setSize(140, 19);
        if (font > 0) field->setFont(font, -1);
        field->setText("");
        field->setFeatures(WF_LOSTFOCUS_EVENT, true);
        // A stored item's name is a block name, which holds at most this many bytes.
        field->setMaxLength(static_cast<int>(sizeof(Archive::Block::name)) - 1);
        field->setTooltip("Name of the current resource");
        field->setPosition(left(50), top(210));
    }
}

}  // namespace

// Adds a tab's check box to the Menu panel with `tabId` as its widget id. Returns 0, or -1 when
// the panel, the box or its sprite cannot be had. The menu cursor moves on only at the very end,
// so a failed call does not use up a place in the row.
int ResourceManager::createTabCheckBox(const Kestrova::string& name, int tabId) {
    Panel* menu = menuPanel > 0 ? kit().guiMgr().getPanel(menuPanel) : nullptr;
    if (!menu) return -1;
    WidgetCheckBox* box = menu->createCheckBox(name, tabId);
    if (!box) return -1;
    // The box gets a child of the check box sprite kept in `widgetSprites`, not that sprite
    // itself.
    const int sprite = kit().spriteMgr().child(widgetSprites[WS_CHECKBOX]);
    if (sprite < 1) return -1;
    if (editorFont > 0) box->setFont(editorFont, -1);
    box->setBackgroundSprite(sprite, -1, 0);
    box->setPosition(absolute(menuCursorX), absolute(menuCursorY));
    box->setText(name, centre(0), centre(2));
    for (const TabTooltip& row : TAB_TOOLTIPS) {
        if (name == row.tab) box->setTooltip(row.tooltip);
    }
    // With the cursor at x 10, for example, the next box lands at 90 and the one after it at 170,
    // all at the same y.
    menuCursorX += TAB_STEP;
    return 0;
}

// Makes a tab's panel and returns its id. A failed create passes on its own code of 0 or less, and
// a panel that cannot be fetched gives -1, so a caller has to test for a positive id.
int ResourceManager::createTabPanel(const Kestrova::string& name) {
    const int id = kit().guiMgr().create(name, GUIMgr::KIND_PANEL);
    if (id <= 0) return id;
    Panel* panel = kit().guiMgr().getPanel(id);
    if (!panel) {
        // The id was already handed out, so the panel is closed here; the caller gets -1 and could
        // not close it.
        kit().guiMgr().close(id);
        return -1;
    }
    Widget& base = panel->baseWidget();
    // addStandardWidgets places its widgets for this width, so the two have to change together.
    base.setSize(200, 500);
    base.setBackgroundColor(GREY, GREY, GREY, -1);
    base.setBorderColor(153, 153, 153, 255, -1);
    base.setPosition(absolute(0), absolute(40));
    addStandardWidgets(*panel, *this, name, editorFont);
    // Recorded last, so that `tabPanels` holds no id of a panel that failed on the way.
    tabPanels.push_back(id);
    return id;
}
