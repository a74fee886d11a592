// What the import dialog learns of the picked file: its kind by extension and, for animated
// pictures and Universal VTT maps, by reading it; its size and duration; the settings a
// Universal VTT map suggests. Only headers and summaries are read here: the whole source is
// decoded by the import itself, after the limits were checked.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>
#include <cstdio>

#include "scenes/ctrl_scenes.h"
#include "scenes/scene_frame_sources.h"
#include "scenes/scene_image_import.h"
#include "scenes/scene_import_dialog.h"
#include "shell/file_choice.h"
#include "shell/placement.h"

using namespace Kestrova;
using namespace SceneImportIds;

namespace {

// Turns a picked file into import settings and dialog contents. browseImportSource gets a path
// from the file chooser and hands it to probeImportSource, which clears what the previous file
// left in the shared record, settles the source kind, reads what that kind offers and fills labels
// and fields from it. refreshUvttSummary comes after the fields, because it takes the tile size
// from them. A kind left at SOURCE_NONE is what makes the validation refuse the file later.
constexpr int MAX_PROPOSED_FRAMES = 256;

// Labels and patterns alternate, each ended by \0, and the literal's own closing NUL adds the
// empty entry that ends the list. Pass it as a character pointer: a string built from it the usual
// way would stop after the first label.
constexpr char NEW_SCENE_FILTERS[] =
    "Scene sources\0*.264;*.avi;*.bmp;*.dd2vtt;*.df2vtt;*.gif;*.h264;*.jpeg;*.jpg;*.m4v;*.mov;*.mp4;*.pcx;*.png;*.tga;"
    "*.tmx;*.uvtt;*.webp\0"
    "Universal VTT (*.dd2vtt;*.df2vtt;*.uvtt)\0*.dd2vtt;*.df2vtt;*.uvtt\0"
    "Tiled maps (*.tmx)\0*.tmx\0"
    "Images (*.bmp;*.gif;*.jpeg;*.jpg;*.pcx;*.png;*.tga;*.webp)\0*.bmp;*.gif;*.jpeg;*.jpg;*.pcx;*.png;*.tga;*.webp\0"
    "Animated images (*.gif;*.webp)\0*.gif;*.webp\0"
    "Videos (*.264;*.avi;*.h264;*.m4v;*.mov;*.mp4)\0*.264;*.avi;*.h264;*.m4v;*.mov;*.mp4\0"
    "All files\0*.*\0";
// The same list without Tiled maps, which probeImportSource accepts for a new scene only.
constexpr char ADD_LAYER_FILTERS[] =
    "Layer sources\0*.264;*.avi;*.bmp;*.dd2vtt;*.df2vtt;*.gif;*.h264;*.jpeg;*.jpg;*.m4v;*.mov;*.mp4;*.pcx;*.png;*.tga;"
    "*.uvtt;*.webp\0"
    "Universal VTT (*.dd2vtt;*.df2vtt;*.uvtt)\0*.dd2vtt;*.df2vtt;*.uvtt\0"
    "Images (*.bmp;*.gif;*.jpeg;*.jpg;*.pcx;*.png;*.tga;*.webp)\0*.bmp;*.gif;*.jpeg;*.jpg;*.pcx;*.png;*.tga;*.webp\0"
    "Animated images (*.gif;*.webp)\0*.gif;*.webp\0"
    "Videos (*.264;*.avi;*.h264;*.m4v;*.mov;*.mp4)\0*.264;*.avi;*.h264;*.m4v;*.mov;*.mp4\0"
    "All files\0*.*\0";

// The comparison is exact, so the extension has to come in lower case and without its dot, like
// the lists below.
bool isOneOf(const Kestrova::string& extension, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(), [&](const char* item) { return extension == item; });
}

