// The editor's five fixed panels: the Menu bar, the key entry, the archive tools with the
// renderer choice, the about box and the blocks table. What their buttons do belongs to the
// application object.
#include <Kestrova/Config.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL_keycode.h>

#include "shell/edit_scroll.h"
#include "shell/editor_assets.h"
#include "shell/editor_log.h"
#include "shell/placement.h"
#include "shell/renderer_choice.h"
#include "shell/resource_manager.h"

using namespace Kestrova;
using namespace Placement;

namespace {

constexpr uint8_t GREY = 225;
constexpr uint8_t BORDER = 173;
constexpr float MENU_BUTTON_STEP = 40;

// One button of the Menu bar. `name` is used twice, for the button and for the sprite loaded for
// it.
struct MenuButtonRow {
    int id;
    const EditorAssets::EmbeddedAsset* png;
    const char* name;
    const char* tooltip;
    // Only printed in the log when the picture fails; it is not the row's position, as 201 and 202
    // both give 2.
    int errorIndex;
};

// Rows are placed left to right in this order. The ids must equal EditorApp's ID_ constants, which
// onAction switches on, and the unlock row must directly follow the lock row because both take one
// place.
const MenuButtonRow MENU_BUTTONS[] = {
    {200, &EditorAssets::WgtNewKDC, "@edzov/sprite/WgtNewKDC", "Create a new KDC container", 1},
    {201, &EditorAssets::WgtLoadKDC, "@edzov/sprite/WgtLoadKDC", "Open an existing KDC container", 2},
    {202, &EditorAssets::WgtImportXML, "@edzov/sprite/WgtImportXML", "Import resources from a BIX XML file", 2},
    {203, &EditorAssets::WgtLockKDC, "@edzov/sprite/WgtLockKDC", "Encryption and password", 3},
    {204, &EditorAssets::WgtUnlockKDC, "@edzov/sprite/WgtUnlockKDC", "Encryption and password", 4},
    {205, &EditorAssets::WgtToolsKDC, "@edzov/sprite/WgtToolsKDC", "Show KDC info and options", 5},
    {206, &EditorAssets::WgtCloseKDC, "@edzov/sprite/WgtCloseKDC", "Close the current KDC", 6},
    {207, &EditorAssets::WgtInfoKDC, "@edzov/sprite/WgtInfoKDC", "Show EditorZov information", 7},
};
constexpr int INFO_BUTTON = 207;
constexpr int LOCK_BUTTON = 203;

Main& kit() { return Main::instance(); }

// The look every modal panel shares; the Menu bar has no corner, font or features.
void styleModalBase(Panel& panel, int width, int height, int font, bool draggable) {
    Widget& base = panel.baseWidget();
    base.setSize(width, height);
    base.setBorderCorner(4, -1);
    if (font > 0) base.setFont(font, -1);
    base.setBackgroundColor(GREY, GREY, GREY, -1);
    base.setBorderColor(BORDER, BORDER, BORDER, 255, -1);
    if (draggable) base.setFeatures(WF_DRAGDROP, true);
    base.setPosition(centre(0), centre(0));
}

void setCentredText(WidgetButton* button, const char* text) {
    if (button) button->setText(text, centre(0), centre(0));
}

WidgetLabel* addLabel(Panel& panel, const char* name, int id, const char* text, int font, const Position& x,
                      const Position& y) {
    WidgetLabel* label = panel.createLabel(name, id);
    if (!label) return nullptr;
    if (font > 0) label->setFont(font, -1);
    label->setBackgroundColor(GREY, GREY, GREY, -1);
    label->setText(text, centre(0), centre(0));
    label->setPosition(x, y);
    return label;
}

WidgetButton* addButton(Panel& panel, const char* name, int id, const char* text, int width, int height,
                        const Position& x, const Position& y) {
    WidgetButton* button = panel.createButton(name, id);
    if (!button) return nullptr;
    // Width 0 keeps the size the button comes with, and the height is then ignored; the OK and
    // Close buttons use this.
    if (width > 0) button->setSize(width, height);
    setCentredText(button, text);
    button->setPosition(x, y);
    return button;
}

// A frame outlining a group of the Tools panel, with its title label on the line.
void addGroup(Panel& panel, int frameId, const char* frameName, const char* tooltip, float frameTop, int titleId,
              const char* titleName, const char* title, int font, float titleTop) {
    if (WidgetFrame* frame = panel.createFrame(frameName, frameId)) {
        // The Info group (317) runs from 35 to 225 and so encloses the buttons that end at 216;
        // the renderer group runs from 240 to 370, around the status label at 347.
        frame->setSize(310, frameId == 317 ? 190 : 130);
        frame->setFilled(false);
        frame->setBorderColor(110, 110, 110, 255, -1);
        frame->setBorderWidth(1, -1);
        frame->setTooltip(tooltip);
        frame->setPosition(left(10), top(frameTop));
    }
    if (WidgetLabel* label = panel.createLabel(titleName, titleId)) {
        const Font* fontObject = kit().fontMgr().get(font);
        // The label is made as wide as its title with 5 pixels spare on each side; 50 is used when
        // the font is not found.
        const int textWidth = fontObject ? fontObject->getWidth(title) : 50;
        if (font > 0) label->setFont(font, -1);
        label->setBackgroundColor(GREY, GREY, GREY, -1);
        // The grey background has to be drawn here: the title spans 29 to 45 in the Info group and
        // covers the frame's line at 35, which would otherwise run through the text.
        label->setFeatures(WF_BGDISABLE, false);
        label->setText(title, centre(0), centre(0));
        label->setSize(textWidth + 10, 16);
        label->setPosition(left(22), top(titleTop));
    }
}

}  // namespace

