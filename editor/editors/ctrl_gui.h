#pragma once
// The GUI tab (tab id 230): lists the archive's GUI panels, loads one as a live panel of the
// GUI manager shown in the preview area (centred, or scrolled where it is larger), edits the
// panel's and its widgets' properties, skins and tooltips straight in the kit objects, adds and
// deletes widgets, and saves the panel back with the kit's own panel save. The controller keeps
// only what the live panel cannot hold while it is edited: its own screen, position, status and
// type (in the editor it stays on the default screen, in the preview, shown and modeless) and
// its fit-to-screen size mode. The preview takes input: a value a widget stores that the user
// sets there (a check, a slider's or number field's value) is shown in the rows and counts as a
// change; a drag, which would store a place without its anchors, is refused. It holds the panel
// and widgets by id and finds them again on every use, so a panel or widget that went simply
// ends the operation. Application thread only.
#include <Kestrova/GUI.h>

#include <utility>

#include "editors/gui_preview_scroll.h"
#include "editors/gui_preview_takes.h"
#include "editors/gui_selection_outline.h"
#include "shell/ctrl_base.h"

class CtrlGUI : public CtrlBase {
public:
    static constexpr int TAB_ID = 230;

    CtrlGUI(ResourceManager* resources, GlobalStatus* status);
    // Closes the live panel.
    ~CtrlGUI() override;

    // The standard actions, then the tab's own handler for widgetId, then the apply pass that
    // writes the editor's fields into the live panel or the selected widget (widget id 0 runs
    // the pass alone). 0, or -1 when a standard action failed.
    int onAction(int widgetId, int value) override;
    bool scrollsAView(int widgetId) const override;
    // The live panel as Save would store it: a change made in the preview, the rows or a
    // dialog and undone by any of them is no change, whichever row is selected meanwhile.
    Kestrova::string storedForm() const override;
    // Clears the window to (180, 180, 180); the live panel is drawn by the GUI manager, with the
    // selected widget outlined.
    int render(int logicTicked) override;
    int reset() override;
    // Loads the current panel again when none is live, and shows it.
    int onActivate() override;
    // Closes the live panel, dropping changes that were not saved.
    int onDeactivate() override;
    bool dropsChangesWhenHidden() const override { return true; }
    int loadItem() override;
    int newItem() override;
    int saveItem() override;
    int deleteItem() override;
    // The live panel's and the selected widget's values into the editor's fields.
    int showItemInfo() override;
    int closeItem() override;

    // The live panel's id, 0 when none is open.
    int getLivePanelId() const { return livePanelId; }
    // 0 while the panel itself is selected in the widget list.
    int getSelectedWidgetId() const { return selectedWidgetId; }
    // The skin state (0 to 4) the skin editor shows.
    int getSkinState() const { return skinState; }
    Kestrova::Panel* getTabPanel() const { return panel; }
    // The selected widget, the live panel's base widget while the panel is selected, or null.
    Kestrova::Widget* editedWidget();

private:
    // The tab's own work on the live panel, from a user's action to its end: the outermost
    // pass, or one that `takesFirst`, first takes what the preview changed before it; every
    // pass notes the panel as it leaves it, so that its own edits are not taken for the user's.
    class EditorPass {
    public:
        explicit EditorPass(CtrlGUI& tab, bool takesFirst = false);
        ~EditorPass();
        EditorPass(const EditorPass&) = delete;
        EditorPass& operator=(const EditorPass&) = delete;

    private:
        CtrlGUI& tab;
    };

    struct WidgetSize {
        int width;
        int height;
    };

    Kestrova::Panel* livePanel();
    int archiveId() const;

    // Construction of the tab's rows.
    void buildPanelRows();
    void buildWidgetRows();
    void buildSkinRows();
    void buildSpecialRows();

    // The live panel.
    // GUIMgr::load of the archive's panel, except that a frame block the archive does not hold
    // leaves a default frame: its id, or 0 when it cannot be loaded or is one the editor holds
    // already (refused with a message box). `note` receives what a user opening it is told: why
    // it cannot be loaded, or which widget blocks it opens without; empty otherwise.
    int loadLivePanel(const Kestrova::string& panelName, Kestrova::string& note);
    void onPanelLoaded();
    void capturePanelState();
    void attachForEditing();
    // Places the live panel in the preview area (gui_preview_scroll.h); the kit places its
    // children with the frame.
    void placeInPreview();
    void showLivePanel();
    void restorePanelState();
    void keepNoteAbovePreview();
    // What the preview changed since the tab's last pass: a stored value goes into the rows and
    // marks the panel changed; a dragged widget goes back to the place its rows give.
    void takePreviewChanges();
    // Resolves a widget's own position again, against the panel as it now is: a new widget is
    // placed by its anchors only once asked to.
    static void placeAgain(Kestrova::Widget& widget);
    void applyThemeAndLayout();
    void rememberStandardPositions();
    void restoreStandardPositions();
    void applyPanelPass(Kestrova::Widget& base);
    void resetEditorFields();

