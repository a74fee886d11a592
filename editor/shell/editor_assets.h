/*
 * Declares the built-in images as pairs of a pointer and a length, which createMenuPanel hands to
 * the sprite and image managers' loadFromBuffer. `extern` gives every file that includes it the
 * same objects rather than a copy of its own. Users can therefore keep an asset's address in a
 * table, as MENU_BUTTONS does.
 */
#pragma once
// The editor's own images, built into the program as PNG bytes by tools/editor_assets.py.

namespace EditorAssets {

// Only points at the bytes: copying one copies no image, and nothing here frees them.
struct EmbeddedAsset {
    const unsigned char* data;
    // Length in bytes. PNG data contains zero bytes, so its end cannot be found the way a text's
    // is.
    int size;
};

extern const EmbeddedAsset EditorIcon;
extern const EmbeddedAsset EditorLogo;
extern const EmbeddedAsset BgDefault;
extern const EmbeddedAsset Arial10BlackNoAA;
extern const EmbeddedAsset WgtNewKDC;
extern const EmbeddedAsset WgtLoadKDC;
extern const EmbeddedAsset WgtImportXML;
extern const EmbeddedAsset WgtLockKDC;
extern const EmbeddedAsset WgtUnlockKDC;
extern const EmbeddedAsset WgtToolsKDC;
extern const EmbeddedAsset WgtCloseKDC;
extern const EmbeddedAsset WgtInfoKDC;
extern const EmbeddedAsset WgtCheckbox;
extern const EmbeddedAsset WgtNewItem;
extern const EmbeddedAsset WgtSaveItem;
extern const EmbeddedAsset WgtDeleteItem;
extern const EmbeddedAsset WgtImportImg;
extern const EmbeddedAsset WgtExportImg;
extern const EmbeddedAsset WgtZoomOutImg;
extern const EmbeddedAsset WgtZoomInImg;
extern const EmbeddedAsset WgtBlockyImg;
extern const EmbeddedAsset WgtWhiteyImg;
extern const EmbeddedAsset WgtBlackyImg;
extern const EmbeddedAsset WgtTileMapImg;
extern const EmbeddedAsset WgtGrid;
extern const EmbeddedAsset WgtExportAudio;
extern const EmbeddedAsset WgtImportAudio;
extern const EmbeddedAsset WgtPlayAudio;
extern const EmbeddedAsset WgtPauseAudio;
extern const EmbeddedAsset WgtStopAudio;
extern const EmbeddedAsset WgtExportFile;
extern const EmbeddedAsset WgtImportFile;
extern const EmbeddedAsset WgtLayerVisible;
extern const EmbeddedAsset WgtTimeIcon;
extern const EmbeddedAsset WgtThemeIcon;
extern const EmbeddedAsset WgtAlignIcon;
extern const EmbeddedAsset WgtJustifyIcon;
extern const EmbeddedAsset WgtWidthIcon;
extern const EmbeddedAsset WgtHeightIcon;
extern const EmbeddedAsset WgtColorIcon;
extern const EmbeddedAsset WgtFitCheck;
extern const EmbeddedAsset WgtSettings;

}  // namespace EditorAssets