// `id` is a reference to the member that records the panel, such as menuPanel. It ends above 0
// only when the panel exists; after a failure it is 0 again, so that the guards at the top of the
// create methods let a later call try once more.
Panel* ResourceManager::createFixedPanel(const char* name, int& id, const char* failure) {
    id = kit().guiMgr().create(name, GUIMgr::KIND_PANEL);
    if (id < 1) {
        id = 0;
        editorLog().msg(LL_CRITICAL, "%s", failure);
        return nullptr;
    }
    Panel* panel = kit().guiMgr().getPanel(id);
    if (!panel) {
        // The id was handed out although no panel answers to it, so it is given back before it is
        // forgotten.
        kit().guiMgr().close(id);
        id = 0;
        editorLog().msg(LL_CRITICAL, "%s", failure);
    }
    return panel;
}

int ResourceManager::createMenuPanel() {
    // A panel made earlier is kept: a second call builds nothing and answers 0, which matters
    // because menuCursorX would otherwise go on from the end of the row.
    if (menuPanel > 0) return 0;
    Panel* panel = createFixedPanel("Menu", menuPanel, " [ResourceManager] Critical: could not create the Menu Panel (1).\n");
    if (!panel) return -1;
    Widget& base = panel->baseWidget();
    base.setSize(3880, 40);
    base.setBackgroundColor(GREY, GREY, GREY, -1);
    base.setBorderColor(BORDER, BORDER, BORDER, 255, -1);
    base.setPosition(left(0), top(0));

    for (const MenuButtonRow& row : MENU_BUTTONS) {
        WidgetButton* button = panel->createButton(row.name, row.id);
        // A button that cannot be created is skipped and takes no place; a picture that cannot be
        // loaded ends the method with -1.
        if (!button) continue;
        setCentredText(button, "");
        button->setTooltip(row.tooltip);
        int sprite = kit().spriteMgr().loadFromBuffer(row.png->data, row.png->size, row.name, 28, 28);
        // The manager keeps the loaded info sprite's id in infoMenuSprite and gives the button a
        // child of it. `sprite` is overwritten, so the check below catches a failed load and a
        // failed child alike.
        if (sprite >= 1 && row.id == INFO_BUTTON) {
            infoMenuSprite = sprite;
            sprite = kit().spriteMgr().child(infoMenuSprite);
        }
        if (sprite < 1) {
            editorLog().msg(LL_CRITICAL, " [ResourceManager] Critical: could not create the Menu Panel (%d).\n",
                            row.errorIndex);
            return -1;
        }
        button->setBackgroundSprite(sprite, -1, 0);
        button->setPosition(absolute(menuCursorX), absolute(menuCursorY));
        // The lock button does not advance the cursor, so unlock lands on the same place. Starting
        // at x, lock and unlock stand at x + 120, tools at x + 160 and info at x + 240; the member
        // ends at x + 280.
        if (row.id != LOCK_BUTTON) menuCursorX += MENU_BUTTON_STEP;
    }

    WidgetImage* logo = panel->createImage("Logo", 208);
    // The bar is complete without its logo widget, so this is no failure, unlike a logo image that
    // cannot be loaded.
    if (!logo) return 0;
    logoImage = kit().imageMgr().loadFromBuffer(EditorAssets::EditorLogo.data, EditorAssets::EditorLogo.size,
                                                "@edzov/image/EditorLogo");
    if (logoImage < 1) {
        logoImage = 0;
        editorLog().msg(LL_CRITICAL, " [ResourceManager] Critical: could not create the Menu Panel (8).\n");
        return -1;
    }
    logo->setBackgroundImage(logoImage, WS_NORMAL);
    logo->setPosition(right(-2), absolute(2));
    return 0;
}

