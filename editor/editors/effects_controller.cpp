// The Effects tab's life: construction, the action chain, the preview loop and the open,
// save and delete of effects.
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>
#include <Kestrova/Timer.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_timer.h>

#include <cstdio>
#include <string>

#include "editors/ctrl_effects.h"
#include "shell/refused_number_note.h"
#include "editors/effects_ids.h"
#include "editors/effects_panel_fields.h"
#include "particles/emitter_stored_form.h"
#include "shell/editor_log.h"
#include "shell/global_status.h"
#include "shell/placement.h"
#include "shell/resource_manager.h"
#include "shell/stored_level_guard.h"
#include "tabs/missing_item_parts.h"
#include "tabs/preview_area.h"
#include "tabs/replace_stored_item_question.h"

using namespace Kestrova;

namespace {

// Runs the editing of one particle effect at a time: itemHandle names the open emitter, and widget
// actions, mouse events, the preview loop and the store commands reach it through emitter(). A
// widget action goes through onAction, which offers it to the handlers in turn and then settles
// whether the effect counts as modified. The preview state and the lingering flag together decide
// whether update advances the particles and render draws them. closeItem drops the old effect
// before a new or deleted one, but loading calls it only once the new effect is in.
constexpr unsigned RECORD_VERSION = 10;
constexpr const char* BLANK_NAME = "Effect";
// The open blank effect steps aside under this name (and its id) while a block of its own
// name loads.
constexpr const char* STEPPED_ASIDE_NAME = "EffectsTabOpenEffect";
constexpr float PREVIEW_LEFT = 200.0f;
constexpr float PREVIEW_TOP = 40.0f;
constexpr int RESULT_NO_EFFECT = 4;
constexpr int SAVE_NOTE_LIFETIME = 2000;
constexpr int BURST_FALLBACK = 32;
constexpr int BURST_LIMIT = 65536;
constexpr uint64_t INFO_INTERVAL_MS = 250;
// The kit stores an image or sprite visual beside the effect under the effect's name and four
// more characters, and block names stop at 63.
constexpr size_t COMPANION_NAME_LIMIT = 59;
constexpr const char* COMPANION_NAME_NOTE =
    "An effect with an image or sprite can have a name of at most 59 characters.";
// The kit found every name its picture could be stored under taken by other blocks.
constexpr int NO_FREE_COMPANION_NAME = -2554;

// The info labels of the whole program are refreshed on one clock.
uint64_t lastInfoRefresh = 0;

Main& kit() { return Main::instance(); }
ParticleMgr& particles() { return kit().particleMgr(); }

// The right and bottom edges lie outside: a widget at x 200 with width 100 takes x from 200 up to,
// but not including, 300. A hidden widget contains no point.
bool containsPoint(Widget& widget, float x, float y) {
    if (widget.status() == GS_HIDDEN) return false;
    const float left = static_cast<float>(widget.getX()), top = static_cast<float>(widget.getY());
    return x >= left && x < left + static_cast<float>(widget.getWidth()) && y >= top &&
           y < top + static_cast<float>(widget.getHeight());
}

}  // namespace

// The panels are built before the combos are filled, since the combos live on them, and newItem
// comes last because it writes the blank effect's values into all of them.
CtrlEffects::CtrlEffects(ResourceManager* resources, GlobalStatus* status)
    : CtrlBase("Effects", TAB_ID, resources, status) {
    kit().tool().szCopy(blockType, "ZOV_PARTICLE", sizeof blockType);
    panel->baseWidget().setSize(200, 960);
    checkerImageId = resourceManager->getResource(ResourceManager::kBgBlocky);
    buildMainPanel();
    buildAdvancedPanel();
    buildAppearancePanel();
    fillPresetCombo();
    fillSubPresetCombo();
    fillResourceCombos();
    newItem();
}

// The floating panels are held by the GUI manager under their own ids, apart from the tab's main
// panel, so they are closed here by id. An id of 0 means the panel was never created.
CtrlEffects::~CtrlEffects() {
    closeItem();
    if (advancedPanelId > 0) kit().guiMgr().close(advancedPanelId);
    if (appearancePanelId > 0) kit().guiMgr().close(appearancePanelId);
}

