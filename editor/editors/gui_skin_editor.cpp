// The GUI tab's skin editor: for the chosen state of the edited widget, whether it follows the
// panel's theme, has custom colours and border, or shows an image or a sprite, written into the
// widget's per-state overrides. The theme itself is never changed.
#include <Kestrova/Errors.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <string>

#include "editors/ctrl_gui.h"
#include "editors/gui_resource_lists.h"
#include "editors/gui_tab_ids.h"
#include "editors/gui_widget_kinds.h"
#include "shell/editor_log.h"
#include "tabs/hex_color.h"

using namespace Kestrova;
using namespace GuiTabIds;

namespace {

// The values kept per state in skinModes, where -1 means that the mode has yet to be read from the
// widget.
constexpr int MODE_THEME = 0;
constexpr int MODE_COLORS = 1;
constexpr int MODE_ASSET = 2;

Main& kit() { return Main::instance(); }

// The 1-based entry of `name` after `firstEntries` fixed entries; 1 when it is not listed.
int entryOf(const vector<Kestrova::string>& names, const Kestrova::string& name, int firstEntries) {
    // With one fixed entry, the name at index 2 is entry 4 (2 + 1 + 1), and nameAt() turns entry 4
    // back into index 2.
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? 1 : static_cast<int>(found - names.begin()) + 1 + firstEntries;
}

// The name behind a combo entry that follows `firstEntries` fixed entries; empty for those.
Kestrova::string nameAt(const vector<Kestrova::string>& names, int entry, int firstEntries) {
    // Entry 1 after one fixed entry gives -1 and so an empty name, as does entry 0 of a missing
    // combo box.
    const int index = entry - 1 - firstEntries;
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : Kestrova::string();
}

// Entries follow the order of `names`, because entryOf() and nameAt() translate by position alone;
// `first` is the one fixed entry their callers count. `displayNames` shortens only the shown text,
// so the list keeps the full name that fontIdByName() needs. The selection falls back to entry 1
// until loadSkinState() sets it.
void refill(WidgetComboBox* combo, const char* first, const vector<Kestrova::string>& names, bool displayNames) {
    if (!combo) return;
    combo->clearItems();
    combo->addItem(first);
    for (const Kestrova::string& name : names) combo->addItem(displayNames ? fontDisplayName(name) : name);
    combo->setSelectedIndex(1);
}

// Skips empty names, which nameAt() uses to mean that no resource was picked.
void addOnce(vector<Kestrova::string>& names, const Kestrova::string& name) {
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// The pictures the open panel's frame and widgets already show, in any state, join the lists
// even where the lists leave them out (a particle effect's own picture): each state then shows
// what it has, and an edit of the state does not drop it.
void addShownPictures(Panel* live, vector<Kestrova::string>& images, vector<Kestrova::string>& sprites) {
    if (!live) return;
    // The panel's own frame is put in by hand, next to the widgets found through the info list.
    vector<Widget*> widgets{&live->baseWidget()};
    vector<Panel::WidgetInfo> infos;
    live->getWidgetInfoList(infos);
    for (const Panel::WidgetInfo& info : infos)
        if (Widget* widget = live->getWidgetByID(info.id)) widgets.push_back(widget);
    for (Widget* widget : widgets)
        for (int state = WS_NORMAL; state <= WS_DEACTIVATED; ++state) {
            const int imageId = widget->getBackgroundImage(state);
            if (const Image* image = imageId > 0 ? kit().imageMgr().get(imageId) : nullptr)
                addOnce(images, image->getName());
            const int spriteId = widget->getBackgroundSprite(state, nullptr);
            if (const Sprite* sprite = spriteId > 0 ? kit().spriteMgr().get(spriteId) : nullptr)
                addOnce(sprites, sprite->getName());
        }
}

// A skin pick the widget refused is said in a box with its reason; the rows then show what
// the state still has.
void sayRefused(int state, const Kestrova::string& what, int code) {
    // Indexed by the state's value, so the order must follow the WS_ constants. The -1 that
    // onSpriteChosen() passes for all states lies outside the range and reads "Every".
    static const char* const stateNames[] = {"Normal", "Hovered", "Pressed", "Action", "Deactivated"};
    const char* reason = "the widget refused it";
    switch (code) {
    case EC_REFUSED:
    case EC_REFUSED_2:
    case EC_REFUSED_3: reason = "the state's present picture, sprite or font could not be let go of"; break;
    case EC_BAD_ARGUMENT_2: reason = "the sprite has no such animation"; break;
    case -1789: reason = "the sprite has no sheet picture"; break;
    case EC_BLOCK_NOT_FOUND: reason = "the archive holds no block of that name"; break;
    case EC_UNKNOWN_ID: reason = "it is not open"; break;
    default: break;
    }
    const char* stateName = state >= WS_NORMAL && state <= WS_DEACTIVATED ? stateNames[state] : "Every";
    kit().tool().messageBox("Widget skin",
                            Kestrova::string(stateName) + " state did not take " + what + ":\n" + reason + " (code " +
                                std::to_string(code).c_str() + ").",
                            MB_BUTTON_OK, MB_TYPE_ERROR);
}

}  // namespace

// Turns a state into an index of skinModes. A value outside the five states is logged and treated
// as the normal state, which keeps the index in range.
int CtrlGUI::skinSlot(int state) const {
    if (state >= WS_NORMAL && state <= WS_DEACTIVATED) return state;
    editorLog().msg(LL_WARNING, " [CtrlGUI] Warning: unexpected widget state %d for skin editor, defaulting to WS_NORMAL.\n",
                    state);
    return WS_NORMAL;
}

// Pictures are tested before the override mask, so a state that has both a sprite and its own
// colours counts as an asset state. Without a widget the answer is the theme.
int CtrlGUI::detectSkinMode(Widget* widget, int state) const {
    if (!widget) return MODE_THEME;
    if (widget->getBackgroundImage(state) > 0 || widget->getBackgroundSprite(state, nullptr) > 0) return MODE_ASSET;
    return widget->getSkinOverrideMask(state) != 0 ? MODE_COLORS : MODE_THEME;
}

// True when resetting the state would lose something; onSkinAction() asks the user only in that
// case.
bool CtrlGUI::hasCustomSkin(Widget& widget, int state) const {
    return widget.getSkinOverrideMask(state) != 0 || widget.getBackgroundImage(state) > 0 ||
           widget.getBackgroundSprite(state, nullptr) > 0;
}

// Reads the mode off the widget and overwrites whatever was cached, including a mode the user has
// picked but not yet filled in. That is why loadSkinState() calls it only for a slot below 0.
void CtrlGUI::cacheSkinMode(Widget& widget, int state) { skinModes[skinSlot(state)] = detectSkinMode(&widget, state); }

// The cache is indexed by state and does not record which widget it describes, so it has to be
// emptied before another widget's state is loaded.
void CtrlGUI::forgetSkinModes() { std::fill(std::begin(skinModes), std::end(skinModes), -1); }

// Rebuilds the name lists and the combo boxes together, since an entry means something only
// through its list. Afterwards the three boxes stand on entry 1, so loadSkinState() has to run
// before an edit is applied; otherwise applySkinState() would read those entries as the user's
// choice.
void CtrlGUI::fillResourceCombos() {
    fontNames = builtinFontNames();
    const vector<Kestrova::string> archiveFonts = archiveBlockNames(archiveId(), "ZOV_FONT");
    fontNames.insert(fontNames.end(), archiveFonts.begin(), archiveFonts.end());
    imageNames = archiveBlockNames(archiveId(), "ZOV_IMAGE");
    spriteNames = archiveBlockNames(archiveId(), "ZOV_SPRITE");
    // Must come before the refills, so that the added pictures get entries too.
    addShownPictures(livePanel(), imageNames, spriteNames);
    refill(panel->getComboBox(SKIN_FONT), "Theme", fontNames, true);
    refill(panel->getComboBox(SKIN_IMAGE), "None", imageNames, false);
    refill(panel->getComboBox(SKIN_SPRITE), "None", spriteNames, false);
}

// Fills the animation box and animIndexes in step, one entry per animation. The list never ends up
// empty: with no sprite, no archive or a failed load it holds the single animation 0. It leaves
// animSpriteName alone, so callers keep that name in step themselves.
void CtrlGUI::fillAnimCombo(const Kestrova::string& spriteName, int animIndex) {
    WidgetComboBox* combo = panel->getComboBox(SKIN_ANIM);
    animIndexes.clear();
    if (combo) combo->clearItems();
    if (!spriteName.empty() && archiveId() > 0) {
        SpriteMgr& sprites = kit().spriteMgr();
        // Opened only to count the animations; the close() below pairs with this load and runs
        // even if get() finds no sprite.
        const int spriteId = sprites.load(archiveId(), spriteName);
        if (Sprite* sprite = spriteId > 0 ? sprites.get(spriteId) : nullptr) {
            for (int i = 0; i < sprite->getAnimCount(); ++i) {
                if (combo) combo->addItem(std::to_string(i).c_str());
                animIndexes.push_back(i);
            }
        }
        if (spriteId > 0) sprites.close(spriteId);
    }
    if (animIndexes.empty()) {
        if (combo) combo->addItem("0");
        animIndexes.push_back(0);
    }
    // Of five animations, index 3 selects entry 4, while index 7 is out of range and selects entry
    // 1.
    const bool listed = animIndex >= 0 && animIndex < static_cast<int>(animIndexes.size());
    setComboIndex(SKIN_ANIM, listed ? animIndex + 1 : 1);
}

// Fills the rows from what the widget reports for the chosen state and does not write to the
// widget. Running it after an edit therefore replaces a refused pick or unreadable text with what
// the state really has.
void CtrlGUI::loadSkinState() {
    Widget* widget = editedWidget();
    if (!widget) return;
    const int state = skinState;
    const int slot = skinSlot(state);
    // A known mode is kept. If it were read again each time, choosing custom colours for a state
    // without overrides would jump straight back to the theme.
    if (skinModes[slot] < 0) cacheSkinMode(*widget, state);

    const int fontId = widget->getFont(state);
    const Font* font = fontId > 0 ? kit().fontMgr().get(fontId) : nullptr;
    // A font that is missing from the list shows as entry 1, "Theme"; a missing image or sprite
    // shows as "None" in the same way.
    setComboIndex(SKIN_FONT, font ? entryOf(fontNames, font->getName(), 1) : 1);
    const int imageId = widget->getBackgroundImage(state);
    const Image* image = imageId > 0 ? kit().imageMgr().get(imageId) : nullptr;
    setComboIndex(SKIN_IMAGE, image ? entryOf(imageNames, image->getName(), 1) : 1);
    int animation = 0;
    const int spriteId = widget->getBackgroundSprite(state, &animation);
    const Sprite* sprite = spriteId > 0 ? kit().spriteMgr().get(spriteId) : nullptr;
    const Kestrova::string spriteName = sprite ? sprite->getName() : Kestrova::string();
    setComboIndex(SKIN_SPRITE, sprite ? entryOf(spriteNames, spriteName, 1) : 1);
    // Listing animations means loading the sprite, so the box is refilled only when the sprite's
    // name has changed since the last fill. Otherwise just the selection moves.
    if (spriteName != animSpriteName) {
        fillAnimCombo(spriteName, animation);
        animSpriteName = spriteName;
    } else if (!animIndexes.empty()) {
        const bool listed = animation >= 0 && animation < static_cast<int>(animIndexes.size());
        setComboIndex(SKIN_ANIM, listed ? animation + 1 : 1);
    }

    uint8_t r = 0, g = 0, b = 0, a = 0;
    widget->getSelectionColor(&r, &g, &b, &a, state);
    setFieldText(SKIN_SELECT_COLOR, formatHexColorRGBA(r, g, b, a));
    setSwatchColor(SKIN_SELECT_SWATCH, r, g, b);
    widget->getBackgroundColor(&r, &g, &b, state);
    setFieldText(SKIN_BG_COLOR, formatHexColor(r, g, b));
    setSwatchColor(SKIN_BG_SWATCH, r, g, b);
    widget->getBorderColor(&r, &g, &b, &a, state);
    setFieldText(SKIN_BORDER_COLOR, formatHexColorRGBA(r, g, b, a));
    setSwatchColor(SKIN_BORDER_SWATCH, r, g, b);
    setNumber(SKIN_BORDER_WIDTH, static_cast<float>(widget->getBorderWidth(state)));
    setNumber(SKIN_CORNER, static_cast<float>(widget->getBorderCorner(state)));

    // The three mode boxes follow the cached mode, not the widget, so a handler has to store a new
    // mode before it calls this method.
    const int mode = skinModes[slot];
    setChecked(SKIN_THEME, mode == MODE_THEME);
    setChecked(SKIN_COLORS, mode == MODE_COLORS);
    setChecked(SKIN_ASSET, mode == MODE_ASSET);
}

// Writes the rows into the chosen state of the widget. In theme mode it does nothing, because
// taking overrides away is left to onSkinAction(). It does not refresh the rows after a refusal;
// callers run loadSkinState() next for that.
void CtrlGUI::applySkinState() {
    Widget* widget = editedWidget();
    if (!widget || isChecked(SKIN_THEME)) return;
    const int state = skinState;
    const eWidgetType type = widget->getType();

    const Kestrova::string fontName = nameAt(fontNames, comboIndex(SKIN_FONT), 1);
    if (typeHasFont(type) && !fontName.empty()) {
        const int fontId = fontIdByName(fontName, archiveId());
        const int taken = fontId > 0 ? widget->setFont(fontId, state) : 0;
        if (taken < 0) sayRefused(state, "the font \"" + fontName + "\"", taken);
    }

    if (isChecked(SKIN_ASSET)) {
        const Kestrova::string spriteName = nameAt(spriteNames, comboIndex(SKIN_SPRITE), 1);
        const Kestrova::string imageName = nameAt(imageNames, comboIndex(SKIN_IMAGE), 1);
        // A sprite wins over an image when both boxes name one, which is why the handlers set the
        // other box to "None" first. With neither named, the background is cleared.
        if (!spriteName.empty()) {
            const int entry = comboIndex(SKIN_ANIM);
            // Entries count from 1 and animIndexes from 0, so entry 3 reads animIndexes[2]. An
            // entry outside the list means animation 0.
            const int animation = entry >= 1 && entry <= static_cast<int>(animIndexes.size()) ? animIndexes[entry - 1] : 0;
            int shownAnimation = -1;
            const int shownId = widget->getBackgroundSprite(state, &shownAnimation);
            const Sprite* shown = shownId > 0 ? kit().spriteMgr().get(shownId) : nullptr;
            const bool sameSprite = shown && shown->getName() == spriteName;
            // The state already shows this sprite with this animation, so the widget is not asked
            // to set it again.
            if (sameSprite && shownAnimation == animation) return;
            const int taken = widget->setBackgroundSprite(archiveId(), spriteName, state, animation);
            if (taken < 0) sayRefused(state, "the sprite \"" + spriteName + "\"", taken);
        } else if (!imageName.empty()) {
            const int shownId = widget->getBackgroundImage(state);
            const Image* shown = shownId > 0 ? kit().imageMgr().get(shownId) : nullptr;
            // An image that is already shown is likewise not set again; 0 then stands for no
            // refusal.
            const int taken = !shown || shown->getName() != imageName
                                  ? widget->setBackgroundImage(archiveId(), imageName, state)
                                  : 0;
            if (taken < 0) sayRefused(state, "the image \"" + imageName + "\"", taken);
        } else if (const int taken = widget->clearBackground(state); taken < 0) {
            sayRefused(state, "None", taken);
        }
        // Colours and border are left untouched in asset mode.
        return;
    }
    if (!isChecked(SKIN_COLORS)) return;
    // One set of variables serves all three colour fields, so each is used only after its own
    // field has parsed. Text that does not parse leaves that colour of the widget as it was.
    uint8_t r = 0, g = 0, b = 0, a = 0;
    if (parseHexColorRGBA(fieldText(SKIN_SELECT_COLOR), r, g, b, a) && typeHasSelectionColor(type)) {
        widget->setSelectionColor(r, g, b, a, state);
        setSwatchColor(SKIN_SELECT_SWATCH, r, g, b);
    }
    if (parseHexColor(fieldText(SKIN_BG_COLOR), r, g, b)) {
        if (const int taken = widget->setBackgroundColor(r, g, b, state); taken < 0)
            sayRefused(state, "the background colour", taken);
        setSwatchColor(SKIN_BG_SWATCH, r, g, b);
    }
    if (parseHexColorRGBA(fieldText(SKIN_BORDER_COLOR), r, g, b, a)) {
        widget->setBorderColor(r, g, b, a, state);
        setSwatchColor(SKIN_BORDER_SWATCH, r, g, b);
    }
    widget->setBorderWidth(readIntField(SKIN_BORDER_WIDTH, 1, 32, 0), state);
    widget->setBorderCorner(readIntField(SKIN_CORNER, 0, 64, 0), state);
}

// Rewrites a colour field in its standard form and matches the swatch to it. Text that does not
// parse is replaced by the colour the widget has for this state. The widget itself is not changed
// here.
void CtrlGUI::normalizeColorField(int fieldId) {
    Widget* widget = editedWidget();
    if (!widget || !panel->getTextEdit(fieldId)) return;
    const Kestrova::string text = fieldText(fieldId);
    uint8_t r = 0, g = 0, b = 0, a = 255;
    switch (fieldId) {
    case SKIN_BG_COLOR:
        // The background colour has no alpha, so it uses the three-part parser and format; the
        // border and selection colours carry a fourth part.
        if (!parseHexColor(text, r, g, b)) widget->getBackgroundColor(&r, &g, &b, skinState);
        setFieldText(fieldId, formatHexColor(r, g, b));
        setSwatchColor(SKIN_BG_SWATCH, r, g, b);
        break;
    case SKIN_BORDER_COLOR:
        if (!parseHexColorRGBA(text, r, g, b, a)) widget->getBorderColor(&r, &g, &b, &a, skinState);
        setFieldText(fieldId, formatHexColorRGBA(r, g, b, a));
        setSwatchColor(SKIN_BORDER_SWATCH, r, g, b);
        break;
    case SKIN_SELECT_COLOR:
        if (!parseHexColorRGBA(text, r, g, b, a)) widget->getSelectionColor(&r, &g, &b, &a, skinState);
        setFieldText(fieldId, formatHexColorRGBA(r, g, b, a));
        setSwatchColor(SKIN_SELECT_SWATCH, r, g, b);
        break;
    default: break;
    }
}

// State -1 sets the colour for all states at once, so the swatch looks the same whatever state it
// is in itself.
void CtrlGUI::setSwatchColor(int swatchId, uint8_t r, uint8_t g, uint8_t b) {
    if (WidgetFrame* swatch = panel->getFrame(swatchId)) swatch->setBackgroundColor(r, g, b, -1);
}

// Enables the animation box along with the rest, so a caller that wants it disabled must do that
// afterwards.
void CtrlGUI::showAssetRows(bool show) {
    for (int id : {SKIN_IMAGE_LABEL, SKIN_IMAGE, SKIN_SPRITE_LABEL, SKIN_SPRITE, SKIN_ANIM_LABEL, SKIN_ANIM}) {
        setWidgetShown(id, show);
        setWidgetEnabled(id, show);
    }
}

// With `show` but not `enable` the rows can be read but not edited, which is how theme mode
// presents the theme's values.
void CtrlGUI::showColorRows(bool show, bool enable) {
    for (int id : {SKIN_BG_ICON, SKIN_BG_COLOR, SKIN_BG_SWATCH, SKIN_BORDER_ICON, SKIN_BORDER_COLOR, SKIN_BORDER_SWATCH,
                   SKIN_BORDER_WIDTH_LABEL, SKIN_BORDER_WIDTH, SKIN_CORNER_LABEL, SKIN_CORNER}) {
        setWidgetShown(id, show);
        setWidgetEnabled(id, show && enable);
    }
}

// Works from the mode boxes and the sprite box, so these must already be up to date, as
// loadSkinState() leaves them. Without a widget the font box is disabled and the other rows are
// hidden and disabled.
void CtrlGUI::updateSkinRowStates(Widget* widget) {
    const bool theme = widget && isChecked(SKIN_THEME);
    const bool colors = widget && isChecked(SKIN_COLORS);
    const bool asset = widget && isChecked(SKIN_ASSET);
    const eWidgetType type = widget ? widget->getType() : WT_WIDGET;
    setWidgetEnabled(SKIN_FONT, widget && !theme && typeHasFont(type));
    showAssetRows(asset);
    // Has to follow showAssetRows(), which would enable the box again. Entry 1 is "None", so real
    // sprites start at entry 2.
    setWidgetEnabled(SKIN_ANIM, asset && comboIndex(SKIN_SPRITE) >= 2);
    showColorRows(theme || colors, colors);
    // The selection rows are shown by widget type alone, in every mode, but can be edited only
    // with custom colours.
    const bool selection = widget && typeHasSelectionColor(type);
    for (int id : {SKIN_SELECT_ICON, SKIN_SELECT_COLOR, SKIN_SELECT_SWATCH}) {
        setWidgetShown(id, selection);
        setWidgetEnabled(id, selection && colors);
    }
}

// Handles an action of the skin rows for the current state. Changes to the widget are followed by
// loadSkinState(), so the rows end on what the widget accepted rather than on what was asked of
// it.
void CtrlGUI::onSkinAction(int widgetId) {
    const int slot = skinSlot(skinState);
    switch (widgetId) {
    case SKIN_NORMAL:
    case SKIN_HOVERED:
    case SKIN_PRESSED:
    case SKIN_ACTION:
    case SKIN_DEACTIVATED:
        // Only a button that is now checked picks the state; one that has lost its mark is
        // ignored.
        if (!isChecked(widgetId)) return;
        // Relies on the five state ids being consecutive and in the order of the WS_ constants:
        // SKIN_PRESSED, 959, minus 957 gives state 2.
        skinState = widgetId - SKIN_NORMAL;
        loadSkinState();
        return;
    case SKIN_THEME:
        if (isChecked(SKIN_THEME)) {
            Widget* widget = editedWidget();
            if (widget && hasCustomSkin(*widget, skinState)) {
                const eMsgBoxButton answer = kit().tool().messageBox(
                    "Reset custom skin",
                    "All custom settings for this state will be reset and the theme values will be used again. Continue?",
                    static_cast<eMsgBoxButton>(MB_BUTTON_YES | MB_BUTTON_NO), MB_TYPE_INFO);
                if (answer != MB_BUTTON_YES) {
                    // The cached mode has not changed, so loading the state moves the mark from
                    // the theme back to the earlier mode.
                    loadSkinState();
                    return;
                }
                // Looked up again because the widget may have gone while the message box was open;
                // in that case there is nothing to reset.
                widget = editedWidget();
                if (const int taken = widget ? widget->resetSkin(skinState) : 0; taken < 0) {
                    sayRefused(skinState, "the theme", taken);
                    // After a refused reset the mode is read from the widget afresh, since the
                    // state may no longer match what was cached.
                    skinModes[slot] = -1;
                    loadSkinState();
                    return;
                }
            }
            skinModes[slot] = MODE_THEME;
            setChecked(SKIN_COLORS, false);
            setChecked(SKIN_ASSET, false);
        }
        // Also reached when the box was unchecked by a click; the load then checks it again, so
        // one mode stays marked.
        loadSkinState();
        return;
    case SKIN_COLORS:
    case SKIN_ASSET:
        if (isChecked(widgetId)) {
            // Records the choice without touching the widget, whose state changes only when a row
            // is edited. Until then the cache is the only place that knows the new mode.
            skinModes[slot] = widgetId == SKIN_COLORS ? MODE_COLORS : MODE_ASSET;
            setChecked(SKIN_THEME, false);
            setChecked(widgetId == SKIN_COLORS ? SKIN_ASSET : SKIN_COLORS, false);
        }
        loadSkinState();
        return;
    case SKIN_IMAGE:
        // applySkinState() prefers a sprite, so the sprite box must go to "None" or the picked
        // image would be passed over. Clearing animSpriteName matches the emptied animation list,
        // so a sprite that is still shown gets its animations listed again.
        if (comboIndex(SKIN_IMAGE) >= 2) {
            setComboIndex(SKIN_SPRITE, 1);
            fillAnimCombo("", 0);
            animSpriteName.clear();
        }
        applySkinState();
        loadSkinState();
        return;
    case SKIN_SPRITE: onSpriteChosen(); return;
    default:  // the font and the animation
        applySkinState();
        loadSkinState();
        return;
    }
}

// A sprite with an animation per state may go to all five states in one step.
void CtrlGUI::onSpriteChosen() {
    const Kestrova::string spriteName = nameAt(spriteNames, comboIndex(SKIN_SPRITE), 1);
    // A background is either an image or a sprite, so picking a sprite takes the image box back to
    // "None".
    if (!spriteName.empty()) setComboIndex(SKIN_IMAGE, 1);
    fillAnimCombo(spriteName, 0);
    if (!editedWidget()) {
        loadSkinState();
        return;
    }
    // Without a sprite, applySkinState() in asset mode uses the image if that box names one, and
    // clears the background if not.
    if (spriteName.empty()) {
        applySkinState();
        loadSkinState();
        return;
    }
    bool allStates = false;
    if (archiveId() > 0) {
        SpriteMgr& sprites = kit().spriteMgr();
        // This load lasts until after the question below and is paired with the close(),
        // separately from the one the widget makes for itself.
        const int counted = sprites.load(archiveId(), spriteName);
        const Sprite* sprite = counted > 0 ? sprites.get(counted) : nullptr;
        // Five animations are enough for one per state, so sprites with fewer go to the current
        // state without a question.
        if (sprite && sprite->getAnimCount() >= 5)
            allStates = kit().tool().messageBox("Apply sprite", "Apply this sprite to all widget states?",
                                                static_cast<eMsgBoxButton>(MB_BUTTON_YES | MB_BUTTON_NO),
                                                MB_TYPE_INFO) == MB_BUTTON_YES;
        if (counted > 0) sprites.close(counted);
    }
    // Fetched again because the question may have been on screen since the check above, and the
    // widget may be gone.
    if (Widget* widget = editedWidget()) {
        // -1 addresses all states at once; otherwise only the state being edited takes the sprite.
        const int state = allStates ? -1 : skinState;
        if (const int taken = widget->setBackgroundSprite(archiveId(), spriteName, state, 0); taken < 0)
            sayRefused(state, "the sprite \"" + spriteName + "\"", taken);
    }
    loadSkinState();
}