int ResourceManager::createSecurePanel() {
    if (securePanel > 0) return 0;
    Panel* panel = createFixedPanel("Lock-Unlock", securePanel,
                                    " [ResourceManager] Critical: could not create the Secure Panel.\n");
    if (!panel) return -1;
    styleModalBase(*panel, 430, 170, editorFont, false);

    if (WidgetLabel* title = panel->createLabel("SecureTitle", 118)) {
        const int white = kit().fontMgr().getBuiltin("Arial10White");
        if (white > 0) title->setFont(white, -1);
        title->setFeatures(WF_BGDISABLE, false);
        title->setBackgroundColor(104, 118, 138, -1);
        title->setText("KDC encryption and password", centre(0), centre(2));
        title->setSize(430, 25);
        title->setPosition(absolute(0), absolute(0));
    }
    addLabel(*panel, "SecurePassword", 119, "KDC password:", editorFont, centre(0), centre(-20));
    // Return and Escape answer the prompt, also while the key field holds the keyboard.
    if (WidgetButton* ok = addButton(*panel, "OKLock", 100, "Set key", 100, 21, centre(-115), bottom(-10)))
        ok->setKey(SDLK_RETURN);
    addButton(*panel, "IndexLock", 114, "Encrypt index", 120, 21, centre(0), bottom(-10));
    if (WidgetButton* cancel = addButton(*panel, "CancelLock", 101, "Cancel", 100, 21, centre(115), bottom(-10)))
        cancel->setKey(SDLK_ESCAPE);
    if (WidgetTextEdit* field = panel->createTextEdit("TextLock", 112)) {
        // It holds archive keys: drawn as stars, never copied, no undo history.
        field->setMasked(true);
        field->setSize(200, 21);
        field->setPosition(centre(0), centre(0));
    }
    panel->setPanelType(PT_MODAL, 0);
    return 0;
}

int ResourceManager::createToolsPanel() {
    if (toolsPanel > 0) return 0;
    Panel* panel = createFixedPanel("Tools", toolsPanel, " [ResourceManager] Critical: could not create the Tools Panel.\n");
    if (!panel) return -1;
    styleModalBase(*panel, 330, 410, editorFont, true);

    addGroup(*panel, 317, "InfoFrame", "KDC information and maintenance options", 35, 318, "InfoTitle", "Info",
             editorFont, 29);
    const struct {
        int id;
        const char* name;
        float y;
    } infoLines[] = {{300, "VersionTools", 50}, {301, "DateCTools", 70}, {302, "DateMTools", 90},
                     {303, "SecureTools", 110}, {304, "SizeTools", 130}, {306, "ResizeTools", 150},
                     {305, "FragTools", 170}};
    for (const auto& line : infoLines) {
        if (line.id == 306) {
            // The resize line has no text until the application fills it.
            if (WidgetLabel* label = panel->createLabel(line.name, line.id)) {
                if (editorFont > 0) label->setFont(editorFont, -1);
                label->setBackgroundColor(GREY, GREY, GREY, -1);
                label->setPosition(left(20), top(line.y));
            }
            continue;
        }
        addLabel(*panel, line.name, line.id, "", editorFont, left(20), top(line.y));
    }
    if (WidgetNumberEdit* maxBlocks = panel->createNumberEdit("MaxBlocksTools", 113)) {
        maxBlocks->setSize(55, 21);
        if (editorFont > 0) maxBlocks->setFont(editorFont, -1);
        maxBlocks->setTextAlign(WTA_RIGHT);
        maxBlocks->setRange(0, 8192);
        maxBlocks->setValue(0);
        maxBlocks->setPosition(left(230), top(145));
    }
    // These buttons get no handler here; the application tells them apart by id, which has a
    // meaning only within its panel: 4 is the change log in the Info panel.
    addButton(*panel, "ShowBlocksTools", 4, "Show all blocks", 140, 21, left(145), top(195));
    addButton(*panel, "DefragTools", 8, "Defrag", 90, 21, left(45), top(195));
    addGroup(*panel, 314, "RendererFrame", "Select a renderer available on this operating system for this session", 240,
             315, "RendererTitle", "Renderer", editorFont, 234);
    addRendererRows(*panel);
    addLabel(*panel, "RendererStatus", 316, "", editorFont, centre(0), top(347));
    updateRendererStatus(panel, nullptr);
    addButton(*panel, "CloseTools", 1, "Close", 0, 0, centre(0), bottom(-10));
    panel->setPanelType(PT_MODAL, 0);
    return 0;
}