// The settings a freshly read Universal VTT map suggests.
void proposeUvttSettings(SceneImportSettings& s) {
    s.uvttMapMode = s.uvttHasImage ? 0 : 2;
    s.uvttImportWalls = s.uvttWallCount > 0;
    s.uvttImportObjectOccluders = s.uvttObjectOccluderCount > 0;
    s.uvttImportPortals = s.uvttMergedPortalCount > 0;
    // Merging is proposed for this one generator, and only if it would join something: 12 segments
    // that merge into 8 portals turn it on, 12 that stay 12 do not.
    s.uvttMergePortals = s.uvttGenerator.find("Arkenforge") != Kestrova::string::npos &&
                         s.uvttMergedPortalCount < s.uvttPortalSegmentCount;
    // Baked light is already painted into the picture, so adding the point lights would light the
    // same places twice.
    s.uvttImportLights = s.uvttLightCount >= 1 && !s.uvttBakedLighting;
    s.uvttBlockLight = true;
    s.uvttBlockParticles = false;
    s.uvttBlockMovement = false;
    s.tileWidth = s.uvttPixelsPerGrid;
    s.tileHeight = s.uvttPixelsPerGrid;
    s.matchPercent = 100.0f;
    s.padToTile = false;
}

// Takes the value now in a number field; without a panel or such a field the fallback stands. The
// fraction is cut off, so 15.9 gives 15.
int fieldValue(Panel* panel, int id, int fallback) {
    WidgetNumberEdit* field = panel ? panel->getNumberEdit(id) : nullptr;
    return field ? int(field->getValue()) : fallback;
}

}  // namespace

bool isStillImageExtension(const Kestrova::string& extension) {
    return isOneOf(extension, {"bmp", "jpeg", "jpg", "pcx", "png", "tga", "webp"});
}
bool isVideoExtension(const Kestrova::string& extension) {
    return isOneOf(extension, {"mp4", "m4v", "mov", "avi", "h264", "264"});
}
bool isUvttExtension(const Kestrova::string& extension) { return isOneOf(extension, {"dd2vtt", "df2vtt", "uvtt"}); }

// Whatever does not match webp is called GIF, so this fits only paths already known to be one of
// the two.
const char* animatedFormatName(const Kestrova::string& path) {
    return Main::instance().tool().fileCheckExtension(path, "webp") ? "WebP" : "GIF";
}