// Null while no effect is open, so callers check the result. The pointer is looked up afresh from
// the handle on each call instead of being stored in the tab.
ParticleEmitter* CtrlEffects::emitter() const { return itemHandle > 0 ? particles().get(itemHandle) : nullptr; }

Panel* CtrlEffects::advancedPanel() const {
    return advancedPanelId > 0 ? kit().guiMgr().getPanel(advancedPanelId) : nullptr;
}

Panel* CtrlEffects::appearancePanel() const {
    return appearancePanelId > 0 ? kit().guiMgr().getPanel(appearancePanelId) : nullptr;
}

// Returns -1 when the base ends the chain, 4 when no effect is open afterwards and 0 otherwise.
// The stored form is taken before a handler runs, so that keepMarkUnlessChanged can compare it
// with the result.
int CtrlEffects::onAction(int widgetId, int value) {
    if (CtrlBase::onAction(widgetId, value) == -1) return -1;
    ParticleEmitter* open = emitter();
    const bool wasModified = modified;
    const Kestrova::string before = open ? emitterStoredForm(*open) : Kestrova::string();
    // The first handler to claim the id ends the chain. Only an id that none of them claims is
    // tried as an emitter parameter below.
    const bool claimed =
        handleCommand(widgetId, open) || handleAppearanceAction(widgetId, open) || handleListAction(widgetId, open);
    // While the panels are being filled, refreshing is set, and an action arriving then is not
    // taken as an edit of the emitter.
    if (!claimed && !refreshing && open) {
        WidgetNumberEdit* field = numberField(widgetId);
        Kestrova::string typed;
        // The typed text and its value are read before the parameter is applied, because
        // writeMainPanel and writeAdvancedPanel overwrite the field further down.
        if (field) field->getText(typed);
        const float took = field ? field->getValue() : 0.0f;
        // A verdict of 0 passes the id on to the advanced parameters. A positive one marks the
        // effect as modified, and a negative one makes showItemInfo write the emitter's own values
        // back into the panels.
        int verdict = applyMainParameter(widgetId, *open);
        if (verdict == 0) verdict = applyAdvancedParameter(widgetId, *open);
        if (verdict > 0) {
            setModified(true);
            // The emitter may keep another value than the one typed (any negative duration is
            // -1): the fields show what it keeps, which is what is saved, and a note says so.
            refreshing = true;
            writeMainPanel(*open);
            writeAdvancedPanel(*open);
            refreshing = false;
            // For a duration typed as -5, took is -5 while the rewritten field reads -1, so the
            // two differ and the note shows both texts.
            if (field && field->getValue() != took) {
                Kestrova::string kept;
                field->getText(kept);
                showKeptOtherNumberNote(*field, typed, kept);
            }
        }
        if (verdict < 0) showItemInfo();
    }
    keepMarkUnlessChanged(wasModified, before);
    updateEnabledStates();
    return itemHandle > 0 ? 0 : RESULT_NO_EFFECT;
}

// An empty string stands for no open effect, the same convention onAction uses for its before
// value.
Kestrova::string CtrlEffects::storedForm() const {
    const ParticleEmitter* open = emitter();
    return open ? emitterStoredForm(*open) : Kestrova::string();
}

// Looks on the main panel first, then on the two floating ones, skipping a panel that does not
// exist. Null means that the id is not a number field on any of them.
WidgetNumberEdit* CtrlEffects::numberField(int widgetId) const {
    for (Panel* owner : {panel, advancedPanel(), appearancePanel()})
        if (WidgetNumberEdit* field = owner ? owner->getNumberEdit(widgetId) : nullptr) return field;
    return nullptr;
}

// A widget can hand the emitter what it holds already (a combo opened and closed again gives
// its entry once more, a picture list its picture, a preset list its preset): the setter takes
// it, but nothing Save would store has changed, and the effect is not marked unsaved for it.
void CtrlEffects::keepMarkUnlessChanged(bool wasModified, const Kestrova::string& before) {
    ParticleEmitter* open = emitter();
    // A mark that was set before the action stays: an equal form proves only that this action
    // changed nothing, not that the effect matches its stored block.
    if (!wasModified && modified && open && !before.empty() && emitterStoredForm(*open) == before) setModified(false);
}