void ResourceManager::addRendererRows(Panel& tools) {
    Screen* screen = kit().configMgr().get(0);
    int placed = 0;
    for (const RendererRow& row : RENDERER_ROWS) {
        // Drivers that are not available take no place, so the grid has no gaps: `placed` counts
        // the rows shown, not those in the table.
        if (!sdlHasRenderDriver(row.sdlName)) continue;
        const float column = 150.0f * static_cast<float>(placed % 2);
        const float line = 20.0f * static_cast<float>(placed / 2);
        // Boxes count from 320 and labels from 340, so driver numbers must be distinct and stay
        // within 0 to 19 for the ids not to meet.
        if (WidgetCheckBox* box = tools.createCheckBox(row.sdlName, 320 + row.driver)) {
            if (editorFont > 0) box->setFont(editorFont, -1);
            box->setSize(19, 19);
            box->setText("", centre(0), centre(0));
            box->setGroup(1);
            // Ticked before the handler is set, so marking the driver in use cannot start a
            // switch.
            if (screen && screen->getDriverInUse() == row.driver) box->setChecked(true);
            box->setTooltip(Kestrova::string("Switch to the ") + row.displayName + " renderer for this session");
            box->setPosition(left(20 + column), top(257 + line));
            // The lambda outlives this call, so it keeps a pointer; capturing `tools` by value
            // would copy the Panel itself. `row` is copied into it.
            Panel* panel = &tools;
            box->setOnToggled([panel, row](Widget& widget) { onRendererToggled(panel, row, widget); });
        }
        const Kestrova::string labelName = Kestrova::string("RendererLabel") + row.sdlName;
        addLabel(tools, labelName.c_str(), 340 + row.driver, row.displayName, editorFont, left(45 + column),
                 top(259 + line));
        ++placed;
    }
}

int ResourceManager::createInfoPanel() {
    if (infoPanel > 0) return 0;
    Panel* panel = createFixedPanel("Info", infoPanel, " [ResourceManager] Critical: could not create the Info Panel.\n");
    if (!panel) return -1;
    styleModalBase(*panel, 300, 180, editorFont, true);
    addLabel(*panel, "BrackwellInfo", 310, "Kestrova project, 2026", editorFont, centre(0), centre(-40));
    addLabel(*panel, "WebInfo", 311, "The Kestrova game development kit", editorFont, centre(0), centre(-20));
    addLabel(*panel, "EmailInfo", 312, "Resource editor for KDC files", editorFont, centre(0), centre(0));
    addLabel(*panel, "AuthorInfo", 313, "The Kestrova developers", editorFont, centre(0), centre(20));
    addButton(*panel, "ChangeLog", 4, "ChangeLog", 0, 0, centre(-60), bottom(-10));
    addButton(*panel, "OK", 1, "OK", 0, 0, centre(60), bottom(-10));
    panel->setPanelType(PT_MODAL, 0);
    return 0;
}

int ResourceManager::createBlocksPanel() {
    if (blocksPanel > 0) return 0;
    Panel* panel = createFixedPanel("KDC Blocks", blocksPanel,
                                    " [ResourceManager] Critical: could not create the Blocks Panel.\n");
    if (!panel) return -1;
    styleModalBase(*panel, 750, 350, editorFont, true);
    // EditorApp::render looks up 112 and 117 by number to keep the pair in step, so a change here
    // must be made there too. The key field of the Secure panel also has 112, which does not clash
    // because a lookup goes through one panel.
    WidgetTextEdit* text = panel->createTextEdit("BlocksText", 112);
    if (text) {
        const int courier = kit().fontMgr().getBuiltin("CourierNew10Black");
        // Courier New gives every character the same width, which keeps table columns aligned;
        // editorFont is the fallback, and without either the widget's own font stays.
        const int font = courier > 0 ? courier : editorFont;
        if (font > 0) text->setFont(font, -1);
        text->setMultiline(true);
        text->setReadOnly(true);
        text->setSize(695, 270);
        text->setPosition(left(20), top(35));
    }
    if (WidgetSlider* slider = panel->createSlider("BlocksScroll", 117, SA_VERTICAL)) {
        slider->setSize(15, 270);
        // The text ends at 715 (20 + 695), where the slider starts: 750 - 20 - 15. Both share top
        // and height, so they look like one piece.
        slider->setPosition(right(-20), top(35));
        // `text` may be null here, which applySliderToEditScroll ignores. When render() sets the
        // slider to the text's own line, a call from that moves the text by 0, so the two cannot
        // chase each other.
        slider->setOnValueChanged([text](Widget& widget) {
            applySliderToEditScroll(text, static_cast<WidgetSlider*>(&widget));
        });
    }
    addButton(*panel, "OK", 1, "OK", 0, 0, centre(0), bottom(-10));
    panel->setPanelType(PT_MODAL, 0);
    return 0;
}
