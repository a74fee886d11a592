#pragma once
// The Effects tab (tab id 225): lists the archive's particle blocks, holds one live particle
// emitter of the kit's particle manager (by id, in itemHandle), edits every parameter of it
// through the widgets of the tab panel and two floating panels ("Advanced effects" and
// "Particle appearance"), plays it in the preview right of the tab panel and writes it back
// into the open archive. The tab never changes a value itself: each widget goes to the
// emitter's setter, and when the emitter refuses, every widget is written back from it.
// Application thread only.
#include <Kestrova/Base.h>

#include <string>
#include <unordered_map>

#include "shell/ctrl_base.h"

namespace Kestrova {
class ParticleEmitter;
class WidgetNumberEdit;
}

enum class EffectPreviewState { STOPPED = 0, PLAYING = 1, PAUSED = 2 };

class CtrlEffects : public CtrlBase {
public:
    static constexpr int TAB_ID = 225;
    // The type noun of the tab's messages.
    static constexpr const char* NOUN = "Particle";

    // Builds the three panels (the floating ones hidden) and opens a blank effect.
    CtrlEffects(ResourceManager* resources, GlobalStatus* status);
    // Closes the open effect and the floating panels.
    ~CtrlEffects() override;

    // A widget action of any of the three panels; the value is not used (the handlers read
    // the widgets). 0 while an effect is open, 4 without one, -1 when the standard widgets
    // are missing.
    int onAction(int widgetId, int value) override;
    // The open emitter's record as Save would write it: a value put back in the tab's column,
    // the Advanced effects or the Particle appearance panel is no change.
    Kestrova::string storedForm() const override;
    // Advances the particle manager by one logic step while the preview runs.
    int update() override;
    // Background and particles in the preview area; the info labels at most every 250 ms.
    int render(int logicTicked) override;
    // No archive: the list emptied and a new blank effect.
    int reset() override;
    // In the preview: a left press drags the emitter, a right press bursts it there.
    int handleEvent(const SDL_Event& event) override;
    int onActivate() override;
    int onDeactivate() override;
    // Loads the selected block into a new emitter; the open effect stays when that fails.
    int loadItem() override;
    // Replaces the open effect by a blank one at the preview's centre.
    int newItem() override;
    // Renames the emitter to the name field and writes it into the archive.
    int saveItem() override;
    // Deletes the selected block (with its companion image or sprite) after a confirmation.
    int deleteItem() override;
    // Writes every parameter of the open emitter into the widgets of the three panels.
    int showItemInfo() override;
    // Closes the open emitter, its one-shots and the visual the tab loaded for it.
    int closeItem() override;

    // The open emitter, or null.
    Kestrova::ParticleEmitter* emitter() const;
    EffectPreviewState previewState() const { return preview; }
    bool isLingering() const { return lingering; }
    Kestrova::Panel* tabPanel() const { return panel; }
    // The floating panels; null when they could not be built.
    Kestrova::Panel* advancedPanel() const;
    Kestrova::Panel* appearancePanel() const;
    bool isAdvancedShown() const { return advancedShown; }
    bool isAppearanceShown() const { return appearanceShown; }

private:
    // The number field of that id on any of the three panels, or null.
    Kestrova::WidgetNumberEdit* numberField(int widgetId) const;
    // Construction.
    void buildMainPanel();
    void buildAdvancedPanel();
    void buildAppearancePanel();
    struct FloatingPanelSpec {
        const char* name;
        int width, height, x, y;
        int titleId;
        const char* title;
        const char* titleTooltip;
        int closeId;
        const char* closeName;
        const char* closeTooltip;
    };
    // The panel's id, or 0 when it could not be made.
    int createFloatingPanel(const FloatingPanelSpec& spec);
    void fillPresetCombo();
    void fillSubPresetCombo();
    // The names of the archive's images and sprites that the emitter takes, in index order ("#"
    // names are the editor's); `anyImage` and `anySprite` say whether it holds any at all.
    void storedPictureNames(Kestrova::vector<Kestrova::string>& images, Kestrova::vector<Kestrova::string>& sprites,
                            bool& anyImage, bool& anySprite);
    // Whether the emitter takes the stored image (or sprite) `name`: measured as a pick loads
    // it, and closed again at once.
    bool storedPictureFits(const Kestrova::string& name, bool sprite);
    void fillResourceCombos();
    // The Image or Sprite combo lists "None", `names` and, when the emitter shows a picture of
    // another name (`held`), that one, so that it shows what the effect holds.
    void listPictures(int comboId, const Kestrova::vector<Kestrova::string>& names, const Kestrova::string& held,
                      Kestrova::vector<Kestrova::string>& shown);
    void fillAnimCombo(const Kestrova::string& spriteName, int selectIndex);