// A command is claimed even when it can do nothing, such as Play without an effect, so its id does
// not go on to the parameter handlers.
bool CtrlEffects::handleCommand(int widgetId, ParticleEmitter* open) {
    switch (widgetId) {
    case EffectsId::PRESET: applyPreset(open); return true;
    case EffectsId::PLAY:
        if (open && open->play()) {
            preview = EffectPreviewState::PLAYING;
            lingering = false;
            setPauseBox(false);
        }
        return true;
    // Switches between playing and paused. In the last branch the box is set back to match the
    // preview, so pressing it while stopped leaves it unchecked.
    case EffectsId::PAUSE:
        if (preview == EffectPreviewState::PLAYING && open && open->pause()) {
            preview = EffectPreviewState::PAUSED;
            setPauseBox(true);
        } else if (preview == EffectPreviewState::PAUSED && open && open->play()) {
            preview = EffectPreviewState::PLAYING;
            setPauseBox(false);
        } else {
            setPauseBox(preview == EffectPreviewState::PAUSED);
        }
        return true;
    // Stopping also clears the emitter's particles and closes the one-shots. Nothing is left to
    // fade out, which is why lingering can be dropped at once.
    case EffectsId::STOP:
        if (open) {
            open->stop();
            open->clear();
        }
        particles().closeOneShots();
        preview = EffectPreviewState::STOPPED;
        lingering = false;
        setPauseBox(false);
        return true;
    case EffectsId::BG_CHECKER:
    case EffectsId::BG_WHITE:
    case EffectsId::BG_BLACK:
        // The three boxes work as a radio group: the clicked one ends up checked, even if it was
        // checked already, and the other two unchecked.
        for (int id : {EffectsId::BG_CHECKER, EffectsId::BG_WHITE, EffectsId::BG_BLACK})
            setBoxChecked(panel, id, id == widgetId);
        return true;
    case EffectsId::ADVANCED: toggleFloatingPanel(advancedPanel(), advancedShown, false); return true;
    case EffectsId::CLOSE_ADVANCED: closeFloatingPanel(advancedPanel(), advancedShown); return true;
    case EffectsId::APPEARANCE: toggleFloatingPanel(appearancePanel(), appearanceShown, true); return true;
    case EffectsId::CLOSE_APPEARANCE: closeFloatingPanel(appearancePanel(), appearanceShown); return true;
    default: return false;
    }
}

// The shown flag records what the user asked for, apart from the widget's own visibility:
// onDeactivate hides the widget without touching the flag, and onActivate uses the flag to bring
// the panel back.
void CtrlEffects::toggleFloatingPanel(Panel* floating, bool& shown, bool refreshFirst) {
    if (!floating) return;
    shown = !shown;
    if (!shown) {
        floating->baseWidget().hide();
        return;
    }
    if (refreshFirst) refreshAppearancePanel();
    floating->baseWidget().show();
    kit().guiMgr().setPanelFocus(floating->getID());
}

void CtrlEffects::closeFloatingPanel(Panel* floating, bool& shown) {
    if (floating) floating->baseWidget().hide();
    shown = false;
}

void CtrlEffects::setPauseBox(bool checked) { setBoxChecked(panel, EffectsId::PAUSE, checked); }

// Advances the particles while the preview plays, and also after it has stopped for as long as
// lingering is set. A paused preview stands still.
int CtrlEffects::update() {
    if (!emitter() || preview == EffectPreviewState::PAUSED) return 0;
    if (preview == EffectPreviewState::STOPPED && !lingering) return 0;
    particles().update(kit().getLogicDeltaTime());
    // The emitter is looked up again after the particles have advanced, so the code below does not
    // rely on it still being there.
    ParticleEmitter* open = emitter();
    if (!open) return 0;
    if (open->status() == GS_ONESHOT_END) {
        preview = EffectPreviewState::STOPPED;
        // The open emitter counts as one, so a count above 1 means that others are still running.
        // With two one-shots left the count is 3, and the stopped preview keeps moving until it is
        // back to 1.
        lingering = particles().getCount() > 1;
    } else if (lingering && particles().getCount() <= 1) {
        lingering = false;
    }
    return 0;
}

