#pragma once
// What one Import Scene or Add layer command collects: the dialog fills it, the validation
// checks it, and every importer reads it. The source probe and the Universal VTT summary write
// the fields from animationProbed on. The record lives for one command.
#include <Kestrova/Memory.h>

#include <cstdint>

#include "shell/suggested_name.h"

struct SceneImportSettings {
    // Source kinds and sub-kinds written by the probe.
    enum SourceKind : int32_t { SOURCE_NONE = 0, SOURCE_IMAGE = 1, SOURCE_FRAMES = 2, SOURCE_TMX = 3, SOURCE_UVTT = 4 };
    enum SourceSubKind : int32_t { SUB_NONE = 0, SUB_IMAGE = 1, SUB_VIDEO = 2, SUB_ANIMATION = 3 };

    // The defaults of New Scene mode (newScene true) or Add layer mode.
    explicit SceneImportSettings(bool newScene)
        : sourceKind(newScene ? SOURCE_NONE : SOURCE_IMAGE), sourceSubKind(newScene ? SUB_NONE : SUB_IMAGE) {}

    int32_t sourceKind;
    int32_t sourceSubKind;
    Kestrova::string sourcePath;
    // New Scene: the scene's resource name; Add layer: the new layer's name (for a Universal
    // VTT map the prefix of the new layers).
    Kestrova::string name;
    // The name the dialog proposed after the picked source, which a later pick's proposal replaces.
    SuggestedName proposedName;
    // 1-based slot of the (first) imported layer; -1 when nothing valid was chosen.
    int32_t targetLayer = 1;
    int32_t tileWidth = 16;
    int32_t tileHeight = 16;
    float matchPercent = 100.0f;
    // 0 "Pixel deviation", 1 "Average color".
    int32_t matchMode = 1;
    bool padToTile = false;
    bool padTransparent = true;
    // 0xRRGGBB: 0xFFFFFF or 0, used when padTransparent is false.
    uint32_t padColor = 0;
    bool imageLayer = false;
    // The title of Add layer's boxes for a still picture (an image layer or tiles cut from it),
    // or without a source, for the empty object layer Add layer then makes.
    const char* addedLayerTitle() const {
        return sourcePath.empty() ? "Add object layer" : imageLayer ? "Add image layer" : "Add tile layer";
    }
    bool useColorKey = false;
    // 0xRRGGBB, or -1 when the key is off or its text was not a colour.
    int32_t colorKey = -1;
    // The colour key's text as the user left it, so that a refused one comes back as typed.
    Kestrova::string colorKeyText = "#000000";
    int32_t videoStartMs = 0;
    int32_t videoDurationMs = 1000;
    int32_t maxFrames = 16;

    bool animationProbed = false;
    Kestrova::string animationProbePath;
    int32_t animationWidth = 0;
    int32_t animationHeight = 0;
    int32_t animationFrameCount = 0;
    int32_t animationDurationMs = 0;

    // 0 "Tile layer", 1 "Image layer", 2 "Do not import".
    int32_t uvttMapMode = 0;
    bool uvttImportWalls = true;
    bool uvttImportObjectOccluders = true;
    bool uvttImportPortals = true;
    bool uvttMergePortals = false;
    bool uvttImportLights = true;
    bool uvttBlockLight = true;
    bool uvttBlockParticles = false;
    bool uvttBlockMovement = false;
    bool uvttValid = false;
    bool uvttPortalsValid = false;
    bool uvttBakedLighting = false;
    bool uvttHasImage = false;
    Kestrova::string uvttProbePath;
    Kestrova::string uvttError;
    Kestrova::string uvttGenerator;
    int32_t uvttCellsX = 0;
    int32_t uvttCellsY = 0;
    int32_t uvttPixelsPerGrid = 0;
    int32_t uvttPixelWidth = 0;
    int32_t uvttPixelHeight = 0;
    int32_t uvttWallCount = 0;
    int32_t uvttObjectOccluderCount = 0;
    int32_t uvttPortalSegmentCount = 0;
    int32_t uvttMergedPortalCount = 0;
    int32_t uvttLightCount = 0;
};