    // Takes back the unsaved mark an edit set when the effect was not marked before it
    // (`wasModified`) and Save would store what it stored before (`before`, its stored form).
    void keepMarkUnlessChanged(bool wasModified, const Kestrova::string& before);
    // The action chain.
    bool handleCommand(int widgetId, Kestrova::ParticleEmitter* open);
    bool handleAppearanceAction(int widgetId, Kestrova::ParticleEmitter* open);
    bool handleListAction(int widgetId, Kestrova::ParticleEmitter* open);
    int applyMainParameter(int widgetId, Kestrova::ParticleEmitter& open);
    int applyAdvancedParameter(int widgetId, Kestrova::ParticleEmitter& open);
    int applyVisual(int widgetId, Kestrova::ParticleEmitter& open);
    // Shows the first image (PV_IMAGE) or sprite (PV_SPRITE) of the lists that the emitter
    // accepts: 1; -1 after a box that says why none could be shown.
    int pickFirstFittingPicture(int visual, Kestrova::ParticleEmitter& open);
    int applySeed(Kestrova::ParticleEmitter& open);
    // Birth and death are the curve's first and last keys; the keys between them stay.
    bool applyScaleEnds(Kestrova::ParticleEmitter& open);
    void applyPreset(Kestrova::ParticleEmitter* open);
    void toggleFloatingPanel(Kestrova::Panel* floating, bool& shown, bool refreshFirst);
    void closeFloatingPanel(Kestrova::Panel* floating, bool& shown);

    // Writing the widgets from the emitter.
    void writeMainPanel(Kestrova::ParticleEmitter& open);
    void writeAdvancedPanel(Kestrova::ParticleEmitter& open);
    void writeScaleRampFields(Kestrova::ParticleEmitter* open);
    void rebuildBurstList();
    void rebuildSubEmitterList();
    void refreshAppearancePanel();
    void refreshColourKeys(Kestrova::ParticleEmitter* open);
    void refreshTints(Kestrova::ParticleEmitter* open);
    void refreshColourRamp(Kestrova::ParticleEmitter* open);
    void refreshScaleKeys(Kestrova::ParticleEmitter* open);

    // List edits: 1 accepted, -1 refused or impossible.
    int writeSelectedBurst(Kestrova::ParticleEmitter& open);
    int addBurst(Kestrova::ParticleEmitter& open);
    int deleteBurst(Kestrova::ParticleEmitter& open);
    int writeSelectedSubEmitter(Kestrova::ParticleEmitter& open);
    int addSubEmitter(Kestrova::ParticleEmitter& open);
    int deleteSubEmitter(Kestrova::ParticleEmitter& open);
    int writeSelectedColourKey(Kestrova::ParticleEmitter& open);
    int addColourKey(Kestrova::ParticleEmitter& open);
    int deleteColourKey(Kestrova::ParticleEmitter& open);
    int writeSelectedTint(Kestrova::ParticleEmitter& open);
    int addTint(Kestrova::ParticleEmitter& open);
    int deleteTint(Kestrova::ParticleEmitter& open);
    int writeSelectedScaleKey(Kestrova::ParticleEmitter& open);
    int addScaleKey(Kestrova::ParticleEmitter& open);
    int deleteScaleKey(Kestrova::ParticleEmitter& open);
    void colourSwatchPicked(bool tint);

    // Enabling.
    void updateEnabledStates();
    void enableMainPanel(Kestrova::ParticleEmitter* open);
    void enableAdvancedPanel(Kestrova::ParticleEmitter* open);
    void enableAppearancePanel(Kestrova::ParticleEmitter* open);
    // The eParticleVisual of the Visual combo's entry; 0 outside the table.
    int selectedVisualType() const;

    // Preview helpers.
    void setEmitterPosition(float x, float y, bool markModified);
    void moveToPreviewCentre();
    void releaseVisualResource();
    void refreshInfoLabels();
    bool isOverShownFloatingPanel(float x, float y);
    void setPauseBox(bool checked);

    Kestrova::vector<int> presetIds;
    Kestrova::vector<int> oneShotPresetIds;
    Kestrova::vector<Kestrova::string> oneShotPresetNames;
    Kestrova::vector<Kestrova::string> imageNames;
    Kestrova::vector<Kestrova::string> spriteNames;
    bool archiveHoldsImage = false;
    bool archiveHoldsSprite = false;
    // What the Image and Sprite combos list after "None".
    Kestrova::vector<Kestrova::string> imageEntries;
    Kestrova::vector<Kestrova::string> spriteEntries;
    // Whether a stored picture fits, by its block's type, hash and name: a picture is loaded to
    // be measured only once for each content it is stored with.
    std::unordered_map<std::string, bool> pictureFits;
    Kestrova::vector<int> animIndexes;
    int visualResourceId = 0;
    int visualResourceKind = 0;
    EffectPreviewState preview = EffectPreviewState::STOPPED;
    int checkerImageId = 0;
    int advancedPanelId = 0;
    int appearancePanelId = 0;
    int selectedBurst = -1;
    int selectedSubEmitter = -1;
    int selectedColourKey = 0;
    int selectedTint = 0;
    int selectedScaleKey = 0;
    bool lingering = false;
    bool dragging = false;
    bool refreshing = false;
    bool advancedShown = false;
    bool appearanceShown = false;
};
