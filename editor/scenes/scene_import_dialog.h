#pragma once
// The scene import dialog: one modal panel for both commands (a new scene, or layers added to
// the open one), showing only the settings that fit the picked source. The dialog owns the
// panel while it is shown; the record it edits belongs to the command. Application thread.
#include <Kestrova/Memory.h>

#include <cstdint>

#include "scenes/scene_import_settings.h"

namespace Kestrova {
class Panel;
class Scene;
class WidgetFrame;
class WidgetLabel;
}  // namespace Kestrova
class CtrlScenes;
class ResourceManager;

// Widget ids of the dialog. The buttons 1, 2, 4 and 8 end its modal run.
namespace SceneImportIds {
inline constexpr int OK = 1;
inline constexpr int CANCEL = 2;
inline constexpr int VIDEO_HELP = 4;
inline constexpr int IMAGE_HELP = 8;
inline constexpr int TILE_SIZE_X = 1124;
inline constexpr int TILE_SIZE_Y = 1125;
inline constexpr int LAYER_FILE = 1127;
inline constexpr int LAYER_NAME = 1128;
inline constexpr int TARGET_LAYER = 1129;
inline constexpr int MATCH = 1130;
inline constexpr int USE_COLOR_KEY = 1131;
inline constexpr int COLOR_KEY = 1132;
inline constexpr int START_MS = 1133;
inline constexpr int DURATION_MS = 1134;
inline constexpr int MAX_FRAMES = 1135;
inline constexpr int LOAD_SOURCE = 1136;
inline constexpr int TYPE_LABEL = 1137;
inline constexpr int LAYER_NAME_LABEL = 1138;
inline constexpr int TARGET_LABEL = 1139;
inline constexpr int MATCH_LABEL = 1140;
inline constexpr int DURATION_LABEL_VALUE = 1141;
inline constexpr int START_LABEL = 1142;
inline constexpr int DURATION_LABEL = 1143;
inline constexpr int FRAMES_LABEL = 1144;
inline constexpr int RESOLUTION_LABEL = 1145;
inline constexpr int SOURCE_TYPE = 1146;
inline constexpr int RESOLUTION = 1147;
inline constexpr int GENERAL_FRAME = 1148;
inline constexpr int IMAGE_FRAME = 1149;
inline constexpr int VIDEO_FRAME = 1150;
inline constexpr int IMAGE_LAYER = 1151;
inline constexpr int PAD_TO_TILE = 1152;
inline constexpr int PAD_TRANSPARENT = 1153;
inline constexpr int PAD_WHITE = 1154;
inline constexpr int PAD_BLACK = 1155;
inline constexpr int TILE_SIZE_LABEL = 1156;
inline constexpr int TILE_WIDTH_ICON = 1157;
inline constexpr int TILE_HEIGHT_ICON = 1158;
inline constexpr int COLOR_KEY_ICON = 1159;
inline constexpr int COLOR_KEY_SWATCH = 1160;
inline constexpr int DURATION_VALUE = 1161;
inline constexpr int COLOR_KEY_LABEL = 1162;
inline constexpr int MATCH_MODE = 1163;
inline constexpr int MATCH_MODE_LABEL = 1164;
inline constexpr int GENERAL_SECTION = 1165;
inline constexpr int IMAGE_SECTION = 1166;
inline constexpr int VIDEO_SECTION = 1167;
inline constexpr int UVTT_FRAME = 1171;
inline constexpr int UVTT_SECTION = 1172;
inline constexpr int UVTT_METADATA = 1173;
inline constexpr int UVTT_MAP_LABEL = 1174;
inline constexpr int UVTT_MAP_MODE = 1175;
inline constexpr int UVTT_LOS = 1176;
inline constexpr int UVTT_OBJECT_LOS = 1177;
inline constexpr int UVTT_PORTALS = 1178;
inline constexpr int UVTT_LIGHTS = 1179;
inline constexpr int UVTT_MOVEMENT = 1180;
inline constexpr int UVTT_MERGE_PORTALS = 1181;
inline constexpr int UVTT_DETAILS = 1182;
inline constexpr int UVTT_OCCLUDERS_LABEL = 1183;
inline constexpr int UVTT_PORTALS_LABEL = 1184;
inline constexpr int UVTT_LIGHTS_LABEL = 1185;
inline constexpr int UVTT_MOVEMENT_LABEL = 1186;
inline constexpr int UVTT_BLOCK_LIGHTS = 1227;
inline constexpr int UVTT_BLOCK_PARTICLES = 1228;
}  // namespace SceneImportIds

