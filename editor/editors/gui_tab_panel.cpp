// The GUI tab's live panel: loading it, showing it in the preview, the panel-level
// properties, the action dispatch with its apply pass, saving, deleting and closing.
#include <Kestrova/Archive.h>
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <string>

#include "editors/ctrl_gui.h"
#include "editors/gui_position_modes.h"
#include "editors/gui_tab_ids.h"
#include "gui/manager/panel_without_frame.h"
#include "gui/record/panel_stored_form.h"
#include "scenes/full_delete_scan.h"
#include "shell/global_status.h"
#include "tabs/missing_item_parts.h"
#include "tabs/replace_stored_item_question.h"

using namespace Kestrova;
using namespace GuiTabIds;

namespace {

constexpr int NO_SCROLL = -9999;
const char* const NOUN = "Panel";

GUIMgr& gui() { return Main::instance().guiMgr(); }
Tool& tool() { return Main::instance().tool(); }

// Shows or hides at once, even when the widget fades.
void setShownAtOnce(Widget& widget, bool shown) {
    const bool fading = (widget.getFeatures() & WF_FADING) != 0;
    if (fading) widget.setFeatures(WF_FADING, false);
    if (shown) {
        widget.show();
    } else {
        widget.hide();
    }
    if (fading) widget.setFeatures(WF_FADING, true);
}

// index - 1 when that lies in 0..last, else 0.
int zeroBased(int index, int last) { return index - 1 >= 0 && index - 1 <= last ? index - 1 : 0; }

bool isFlow(int layout) { return layout == PL_HORIZONTAL || layout == PL_VERTICAL; }

// The actions that change the panel or one of its widgets, and so leave unsaved changes.
bool changesPanel(int id) {
    static const int ids[] = {ADD_WIDGET, DELETE_WIDGET, SCREEN_BOX, PANEL_TYPE, TTL_SECONDS, THEME, LAYOUT, ALIGN,
                              JUSTIFY, STATUS, ALPHA, WIDTH, HEIGHT, FIT_SCREEN, POS_X_MODE, POS_X_OFFSET, POS_Y_MODE,
                              POS_Y_OFFSET, MARGIN_TOP, MARGIN_RIGHT, MARGIN_BOTTOM, MARGIN_LEFT, FEATURE_EVENTS,
                              FEATURE_OVER, FEATURE_LOST, FEATURE_DRAG, FEATURE_FADE, FEATURE_ENCLOSE, FEATURE_BGFIT,
                              FEATURE_NOBG, TOOLTIP, SKIN_THEME, SKIN_FONT, SKIN_IMAGE, SKIN_SPRITE, SKIN_ANIM,
                              SKIN_BG_COLOR, SKIN_BORDER_COLOR, SKIN_BORDER_WIDTH, SKIN_CORNER, SKIN_COLORS, SKIN_ASSET,
                              SKIN_SELECT_COLOR, VALUE, RANGE, THUMB, AXIS, TEXT, FILLED, KEY, CHECKED, GROUP,
                              AUTO_SORT, MULTILINE, READ_ONLY, MIN, MAX, STEP, ALLOW_FLOAT, MULTI_SELECT,
                              TOOLTIP_SETTINGS};
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The skin's lists, where a pick of the entry already shown may put back what the widget has.
bool isSkinListPick(int id) { return id == SKIN_IMAGE || id == SKIN_SPRITE || id == SKIN_FONT || id == SKIN_ANIM; }

// A panel saved under the name of another stored panel writes over that panel's frame and takes
// its widgets away: the user says so first.
bool mayStoreOverPanel(int archiveId, const Kestrova::string& name) {
    Archive* archive = Main::instance().archiveMgr().get(archiveId);
    Archive::Block stored = namedBlock(name, "ZOV_GUIPANEL");
    if (!archive || archive->blockSearch(stored) < 0) return true;
    return confirmReplaceStoredItem("panel", name) == 0;
}

bool isSkinAction(int id) {
    return (id >= SKIN_NORMAL && id <= SKIN_DEACTIVATED) || id == SKIN_THEME || id == SKIN_COLORS ||
           id == SKIN_ASSET || id == SKIN_FONT || id == SKIN_IMAGE || id == SKIN_SPRITE || id == SKIN_ANIM;
}

}  // namespace

Panel* CtrlGUI::livePanel() { return livePanelId > 0 ? gui().getPanel(livePanelId) : nullptr; }

int CtrlGUI::archiveId() const { return globalStatus->archiveId; }

Widget* CtrlGUI::editedWidget() {
    Panel* live = livePanel();
    if (!live) return nullptr;
    return selectedWidgetId == 0 ? &live->baseWidget() : live->getWidgetByID(selectedWidgetId);
}

// The panel's own screen, place, status and type are kept here while the editor shows it
// attached to its own window, in the preview and modeless: a modal panel in front would take
// the editor's input, and an ephemeral one would close itself.
void CtrlGUI::capturePanelState() {
    Panel* live = livePanel();
    if (!live) return;
    Widget& base = live->baseWidget();
    capturedScreen = live->getScreen();
    capturedPosX = base.getPositionX();
    capturedPosY = base.getPositionY();
    capturedStatus = base.status();
    panelType = live->getPanelType();
    ttlSeconds = std::max(live->getPanelTTL() / 1000, 1);
    panelStateCaptured = true;
}

void CtrlGUI::onPanelLoaded() {
    Panel* live = livePanel();
    if (!live) return;
    fitScreen = live->getSizeMode() == PSM_SCREEN;
    capturePanelState();
    attachForEditing();
    setShownAtOnce(live->baseWidget(), false);
}

// The preview's widgets may carry ids the editor uses for its own widgets: their events stay
// out of the editor's action handler.
void CtrlGUI::attachForEditing() {
    Panel* live = livePanel();
    if (!live) return;
    live->setEventsQueued(false);
    live->attachTo(0);
    if (fitScreen) live->setSizeMode(PSM_MANUAL);
    live->setPanelType(PT_MODELESS, 0);
    placeInPreview();
}

void CtrlGUI::placeInPreview() {
    Panel* live = livePanel();
    if (!live) return;
    live->attachTo(0);
    preview.place(*live, globalStatus->screenWidth, globalStatus->screenHeight);
}

void CtrlGUI::showLivePanel() {
    if (!livePanel()) return;
    onAction(0, 0);
    Panel* live = livePanel();
    if (!live) return;
    placeInPreview();
    setShownAtOnce(live->baseWidget(), true);
    gui().setPanelFocus(livePanelId);
}

void CtrlGUI::placeAgain(Widget& widget) {
    const Position x = widget.getPositionX();
    const Position y = widget.getPositionY();
    widget.setPosition(x, y);
}

// A flow layout moves the widgets; the positions they had are theirs again when the panel
// goes back to the standard layout.
void CtrlGUI::rememberStandardPositions() {
    Panel* live = livePanel();
    standardPositions.clear();
    if (!live) return;
    live->getWidgetInfoList(widgetInfos);
    for (const Panel::WidgetInfo& info : widgetInfos)
        if (Widget* child = live->getWidgetByID(info.id))
            standardPositions[info.id] = {child->getPositionX(), child->getPositionY()};
}

void CtrlGUI::restoreStandardPositions() {
    if (Panel* live = livePanel())
        for (const auto& [id, position] : standardPositions)
            if (Widget* child = live->getWidgetByID(id)) child->setPosition(position.first, position.second);
    standardPositions.clear();
}

void CtrlGUI::restorePanelState() {
    Panel* live = livePanel();
    if (!live || !panelStateCaptured) return;
    live->attachTo(capturedScreen);
    Widget& base = live->baseWidget();
    base.setPosition(capturedPosX, capturedPosY);
    if (capturedStatus == GS_SHOWN) {
        setShownAtOnce(base, true);
    } else if (capturedStatus == GS_NONE) {
        base.disable();
    } else {
        setShownAtOnce(base, false);
    }
}

void CtrlGUI::applyThemeAndLayout() {
    Panel* live = livePanel();
    if (!live) return;
    const int theme = themeIndex == 1 ? gui().getThemeDark() : themeIndex == 2 ? gui().getThemeFlat() : gui().getThemeDefault();
    live->setTheme(theme);
    live->setLayout(isFlow(layoutIndex) ? static_cast<ePanelLayout>(layoutIndex) : PL_NONE);
    if (!isFlow(layoutIndex)) return;
    live->setLayoutAlign(static_cast<eLayoutAlign>(alignIndex >= 0 && alignIndex <= 3 ? alignIndex : 0));
    live->setLayoutJustify(static_cast<eLayoutJustify>(justifyIndex >= 0 && justifyIndex <= 3 ? justifyIndex : 0));
}

// The widget list's bar only scrolls the list: the selected widget is the list's selection.
bool CtrlGUI::scrollsAView(int widgetId) const { return widgetId == WIDGET_LIST_SLIDER; }

int CtrlGUI::onAction(int widgetId, int value) {
    const EditorPass pass(*this);
    // Taken before the field in hand is committed, so that a commit's change still marks the panel.
    const Kestrova::string storedBefore = !isModified() && isSkinListPick(widgetId) && livePanel()
                                              ? panelStoredForm(*livePanel())
                                              : Kestrova::string();
    if (CtrlBase::onAction(widgetId, value) < 0) return -1;
    bool skipApply = false;
    switch (widgetId) {
    case ADD_WIDGET:
        setWidgetEnabled(ADD_WIDGET, false);
        runAddWidgetDialog();
        setWidgetEnabled(ADD_WIDGET, true);
        skipApply = true;
        break;
    case DELETE_WIDGET: deleteSelectedWidget(); break;
    case WIDGET_LIST_SLIDER:
        if (WidgetList* list = panel->getList(WIDGET_LIST)) {
            int first = 0;
            list->getScroll(&first);
            // The bar's value when it moved, as the block list takes it.
            list->setScroll(value - first, nullptr);
        }
        break;
    case WIDGET_LIST:
        onWidgetRowChosen();
        skipApply = true;
        break;
    case PANEL_TYPE: panelType = zeroBased(comboIndex(PANEL_TYPE), 2); break;
    case THEME:
        themeIndex = zeroBased(comboIndex(THEME), 2);
        applyThemeAndLayout();
        break;
    case LAYOUT: {
        const bool wasFlow = isFlow(layoutIndex);
        layoutIndex = zeroBased(comboIndex(LAYOUT), 2);
        if (!wasFlow && isFlow(layoutIndex)) rememberStandardPositions();
        applyThemeAndLayout();
        if (wasFlow && !isFlow(layoutIndex)) {
            restoreStandardPositions();
            // The position rows show the restored place, which the apply pass below keeps.
            showItemInfo();
        }
        break;
    }
    case ALIGN:
    case JUSTIFY:
        alignIndex = zeroBased(comboIndex(ALIGN), 3);
        justifyIndex = zeroBased(comboIndex(JUSTIFY), 3);
        if (livePanel() && isFlow(layoutIndex)) applyThemeAndLayout();
        break;
    case TOOLTIP_SETTINGS:
        runTooltipSettingsDialog();
        skipApply = true;
        break;
    default:
        if (isSkinAction(widgetId)) onSkinAction(widgetId);
        if (widgetId >= VALUE && widgetId <= MULTI_SELECT) applyKindAction(widgetId);
        break;
    }

    updateEnabledStates(livePanelId == 0 ? 4 : 0);
    syncWidgetListSlider();
    screenDesired = readIntField(SCREEN_BOX, 0, 16, 0);
    ttlSeconds = readIntField(TTL_SECONDS, 1, 86400, 1);
    if (skipNextApply && widgetId == 0) {
        skipNextApply = false;
        return 0;
    }
    Panel* live = livePanel();
    if (!skipApply && live) {
        live->setScreenDesired(screenDesired);
        if (selectedWidgetId == 0) {
            applyPanelPass(live->baseWidget());
        } else if (Widget* widget = live->getWidgetByID(selectedWidgetId)) {
            applyWidgetPass(*widget);
        }
    }
    const bool storesAsBefore =
        !storedBefore.empty() && livePanel() && panelStoredForm(*livePanel()) == storedBefore;
    if (livePanelId > 0 && changesPanel(widgetId) && !storesAsBefore) setModified(true);
    return 0;
}

void CtrlGUI::applyPanelPass(Widget& base) {
    Panel* live = livePanel();
    if (!live) return;
    const bool hadBgFit = (base.getFeatures() & WF_BGFIT) != 0;
    fitScreen = isChecked(FIT_SCREEN);
    live->setSizeMode(PSM_MANUAL);
    base.setAlphaMod(static_cast<uint8_t>(readIntField(ALPHA, 255, 255, 0)));
    applyFeatures(base);
    if (!fitScreen) applyWidgetSize(base, 0, hadBgFit);
    // The preview shows the panel as it does on load, whatever size it is given.
    placeInPreview();
    base.setTooltip(fieldText(TOOLTIP));
    capturedPosX = Position{static_cast<float>(readIntField(POS_X_OFFSET, 0, 3840, -3840)),
                            xAnchorOfEntry(comboIndex(POS_X_MODE))};
    capturedPosY = Position{static_cast<float>(readIntField(POS_Y_OFFSET, 0, 3840, -3840)),
                            yAnchorOfEntry(comboIndex(POS_Y_MODE))};
    capturedScreen = live->getScreen();
    panelStateCaptured = true;
}

int CtrlGUI::showItemInfo() {
    Panel* live = livePanel();
    if (!live) return 0;
    setChecked(FIT_SCREEN, fitScreen);
    setComboIndex(PANEL_TYPE, panelType + 1);
    setNumber(TTL_SECONDS, static_cast<float>(ttlSeconds));
    screenDesired = live->getScreenDesired();
    setNumber(SCREEN_BOX, static_cast<float>(screenDesired));
    const int theme = live->getTheme();
    themeIndex = theme == gui().getThemeDark() ? 1 : theme == gui().getThemeFlat() ? 2 : 0;
    setComboIndex(THEME, themeIndex + 1);
    layoutIndex = isFlow(live->getLayout()) ? live->getLayout() : 0;
    const int align = live->getLayoutAlign();
    const int justify = live->getLayoutJustify();
    alignIndex = align >= 0 && align <= 3 ? align : 0;
    justifyIndex = justify >= 0 && justify <= 3 ? justify : 0;
    setComboIndex(LAYOUT, layoutIndex + 1);
    setComboIndex(ALIGN, alignIndex + 1);
    setComboIndex(JUSTIFY, justifyIndex + 1);

    if (selectedWidgetId != 0) {
        if (Widget* widget = live->getWidgetByID(selectedWidgetId)) {
            showWidgetInfo(*widget);
        } else {
            loadSkinState();
        }
        return 0;
    }
    Widget& base = live->baseWidget();
    setFieldText(WIDGET_NAME, live->getName());
    setFieldText(WIDGET_ID, std::to_string(base.getID() & 0xFFFFFF).c_str());
    setComboIndex(STATUS, 2);
    setNumber(ALPHA, base.getAlphaMod());
    setNumber(WIDTH, static_cast<float>(base.getWidth()));
    setNumber(HEIGHT, static_cast<float>(base.getHeight()));
    recordManualSize(base, 0);
    const Position x = panelStateCaptured ? capturedPosX : base.getPositionX();
    const Position y = panelStateCaptured ? capturedPosY : base.getPositionY();
    setNumber(POS_X_OFFSET, x.value);
    setNumber(POS_Y_OFFSET, y.value);
    int top = 0, right = 0, bottom = 0, left = 0;
    base.getMargin(&top, &right, &bottom, &left);
    setNumber(MARGIN_TOP, static_cast<float>(top));
    setNumber(MARGIN_RIGHT, static_cast<float>(right));
    setNumber(MARGIN_BOTTOM, static_cast<float>(bottom));
    setNumber(MARGIN_LEFT, static_cast<float>(left));
    resetKindFields();
    loadPositionAndFeatures(base, &x, &y);
    setFieldText(TOOLTIP, base.getTooltip());
    loadSkinState();
    return 0;
}

// A panel of that name that the editor holds already is one of the editor's own panels or
// dialogs: editing it live would change the editor itself, and closing it would take it away.
int CtrlGUI::loadLivePanel(const Kestrova::string& panelName, Kestrova::string& note) {
    note.clear();
    const vector<ItemPart> missing = missingItemParts(archiveId(), panelName, "ZOV_GUIPANEL");
    const bool frameMissing = !missing.empty() && missing.front().name == panelName;
    const int before = gui().getCount();
    const int id = frameMissing ? loadPanelWithoutFrame(archiveId(), panelName) : gui().load(archiveId(), panelName);
    if (id <= 0) {
        note = "The panel \"" + panelName + "\" could not be loaded.\n\nError code: " + std::to_string(id).c_str();
        return 0;
    }
    if (gui().getCount() > before) {
        if (!missing.empty())
            note = "The panel \"" + panelName + "\" is stored with widget blocks the archive does not hold:" +
                   missingPartLines(missing) + "\n\nIt opens without them" +
                   (frameMissing ? ", with a default frame in place of its own" : "") +
                   ". Saving it stores the panel as the form shows it.";
        return id;
    }
    gui().close(id);
    tool().messageBox("Load Panel",
                      "The panel \"" + panelName + "\" cannot be edited:\nthe editor itself uses a panel of that name.",
                      MB_BUTTON_OK, MB_TYPE_ERROR);
    return 0;
}

int CtrlGUI::loadItem() {
    const EditorPass pass(*this);
    if (CtrlBase::loadItem() != 0) return -1;
    WidgetList* list = panel->getList(ID_LIST);
    Kestrova::string itemName;
    if (!list || list->getSelectedText(&itemName) <= 0 || itemName == currentName) return 0;
    currentName = itemName;
    pendingListScroll = NO_SCROLL;
    closeItem();
    Kestrova::string note;
    livePanelId = loadLivePanel(itemName, note);
    if (livePanelId > 0) {
        onPanelLoaded();
        selectedWidgetId = 0;
        forgetSkinModes();
        fillResourceCombos();
    }
    fillWidgetList();
    showItemInfo();
    showLivePanel();
    if (!note.empty())
        tool().messageBox("Load Panel", note, MB_BUTTON_OK, livePanelId > 0 ? MB_TYPE_WARNING : MB_TYPE_ERROR);
    return 0;
}

int CtrlGUI::onActivate() {
    const EditorPass pass(*this);
    if (livePanelId == 0 && !currentName.empty() && archiveId() > 0) {
        // Told when the panel was opened.
        Kestrova::string note;
        livePanelId = loadLivePanel(currentName, note);
        if (livePanelId > 0) {
            onPanelLoaded();
            forgetSkinModes();
            // Pictures stored in another tab meanwhile are offered too.
            fillResourceCombos();
            fillWidgetList();
        }
    }
    Panel* live = livePanel();
    if (!live) return 0;
    live->attachTo(0);
    gui().setPanelFocus(livePanelId);
    showItemInfo();
    showLivePanel();
    return 0;
}

int CtrlGUI::onDeactivate() {
    if (WidgetList* list = panel->getList(WIDGET_LIST)) list->getScroll(&pendingListScroll);
    closeItem();
    setModified(false);
    return 0;
}

int CtrlGUI::newItem() {
    closeItem();
    if (CtrlBase::newItem() != 0) return -1;
    pendingListScroll = NO_SCROLL;
    resetEditorFields();
    return 0;
}

int CtrlGUI::reset() {
    CtrlBase::reset();
    return newItem();
}

int CtrlGUI::saveItem() {
    // What the preview changed since the action that saves is stored as the rows show it.
    const EditorPass pass(*this, true);
    Kestrova::string itemName;
    if (!requireName(itemName, NOUN, "Panel name cannot be empty.")) return -1;
    if (itemName.find('/') != Kestrova::string::npos) {
        showSaveWarning(NOUN, "A panel name cannot contain \"/\":\nthe archive joins it to the names of the panel's widgets.",
                        2500);
        return -1;
    }
    const bool created = livePanelId == 0;
    const bool nameChanges = !created && livePanel() && livePanel()->getName() != itemName;
    if ((created || nameChanges) && !mayStoreOverPanel(archiveId(), itemName)) return -1;
    if (created) {
        const int made = gui().create(itemName, GUIMgr::KIND_PANEL);
        if (made <= 0) {
            livePanelId = 0;
            return refuseNewName(NOUN, NameKeeper::PANELS, made, itemName);
        }
        livePanelId = made;
    }
    Panel* live = livePanel();
    if (!live) {
        showSaveError(NOUN, "Could not get the panel.", 2000);
        return -1;
    }
    restorePanelState();
    // The preview comes to the front as it is shown again: a note about the save follows it,
    // so that it lies above the preview.
    if (const int renamed = gui().setName(livePanelId, itemName); renamed != 0) {
        attachForEditing();
        showLivePanel();
        return refuseRename(NOUN, NameKeeper::PANELS, renamed, itemName);
    }
    // The panel's own type and size mode are stored whichever row is selected; the other
    // panel-level values reach the panel here only from the panel's own row.
    live->setPanelType(static_cast<ePanelType>(panelType), panelType == PT_EPHEMERAL ? ttlSeconds * 1000 : 0);
    if (selectedWidgetId == 0) {
        screenDesired = readIntField(SCREEN_BOX, 0, 16, 0);
        live->setScreenDesired(screenDesired);
        applyThemeAndLayout();
    }
    live->setSizeMode(fitScreen ? PSM_SCREEN : PSM_MANUAL);
    const int saved = live->save(archiveId());
    if (saved != 0) {
        attachForEditing();
        showLivePanel();
        return refuseSave(NOUN, "Could not save the panel.", saved);
    }
    capturePanelState();
    attachForEditing();
    if (created) {
        fillWidgetList();
        showItemInfo();
    } else if (nameChanges) {
        showNewName();
    }
    showLivePanel();
    return finishSave(NOUN, itemName);
}

int CtrlGUI::deleteItem() {
    WidgetList* list = panel->getList(ID_LIST);
    Kestrova::string itemName;
    if (!list || list->getSelectedText(&itemName) <= 0) return -1;
    if (tool().messageBox("Delete Panel", "Are you sure you want to delete \"" + itemName + "\" Panel?",
                          static_cast<eMsgBoxButton>(MB_BUTTON_YES | MB_BUTTON_NO), MB_TYPE_INFO) != MB_BUTTON_YES)
        return -1;
    closeItem();
    if (const int removed = gui().remove(archiveId(), itemName); removed != 0)
        return finishDeleteRefused("Delete Panel", "Panel could not be deleted.", itemName, removed);
    return finishDelete();
}

int CtrlGUI::closeItem() {
    if (livePanelId > 0) {
        if (Panel* live = livePanel()) setShownAtOnce(live->baseWidget(), false);
        gui().close(livePanelId);
    }
    outline.hide();
    preview.hide();
    livePanelId = 0;
    screenDesired = panelType = themeIndex = layoutIndex = alignIndex = justifyIndex = 0;
    fitScreen = false;
    capturedScreen = 0;
    ttlSeconds = 1;
    capturedStatus = GS_HIDDEN;
    panelStateCaptured = false;
    animSpriteName.clear();
    manualSizes.clear();
    standardPositions.clear();
    previewTakes.note(nullptr);
    return 0;
}

int CtrlGUI::render(int) {
    // Drawn after the GUI's pass over the frame's input and before the panels: a refused drag
    // is never shown. While the tab's own work runs (a box it waits on), that work takes it.
    if (passDepth == 0) takePreviewChanges();
    screen->clear(180, 180, 180, 255);
    syncWidgetListSlider();
    outline.follow(livePanelId, selectedWidgetId != 0 ? editedWidget() : nullptr);
    keepNoteAbovePreview();
    return 0;
}

// A click on the preview, or a panel shown while a note is up, brings the preview to the front;
// the note or box that was in front the frame before goes back above it before it is drawn.
void CtrlGUI::keepNoteAbovePreview() {
    if (livePanelId > 0 && noteInFront > 0 && gui().getPanelFocus() == livePanelId) gui().setPanelFocus(noteInFront);
    const Panel* front = gui().getPanel(gui().getPanelFocus());
    noteInFront = front && front->getPanelType() != PT_MODELESS ? front->getID() : 0;
}

void CtrlGUI::resetEditorFields() {
    for (int id : {PANEL_TYPE, THEME, LAYOUT, ALIGN, JUSTIFY, POS_X_MODE, POS_Y_MODE, AXIS, KEY})
        setComboIndex(id, 1);
    setComboIndex(STATUS, 2);
    setNumber(TTL_SECONDS, 1);
    setNumber(SCREEN_BOX, 0);
    setNumber(ALPHA, 255);
    setNumber(WIDTH, 15);
    setNumber(HEIGHT, 15);
    for (int id : {POS_X_OFFSET, POS_Y_OFFSET, MARGIN_TOP, MARGIN_RIGHT, MARGIN_BOTTOM, MARGIN_LEFT, GROUP, MIN, MAX,
                   STEP})
        setNumber(id, 0);
    resetKindFields();
    setFieldText(WIDGET_NAME, "");
    setFieldText(TOOLTIP, "");
    setFieldText(WIDGET_ID, "0");
    for (int id : {FIT_SCREEN, FILLED, CHECKED, AUTO_SORT, MULTILINE, READ_ONLY, ALLOW_FLOAT, MULTI_SELECT,
                   SKIN_COLORS, SKIN_ASSET})
        setChecked(id, false);
    for (const int id : {FEATURE_EVENTS, FEATURE_OVER, FEATURE_LOST, FEATURE_DRAG, FEATURE_FADE, FEATURE_ENCLOSE,
                         FEATURE_BGFIT, FEATURE_NOBG})
        setChecked(id, false);
    setChecked(SKIN_NORMAL, true);
    setChecked(SKIN_THEME, true);
    setFieldText(SKIN_SELECT_COLOR, "#000000A0");
    setFieldText(SKIN_BG_COLOR, "#000000");
    setFieldText(SKIN_BORDER_COLOR, "#000000FF");
    for (int id : {SKIN_SELECT_SWATCH, SKIN_BG_SWATCH, SKIN_BORDER_SWATCH}) setSwatchColor(id, 0, 0, 0);
    setNumber(SKIN_BORDER_WIDTH, 1);
    setNumber(SKIN_CORNER, 0);

    if (WidgetList* list = panel->getList(WIDGET_LIST)) list->setScroll(NO_SCROLL, nullptr);
    if (WidgetSlider* slider = panel->getSlider(WIDGET_LIST_SLIDER)) {
        slider->setRange(0, 0);
        slider->setValue(0);
    }
    selectedWidgetId = 0;
    skinState = 0;
    rowWidgetIds.clear();
    forgetSkinModes();
    fillResourceCombos();
    fillWidgetList();
}