int CtrlEffects::render(int) {
    Screen* screen = kit().configMgr().get(0);
    SDL_Rect previousClip{};
    bool hadClip = false;
    // On a screen of 1280 by 720 the area starts at 200, 40 and measures 1080 by 680.
    const SDL_FRect area{PREVIEW_LEFT, PREVIEW_TOP, static_cast<float>(globalStatus->screenWidth) - PREVIEW_LEFT,
                         static_cast<float>(globalStatus->screenHeight) - PREVIEW_TOP};
    if (screen) {
        screen->clear(128, 128, 128, 255);
        hadClip = screen->isClipRectEnabled();
        screen->getClipRect(&previousClip);
        SDL_Rect clip{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.w),
                      static_cast<int>(area.h)};
        // Clipping keeps the background and the particles inside the preview area. The clip found
        // on entry is put back after drawing, or lifted if there was none.
        screen->setClipRect(&clip);
    }
    drawPreviewBackground(area, EffectsId::BG_BLACK, EffectsId::BG_WHITE, EffectsId::BG_CHECKER, checkerImageId);
    // The whole effect, as a game draws it: a heavy one lowers the frame rate, and the window
    // still takes every click and key between frames.
    if (emitter() && (preview != EffectPreviewState::STOPPED || lingering)) particles().render(0);
    if (screen) screen->setClipRect(hadClip ? &previousClip : nullptr);
    refreshInfoLabels();
    return 0;
}

void CtrlEffects::refreshInfoLabels() {
    const uint64_t now = SDL_GetTicks();
    // A clock of 0 has not started, so the first call passes at once. After a refresh at 1000 ms,
    // calls up to 1249 ms return here and the one at 1250 ms refreshes again.
    if (lastInfoRefresh != 0 && now - lastInfoRefresh < INFO_INTERVAL_MS) return;
    lastInfoRefresh = now;
    ParticleEmitter* open = emitter();
    char text[64];
    std::snprintf(text, sizeof text, "Live: %d (%u)", open ? open->getLiveCount() : 0, kit().timer().getCurrentRFR());
    if (WidgetLabel* label = panel->getLabel(EffectsId::EFFECT_INFO)) label->setText(text, Placement::left(0), Placement::centre(0));
    Screen* screen = kit().configMgr().get(0);
    std::snprintf(text, sizeof text, "Render: %s", screen ? rendererName(screen->getDriverInUse()) : "n/a");
    if (WidgetLabel* label = panel->getLabel(EffectsId::RENDER_LABEL)) label->setText(text, Placement::left(0), Placement::centre(0));
}

// Lets handleEvent leave the emitter alone when the pointer is over a floating panel that covers
// the preview.
bool CtrlEffects::isOverShownFloatingPanel(float x, float y) {
    Panel* advanced = advancedPanel();
    Panel* appearance = appearancePanel();
    return (advancedShown && advanced && containsPoint(advanced->baseWidget(), x, y)) ||
           (appearanceShown && appearance && containsPoint(appearance->baseWidget(), x, y));
}

int CtrlEffects::handleEvent(const SDL_Event& event) {
    ParticleEmitter* open = emitter();
    if (!open) return 0;
    switch (event.type) {
    case SDL_EVENT_MOUSE_MOTION:
        // Only the press has to fall in the preview area. Once begun, a drag follows the pointer
        // outside it too and pauses just over a shown floating panel.
        if (dragging && !isOverShownFloatingPanel(event.motion.x, event.motion.y))
            setEmitterPosition(event.motion.x, event.motion.y, true);
        break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN: {
        const float x = event.button.x, y = event.button.y;
        if (isOverShownFloatingPanel(x, y)) {
            if (event.button.button == SDL_BUTTON_LEFT) dragging = false;
            break;
        }
        if (!isInPreviewArea(x, y)) break;
        if (event.button.button == SDL_BUTTON_LEFT) {
            dragging = true;
            setEmitterPosition(x, y, true);
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            // The emitter moves first, so it is already at the pointer when the burst is released.
            // The burst count comes from the panel's field, with 32 as the fallback.
            setEmitterPosition(x, y, true);
            open->play();
            open->burst(readIntField(EffectsId::BURST, BURST_FALLBACK, BURST_LIMIT, 1));
            preview = EffectPreviewState::PLAYING;
            lingering = false;
            setPauseBox(false);
        }
        break;
    }
    case SDL_EVENT_MOUSE_BUTTON_UP:
        // The release ends the drag wherever the pointer is, without a check of the area.
        if (event.button.button == SDL_BUTTON_LEFT) dragging = false;
        break;
    default: break;
    }
    return 0;
}