// One build of the dialog over a command's record. build() makes the panel and fills it from
// the record; the probe, the layout and the Universal VTT summary then keep the panel and the
// record in step while it is shown; readBack() copies the widgets into the record.
class SceneImportDialog {
public:
    SceneImportDialog(CtrlScenes& tab, ResourceManager* resources, SceneImportSettings& settings, bool newScene);
    ~SceneImportDialog();
    SceneImportDialog(const SceneImportDialog&) = delete;
    SceneImportDialog& operator=(const SceneImportDialog&) = delete;

    // Makes the panel for `scene` (the tab's, Add layer mode; null for a new scene), fills it
    // from the record and probes a source already chosen. False when no panel could be made.
    bool build(Kestrova::Scene* scene);
    // The widgets into the record (after OK or a tips button).
    void readBack();
    // Closes the panel; also done by the destructor.
    void close();
    Kestrova::Panel* getPanel() const { return panel; }
    int getPanelId() const { return panelId; }
    bool isNewScene() const { return newScene; }

    // Classifies and measures `path`, writes what it found into the record and the panel,
    // proposes settings for a Universal VTT map, names an unnamed import after the file and
    // applies the layout.
    void probeImportSource(const Kestrova::string& path);
    // Enables, shows and captions the widgets for a source of `kind` (`known`: a kind was
    // recognised).
    void applySourceKindLayout(bool known, int kind);
    // The two summary lines of a Universal VTT source for the tile size in the panel.
    void refreshUvttSummary();
    // The Load button: the file dialog of the mode, then the probe of the chosen file.
    void browseImportSource();

private:
    void buildGeneral(int font);
    void buildImage(int font);
    void buildVideo(int font);
    void buildUvtt(int font);
    void fillTargetLayers(Kestrova::Scene* scene);
    void fillFromSettings();
    void installCallbacks();
    void setLabel(int id, const Kestrova::string& text);

    CtrlScenes& tab;
    ResourceManager* resources;
    SceneImportSettings& settings;
    bool newScene;
    int panelId = 0;
    Kestrova::Panel* panel = nullptr;
    // The slot each TargetLayer entry stands for, in entry order.
    Kestrova::vector<int> targetValues;
};

// The source classes, on a lower-case extension.
bool isStillImageExtension(const Kestrova::string& extension);
bool isVideoExtension(const Kestrova::string& extension);
bool isUvttExtension(const Kestrova::string& extension);
// "WebP" when the extension is exactly "webp", else "GIF": the word of the animated reports.
const char* animatedFormatName(const Kestrova::string& path);

// The tips behind the dialog's ImageHelp button.
void showImageImportTips();
void showUvttImportTips();

// Section building blocks of the dialog.
void createSectionFrame(Kestrova::Panel& panel, const char* name, int id, int x, int y, int width, int height);
void styleSectionHeader(Kestrova::WidgetLabel& label, int fontId, const char* text, int width, uint8_t red,
                        uint8_t green, uint8_t blue);
void enableLabel(Kestrova::Panel& panel, int labelId, bool on);

// The colour key field's swatch follows its text when the text is a colour; `normalise` also
// rewrites the text as "#RRGGBB".
void syncColorKeySwatch(Kestrova::Panel& panel, bool normalise);
// 0xFFFFFF when PadWhite is checked, else 0.
uint32_t readPaddingColor(Kestrova::Panel& panel);
// Checks the padding box `checkedId` (1153, 1154 or 1155) and clears the other two.
void selectPaddingRadio(Kestrova::Panel& panel, int checkedId);