// A file whose kind cannot be settled, such as a GIF that cannot be read, keeps SOURCE_NONE and is
// shown as "unsupported" with "-" for its size.
void SceneImportDialog::probeImportSource(const Kestrova::string& path) {
    SceneImportSettings& s = settings;
    const Kestrova::string extension = CtrlScenes::getLowerExtension(path);
    // Must be taken before the summary is read, which can rewrite both fields. Picking the same
    // valid map again then keeps the choices in the record instead of proposing them anew.
    const bool sameUvtt = s.uvttValid && s.uvttProbePath == path;

    s.sourcePath = path;
    s.sourceKind = SceneImportSettings::SOURCE_NONE;
    s.sourceSubKind = SceneImportSettings::SUB_NONE;
    // animationProbed steers the size and type labels below, so a leftover true from an earlier
    // GIF would describe the new file with the old figures.
    s.animationProbed = false;
    s.animationProbePath.clear();
    s.animationWidth = s.animationHeight = s.animationFrameCount = s.animationDurationMs = 0;
    if (!isUvttExtension(extension)) {
        s.uvttValid = false;
        s.uvttProbePath.clear();
        s.uvttError.clear();
    }

    if (extension == "gif" || extension == "webp") {
        int width = 0, height = 0, frames = 0, duration = 0;
        if (readAnimationInfo(path, width, height, frames, duration)) {
            s.animationProbed = true;
            s.animationProbePath = path;
            s.animationWidth = width;
            s.animationHeight = height;
            s.animationFrameCount = frames;
            s.animationDurationMs = duration;
            // A single frame is imported as a picture. A GIF still keeps SUB_ANIMATION, which
            // sends it through validateAnimatedImageImport, while a one-frame WebP becomes
            // SUB_IMAGE and takes the plain picture check.
            if (frames < 2) {
                s.sourceKind = SceneImportSettings::SOURCE_IMAGE;
                s.sourceSubKind = extension == "gif" ? SceneImportSettings::SUB_ANIMATION : SceneImportSettings::SUB_IMAGE;
            } else {
                s.sourceKind = SceneImportSettings::SOURCE_FRAMES;
                s.sourceSubKind = SceneImportSettings::SUB_ANIMATION;
                s.videoDurationMs = std::max(duration, 1);
                // A file of 40 frames proposes 40, one of 300 proposes 256.
                s.maxFrames = std::min(frames, MAX_PROPOSED_FRAMES);
                if (panel) {
                    if (WidgetNumberEdit* field = panel->getNumberEdit(DURATION_MS)) field->setValue(float(s.videoDurationMs));
                    if (WidgetNumberEdit* field = panel->getNumberEdit(MAX_FRAMES)) field->setValue(float(s.maxFrames));
                }
            }
        }
    } else if (isStillImageExtension(extension)) {
        s.sourceKind = SceneImportSettings::SOURCE_IMAGE;
        s.sourceSubKind = SceneImportSettings::SUB_IMAGE;
    } else if (isVideoExtension(extension)) {
        s.sourceKind = SceneImportSettings::SOURCE_FRAMES;
        s.sourceSubKind = SceneImportSettings::SUB_VIDEO;
    } else if (isUvttExtension(extension)) {
        s.sourceKind = SceneImportSettings::SOURCE_UVTT;
        Kestrova::string error;
        if (tab.readUvttSummary(path, s, error)) {
            if (!sameUvtt) proposeUvttSettings(s);
        } else if (s.uvttError.empty()) {
            s.uvttError = error;
        }
    } else if (extension == "tmx" && newScene) {
        // In Add layer mode a .tmx file does not get here and stays SOURCE_NONE, which the
        // validation refuses.
        s.sourceKind = SceneImportSettings::SOURCE_TMX;
    }

    if (panel)
        if (WidgetTextEdit* file = panel->getTextEdit(LAYER_FILE)) file->setText(path);

    int width = 0, height = 0, duration = 0;
    // Comes first because readAnimationInfo has already given the size, also for a one-frame GIF
    // or WebP whose kind is SOURCE_IMAGE.
    if (s.animationProbed) {
        width = s.animationWidth;
        height = s.animationHeight;
        duration = s.animationDurationMs;
    } else if (s.sourceKind == SceneImportSettings::SOURCE_IMAGE) {
        probeImageSize(path, width, height);
    } else if (s.sourceKind == SceneImportSettings::SOURCE_FRAMES) {
        readVideoMetadata(Main::instance(), path, width, height, duration);
    } else if (s.sourceKind == SceneImportSettings::SOURCE_UVTT && s.uvttValid) {
        width = s.uvttPixelWidth;
        height = s.uvttPixelHeight;
    }
    char text[64];
    if (width < 1 || height < 1)
        std::snprintf(text, sizeof text, "-");
    else
        std::snprintf(text, sizeof text, "%dx%d", width, height);
    setLabel(RESOLUTION, text);
    std::snprintf(text, sizeof text, "%d ms", duration);
    setLabel(DURATION_VALUE, text);

    Kestrova::string type;
    if (s.animationProbed) {
        type = extension + (s.animationFrameCount > 1 ? " animation" : " image");
    } else {
        switch (s.sourceKind) {
        case SceneImportSettings::SOURCE_IMAGE: type = "image"; break;
        case SceneImportSettings::SOURCE_FRAMES: type = "video"; break;
        case SceneImportSettings::SOURCE_TMX: type = "tmx"; break;
        case SceneImportSettings::SOURCE_UVTT: type = s.uvttValid ? "universal vtt" : "invalid uvtt"; break;
        default: type = "unsupported"; break;
        }
    }
    setLabel(SOURCE_TYPE, type);

    if (s.sourceKind == SceneImportSettings::SOURCE_UVTT && panel) {
        if (WidgetNumberEdit* field = panel->getNumberEdit(TILE_SIZE_X)) field->setValue(float(s.tileWidth));
        if (WidgetNumberEdit* field = panel->getNumberEdit(TILE_SIZE_Y)) field->setValue(float(s.tileHeight));
        if (WidgetNumberEdit* field = panel->getNumberEdit(MATCH)) field->setValue(s.matchPercent);
        // The box index is one above the stored mode: mode 2, no map, selects index 3.
        if (WidgetComboBox* mode = panel->getComboBox(UVTT_MAP_MODE)) mode->setSelectedIndex(s.uvttMapMode + 1);
        const std::pair<int, bool> switches[] = {
            {UVTT_LOS, s.uvttImportWalls},          {UVTT_OBJECT_LOS, s.uvttImportObjectOccluders},
            {UVTT_PORTALS, s.uvttImportPortals},    {UVTT_MERGE_PORTALS, s.uvttMergePortals},
            {UVTT_LIGHTS, s.uvttImportLights},      {UVTT_BLOCK_LIGHTS, s.uvttBlockLight},
            {UVTT_BLOCK_PARTICLES, s.uvttBlockParticles}, {UVTT_MOVEMENT, s.uvttBlockMovement}};
        for (const auto& [id, on] : switches)
            if (WidgetCheckBox* box = panel->getCheckBox(id)) box->setChecked(on);
    }

    // Has to follow the filling of the fields: the summary would otherwise count cells with the
    // tile size of the previous source.
    refreshUvttSummary();

    const bool known = s.sourceKind != SceneImportSettings::SOURCE_NONE;
    WidgetTextEdit* nameField = panel ? panel->getTextEdit(LAYER_NAME) : nullptr;
    if (known && nameField) {
        Kestrova::string name;
        Main::instance().tool().fileGetName(path, name);
        // A new scene is stored under this name, so it gets the extension: "cave" becomes
        // "cave.tmx", while a name that already ends so is kept.
        if (newScene && CtrlScenes::getLowerExtension(name) != "tmx") name += ".tmx";
        s.proposedName.offer(*nameField, name);
    }
    applySourceKindLayout(known, s.sourceKind);
}