int CtrlEffects::onActivate() {
    // Pictures come and go in other tabs, and with another archive, while this tab is away:
    // its lists offer the archive's pictures as they are when it shows.
    vector<string> images, sprites;
    bool anyImage = false, anySprite = false;
    storedPictureNames(images, sprites, anyImage, anySprite);
    // The lists are refilled only on a difference, because showItemInfo also resets the selected
    // burst and sub-emitter and ends the lingering.
    if (images != imageNames || sprites != spriteNames || anyImage != archiveHoldsImage ||
        anySprite != archiveHoldsSprite) {
        fillResourceCombos();
        showItemInfo();
    }
    ParticleEmitter* open = emitter();
    // The preview state still says PLAYING for an effect that onDeactivate paused, so it resumes
    // here. One the user paused stays paused.
    if (open && preview == EffectPreviewState::PLAYING) open->play();
    setPauseBox(preview == EffectPreviewState::PAUSED);
    if (Panel* advanced = advancedPanel(); advanced && advancedShown) advanced->baseWidget().show();
    if (Panel* appearance = appearancePanel(); appearance && appearanceShown) appearance->baseWidget().show();
    return 0;
}

int CtrlEffects::onDeactivate() {
    ParticleEmitter* open = emitter();
    // Pauses the emitter but leaves the preview state as it is; that is how onActivate knows to
    // start it again.
    if (open && preview == EffectPreviewState::PLAYING) open->pause();
    if (Panel* advanced = advancedPanel()) advanced->baseWidget().hide();
    if (Panel* appearance = appearancePanel()) appearance->baseWidget().hide();
    // Without this, coming back to the tab and moving the mouse would go on dragging the emitter
    // with no new press.
    dragging = false;
    return 0;
}

// The base's reset would open a blank effect of its own through newItem; one is enough. The
// floating panels close with the archive: without one there is no tab to take their actions.
int CtrlEffects::reset() {
    closeFloatingPanel(advancedPanel(), advancedShown);
    closeFloatingPanel(appearancePanel(), appearanceShown);
    CtrlBase::newItem();
    if (WidgetList* list = panel->getList(ID_LIST)) list->clearItems();
    if (WidgetSlider* slider = panel->getSlider(ID_LIST_SLIDER)) slider->setRange(0, 0);
    return newItem();
}

// Dragging and clicking pass markModified as true. Placing a fresh effect passes false, since that
// is no edit by the user. A position that setPosition turns down never sets the mark.
void CtrlEffects::setEmitterPosition(float x, float y, bool markModified) {
    ParticleEmitter* open = emitter();
    if (!open || !open->setPosition(x, y)) return;
    if (markModified) setModified(true);
}

// The centre is that of the area right of and below the panel margins, not of the screen: 1280 by
// 720 gives x 740 and y 380.
void CtrlEffects::moveToPreviewCentre() {
    const float width = static_cast<float>(globalStatus->screenWidth);
    const float height = static_cast<float>(globalStatus->screenHeight);
    setEmitterPosition((width - PREVIEW_LEFT) * 0.5f + PREVIEW_LEFT, (height - PREVIEW_TOP) * 0.5f + PREVIEW_TOP,
                       false);
}

// The kind tells which manager the id belongs to, so the two are kept and cleared together. With
// the id back at 0, a second call closes nothing.
void CtrlEffects::releaseVisualResource() {
    if (visualResourceId > 0) {
        if (visualResourceKind == PV_SPRITE) {
            kit().spriteMgr().close(visualResourceId);
        } else {
            kit().imageMgr().close(visualResourceId);
        }
    }
    visualResourceId = 0;
    visualResourceKind = 0;
}