    // The widget property editor.
    void fillWidgetList();
    // The panel's row of the widget list and the Name field (a widget's name begins with its
    // panel's) after a save under another name; the list keeps its scroll and its chosen row.
    void showNewName();
    void syncWidgetListSlider();
    void onWidgetRowChosen();
    void deleteSelectedWidget();
    void applyWidgetPass(Kestrova::Widget& widget);
    void applyWidgetSize(Kestrova::Widget& widget, int id, bool hadBgFit);
    void applyFeatures(Kestrova::Widget& widget);
    void applyKindAction(int widgetId);
    void showTakenKindValues(int id);
    void showWidgetInfo(Kestrova::Widget& widget);
    void showKindFields(Kestrova::Widget& widget);
    // The value and range fields take fractions when `number` does, and show its value, range
    // and step.
    void showNumberEditFields(Kestrova::WidgetNumberEdit& number);
    void resetKindFields();
    void recordManualSize(Kestrova::Widget& widget, int id);
    void loadPositionAndFeatures(Kestrova::Widget& widget, const Kestrova::Position* x, const Kestrova::Position* y);
    void updateEnabledStates(int mode);
    void layoutSpecialRows(Kestrova::eWidgetType type);

    // The skin editor.
    void fillResourceCombos();
    void fillAnimCombo(const Kestrova::string& spriteName, int animIndex);
    void loadSkinState();
    void applySkinState();
    void onSkinAction(int widgetId);
    void onSpriteChosen();
    void normalizeColorField(int fieldId);
    void setSwatchColor(int swatchId, uint8_t r, uint8_t g, uint8_t b);
    void showAssetRows(bool show);
    void showColorRows(bool show, bool enable);
    void updateSkinRowStates(Kestrova::Widget* widget);
    void cacheSkinMode(Kestrova::Widget& widget, int state);
    int detectSkinMode(Kestrova::Widget* widget, int state) const;
    bool hasCustomSkin(Kestrova::Widget& widget, int state) const;
    int skinSlot(int state) const;
    void forgetSkinModes();

    // The dialogs.
    void runAddWidgetDialog();
    void runTooltipSettingsDialog();

    // Small field access on the tab panel.
    bool isChecked(int id);
    void setChecked(int id, bool checked);
    int comboIndex(int id);
    void setComboIndex(int id, int index);
    Kestrova::string fieldText(int id);
    void setFieldText(int id, const Kestrova::string& text);
    void setNumber(int id, float value);
    void setWidgetEnabled(int id, bool enabled);
    void setWidgetShown(int id, bool shown);

    int livePanelId = 0;
    int selectedWidgetId = 0;
    int skinState = 0;
    int skinModes[5] = {-1, -1, -1, -1, -1};
    int pendingListScroll = -9999;
    bool skipNextApply = false;
    int screenDesired = 0;
    int panelType = 0;
    int ttlSeconds = 1;
    int themeIndex = 0;
    int layoutIndex = 0;
    int alignIndex = 0;
    int justifyIndex = 0;
    bool fitScreen = false;
    int capturedScreen = 0;
    Kestrova::Position capturedPosX;
    Kestrova::Position capturedPosY;
    int capturedStatus = 5;
    bool panelStateCaptured = false;
    Kestrova::vector<int> rowWidgetIds;
    Kestrova::vector<Kestrova::Panel::WidgetInfo> widgetInfos;
    Kestrova::unordered_map<int, WidgetSize> manualSizes;
    // Each widget's own position, kept while a flow layout places the widgets.
    Kestrova::unordered_map<int, std::pair<Kestrova::Position, Kestrova::Position>> standardPositions;
    Kestrova::vector<Kestrova::string> fontNames;
    Kestrova::vector<Kestrova::string> imageNames;
    Kestrova::vector<Kestrova::string> spriteNames;
    Kestrova::vector<int> animIndexes;
    Kestrova::string animSpriteName;
    GuiSelectionOutline outline;
    GuiPreviewScroll preview;
    GuiPreviewTakes previewTakes;
    int passDepth = 0;
    // The note (an ephemeral panel) or box (a modal one) in front at the last drawn frame.
    int noteInFront = 0;
};