// Since the tile size comes from the fields and not from the record, a call after an edit shows
// the new cell count without reading the map again.
void SceneImportDialog::refreshUvttSummary() {
    const SceneImportSettings& s = settings;
    if (s.sourceKind != SceneImportSettings::SOURCE_UVTT) return;
    if (!s.uvttValid) {
        setLabel(UVTT_METADATA, s.uvttError.empty() ? Kestrova::string("UVTT metadata is invalid") : s.uvttError);
        setLabel(UVTT_DETAILS, "");
        return;
    }
    const int tileWidth = fieldValue(panel, TILE_SIZE_X, s.tileWidth);
    const int tileHeight = fieldValue(panel, TILE_SIZE_Y, s.tileHeight);
    char metadata[192];
    // A zero or negative size must not reach the divisions below. They round up so that a partly
    // covered last cell counts: 2050 pixels at 100 give (2050 + 99) / 100 = 21. The sum is made in
    // 64 bits, so a very large picture cannot overflow it.
    if (tileWidth <= 0 || tileHeight <= 0)
        std::snprintf(metadata, sizeof metadata, "Grid: invalid tile size | Occluders: %d walls / %d objects",
                      s.uvttWallCount, s.uvttObjectOccluderCount);
    else
        std::snprintf(metadata, sizeof metadata, "Grid: %d x %d cells | Occluders: %d walls / %d objects",
                      int((int64_t(s.uvttPixelWidth) + tileWidth - 1) / tileWidth),
                      int((int64_t(s.uvttPixelHeight) + tileHeight - 1) / tileHeight), s.uvttWallCount,
                      s.uvttObjectOccluderCount);
    setLabel(UVTT_METADATA, metadata);
    char details[160];
    // Without valid portals the two portal counts are left out, and only the light count is shown.
    if (s.uvttPortalsValid)
        std::snprintf(details, sizeof details, "Portals: %d segments (%d if merged) | Lights: %d",
                      s.uvttPortalSegmentCount, s.uvttMergedPortalCount, s.uvttLightCount);
    else
        std::snprintf(details, sizeof details, "Portals: malformed (import disabled) | Lights: %d", s.uvttLightCount);
    setLabel(UVTT_DETAILS, details);
}

// A cancelled choice returns before the record is touched, so the earlier source and its settings
// stay.
void SceneImportDialog::browseImportSource() {
    Kestrova::string path;
    if (!chooseFileToOpen(newScene ? "Select Scene source" : "Select layer source",
                          newScene ? NEW_SCENE_FILTERS : ADD_LAYER_FILTERS, path))
        return;
    probeImportSource(path);
}