// Loads the selected effect beside the open one and closes the old one only on success, so a
// failed load leaves the user's work open. Returns 0 when there is nothing to load and -1 on
// failure.
int CtrlEffects::loadItem() {
    // Read before the base's loadItem runs, so that the failure path can put the mark back as it
    // was.
    const bool wasModified = modified;
    CtrlBase::loadItem();
    WidgetList* list = panel->getList(ID_LIST);
    Kestrova::string selected;
    // Selecting the effect that is already open does not load it again, which would throw away its
    // unsaved edits.
    if (!list || list->getSelectedText(&selected) <= 0 || selected == currentName) return 0;

    // A blank effect is named like a block the user may pick; it steps aside for the load.
    ParticleEmitter* open = emitter();
    const bool steppedAside = open && open->getName() == selected &&
                              particles().setName(itemHandle, (STEPPED_ASIDE_NAME + std::to_string(itemHandle)).c_str()) == 0;
    const int id = particles().load(globalStatus->archiveId, selected);
    if (id > 0) {
        // closeItem closes whatever itemHandle names, so it has to run before the new id is stored
        // there; the other way round it would close the effect just loaded.
        closeItem();
        itemHandle = id;
        currentName = selected;
        preview = EffectPreviewState::STOPPED;
        fillResourceCombos();
        showItemInfo();
        return 0;
    }
    if (steppedAside) particles().setName(itemHandle, selected);
    const Kestrova::string text = "Particle effect '" + selected + "' could not be loaded." +
                                  missingPartsNote(globalStatus->archiveId, selected, "ZOV_PARTICLE") +
                                  "\n\nError code: " + std::to_string(id).c_str();
    editorLog().msg(LL_ERROR, "\n[CtrlEffects] Error: could not load particle effect '%s' (error %d).\n",
                    selected.c_str(), id);
    // The old effect is still open, so the list selection, the name field and the unsaved mark all
    // go back to it before the message appears.
    selectListItem(currentName);
    if (WidgetTextEdit* field = panel->getTextEdit(ID_NAME_FIELD)) field->setText(currentName);
    setModified(wasModified);
    kit().tool().messageBox("Loading resource", text, MB_BUTTON_OK, MB_TYPE_ERROR);
    return -1;
}

// After a failure no effect is open: itemHandle is still 0 from closeItem, and the enabled states
// are updated to match before the message.
int CtrlEffects::newItem() {
    closeItem();
    CtrlBase::newItem();
    const int id = particles().create(BLANK_NAME, RECORD_VERSION);
    ParticleEmitter* created = id > 0 ? particles().get(id) : nullptr;
    if (!created) {
        updateEnabledStates();
        kit().tool().messageBox("New effect", "Particle effect could not be created.", MB_BUTTON_OK, MB_TYPE_ERROR);
        return -1;
    }
    itemHandle = id;
    created->applyPreset(PEP_BLANK);
    moveToPreviewCentre();
    preview = EffectPreviewState::STOPPED;
    fillResourceCombos();
    showItemInfo();
    // Comes last because showItemInfo runs the action chain; a new effect starts without the
    // unsaved mark.
    setModified(false);
    return 0;
}

// The name, its length and the question about replacing are settled before setName, so a refusal
// up to there leaves the emitter and the archive as they were.
int CtrlEffects::saveItem() {
    Kestrova::string itemName;
    if (!requireName(itemName, NOUN, "Particle effect name cannot be empty.")) return -1;
    ParticleEmitter* open = emitter();
    if (!open) {
        showSaveError(NOUN, "Could not get the particle effect.", SAVE_NOTE_LIFETIME);
        return -1;
    }
    eParticleVisual visual = PV_PIXEL;
    open->getVisual(&visual, nullptr, nullptr);
    // Four more characters on a name of 59 reach the limit of 63; a name of 60 would need 64.
    if ((visual == PV_IMAGE || visual == PV_SPRITE) && itemName.size() > COMPANION_NAME_LIMIT) {
        showSaveWarning(NOUN, COMPANION_NAME_NOTE, SAVE_NOTE_LIFETIME);
        return -1;
    }
    // Saving under the effect's current name overwrites without asking. The question comes only
    // when another name is already taken, and it lists the levels that use that block.
    if (itemName != currentName && particles().exists(globalStatus->archiveId, itemName)) {
        Kestrova::string unsearched;
        const Kestrova::string users = levelsNeedingPhrase(globalStatus->archiveId, itemName, "ZOV_PARTICLE", unsearched);
        if (confirmReplaceStoredItem("particle effect", itemName, users, unsearched) != 0) return -1;
    }
    if (const int renamed = particles().setName(itemHandle, itemName); renamed < 0)
        return refuseRename(NOUN, NameKeeper::EFFECTS, renamed, itemName);
    const int saved = open->save(globalStatus->archiveId, itemName);
    if (saved != 0) {
        // An effect named Fire with an image gives the stem Fire_im, and the message then names
        // the range Fire_im0 to Fire_im9.
        const Kestrova::string companion = itemName + (visual == PV_SPRITE ? "_sp" : "_im");
        if (saved != NO_FREE_COMPANION_NAME) return refuseSave(NOUN, "Could not save the particle effect.", saved);
        showSaveError(NOUN,
                      "Could not save the particle effect: the archive holds blocks under every name its picture "
                      "could take, \"" + companion + "0\" to \"" + companion + "9\".",
                      SAVE_NOTE_LIFETIME);
        return -1;
    }
    const int finished = finishSave(NOUN, itemName);
    // The picture may now be stored under another companion name: the combos list the
    // archive's pictures as they are.
    fillResourceCombos();
    showItemInfo();
    return finished;
}

int CtrlEffects::deleteItem() {
    WidgetList* list = panel->getList(ID_LIST);
    Kestrova::string selected;
    if (!list || list->getSelectedText(&selected) <= 0) return -1;
    Kestrova::string unloadableUsers;
    // Levels known to need the effect end the deletion here. What the check writes into
    // unloadableUsers is added to the question below, so the user sees it before answering.
    if (refusedAsNeededByLevels("Delete Particle", globalStatus->archiveId, selected, "ZOV_PARTICLE", unloadableUsers,
                                "placed by"))
        return -1;
    const Kestrova::string question = "Are you sure you want to delete \"" + selected + "\" Particle?" + unloadableUsers;
    const auto buttons = static_cast<eMsgBoxButton>(MB_BUTTON_YES | MB_BUTTON_NO);
    // Only Yes goes on. Up to this point nothing has been closed, so any other answer leaves the
    // open effect untouched.
    if (kit().tool().messageBox("Delete Particle", question, buttons, MB_TYPE_INFO) != MB_BUTTON_YES) return -1;
    closeItem();
    if (const int removed = particles().remove(globalStatus->archiveId, selected); removed != 0)
        return finishDeleteRefused("Delete Particle", "Particle effect could not be deleted.", selected, removed);
    return finishDelete();
}

// Fills every panel from the open emitter, starting with burst and sub-emitter selections of 0, so
// the rebuilt lists do not use a selection from the previous effect.
int CtrlEffects::showItemInfo() {
    ParticleEmitter* open = emitter();
    if (!open) return 0;
    lingering = false;
    selectedBurst = selectedSubEmitter = 0;
    refreshing = true;
    writeMainPanel(*open);
    writeAdvancedPanel(*open);
    rebuildBurstList();
    rebuildSubEmitterList();
    // Combo entries count from 1 and presetIds from 0, so a match at index 2 selects entry 3. A
    // preset that is not in the list shows as entry 1.
    int presetEntry = 1;
    for (size_t i = 0; i < presetIds.size(); ++i)
        if (presetIds[i] == open->getPreset()) presetEntry = static_cast<int>(i) + 1;
    selectComboEntry(panel, EffectsId::PRESET, presetEntry);
    refreshAppearancePanel();
    refreshing = false;
    // Runs the action chain once with id 0, after refreshing is cleared, so that the enabled
    // states follow the effect now shown.
    onAction(0, 0);
    return 0;
}

// Releases the picture, the one-shots and the emitter, then resets the handle so the same emitter
// is not closed twice. currentName and the unsaved mark are left to the callers.
int CtrlEffects::closeItem() {
    releaseVisualResource();
    particles().closeOneShots();
    if (itemHandle > 0) particles().close(itemHandle);
    itemHandle = 0;
    preview = EffectPreviewState::STOPPED;
    lingering = dragging = false;
    setPauseBox(false);
    return 0;
}
