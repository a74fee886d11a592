// The editor's built-in assets: made once at start-up from the embedded PNGs, served by
// resource code, and released at quit.
#include "shell/resource_manager.h"

#include <Kestrova/Config.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL.h>

#include "shell/editor_assets.h"
#include "shell/editor_log.h"

using namespace Kestrova;

namespace {

// Loads the editor's embedded pictures, font and sprites into the kit's managers, has the fixed
// panels created, draws a checkerboard, and hands out the resulting ids. init runs these steps in
// order and undoes them through release when one fails; the destructor calls release as well. The
// shared state is a set of member ids where a positive number means held and 0 means empty, so the
// loaders here skip what is already there and release can run twice. getResource answers from
// those ids directly, while getSpriteChild asks the sprite manager for a child of a loaded widget
// sprite.
struct WidgetSpriteRow {
    const EditorAssets::EmbeddedAsset* png;
    const char* assetName;
    unsigned frameWidth;
    unsigned frameHeight;
    const char* shortName;
};

// In ResourceManager::WidgetSprite order.
const WidgetSpriteRow WIDGET_SPRITE_ROWS[ResourceManager::WIDGET_SPRITE_COUNT] = {
    {&EditorAssets::WgtCheckbox, "@edzov/sprite/WgtCheckbox", 78, 28, "WgtCheckbox"},
    {&EditorAssets::WgtNewItem, "@edzov/sprite/WgtNewItem", 28, 28, "WgtNewItem"},
    {&EditorAssets::WgtSaveItem, "@edzov/sprite/WgtSaveItem", 28, 28, "WgtSaveItem"},
    {&EditorAssets::WgtDeleteItem, "@edzov/sprite/WgtDeleteItem", 28, 28, "WgtDeleteItem"},
    {&EditorAssets::WgtImportImg, "@edzov/sprite/WgtImportImg", 28, 28, "WgtImportImg"},
    {&EditorAssets::WgtExportImg, "@edzov/sprite/WgtExportImg", 28, 28, "WgtExportImg"},
    {&EditorAssets::WgtZoomOutImg, "@edzov/sprite/WgtZoomOutImg", 28, 28, "WgtZoomOutImg"},
    {&EditorAssets::WgtZoomInImg, "@edzov/sprite/WgtZoomInImg", 28, 28, "WgtZoomInImg"},
    {&EditorAssets::WgtBlockyImg, "@edzov/sprite/WgtBlockyImg", 28, 28, "WgtBlockyImg"},
    {&EditorAssets::WgtWhiteyImg, "@edzov/sprite/WgtWhiteyImg", 28, 28, "WgtWhiteyImg"},
    {&EditorAssets::WgtBlackyImg, "@edzov/sprite/WgtBlackyImg", 28, 28, "WgtBlackyImg"},
    {&EditorAssets::WgtTileMapImg, "@edzov/sprite/WgtTileMapImg", 28, 28, "WgtTileMapImg"},
    {&EditorAssets::WgtGrid, "@edzov/sprite/WgtGrid", 28, 28, "WgtGrid"},
    {&EditorAssets::WgtExportAudio, "@edzov/sprite/WgtExportAudio", 28, 28, "WgtExportAudio"},
    {&EditorAssets::WgtImportAudio, "@edzov/sprite/WgtImportAudio", 28, 28, "WgtImportAudio"},
    {&EditorAssets::WgtPlayAudio, "@edzov/sprite/WgtPlayAudio", 28, 28, "WgtPlayAudio"},
    {&EditorAssets::WgtPauseAudio, "@edzov/sprite/WgtPauseAudio", 28, 28, "WgtPauseAudio"},
    {&EditorAssets::WgtStopAudio, "@edzov/sprite/WgtStopAudio", 28, 28, "WgtStopAudio"},
    {&EditorAssets::WgtExportFile, "@edzov/sprite/WgtExportFile", 28, 28, "WgtExportFile"},
    {&EditorAssets::WgtImportFile, "@edzov/sprite/WgtImportFile", 28, 28, "WgtImportFile"},
    {&EditorAssets::WgtLayerVisible, "@edzov/sprite/WgtLayerVisible", 28, 28, "WgtLayerVisible"},
    {&EditorAssets::WgtTimeIcon, "@edzov/sprite/WgtTimeIcon", 20, 20, "WgtTimeIcon"},
    {&EditorAssets::WgtThemeIcon, "@edzov/sprite/WgtThemeIcon", 20, 20, "WgtThemeIcon"},
    {&EditorAssets::WgtAlignIcon, "@edzov/sprite/WgtAlignIcon", 20, 20, "WgtAlignIcon"},
    {&EditorAssets::WgtJustifyIcon, "@edzov/sprite/WgtJustifyIcon", 20, 20, "WgtJustifyIcon"},
    {&EditorAssets::WgtWidthIcon, "@edzov/sprite/WgtWidthIcon", 20, 20, "WgtWidthIcon"},
    {&EditorAssets::WgtHeightIcon, "@edzov/sprite/WgtHeightIcon", 20, 20, "WgtHeightIcon"},
    {&EditorAssets::WgtColorIcon, "@edzov/sprite/WgtColorIcon", 20, 20, "WgtColorIcon"},
    {&EditorAssets::WgtFitCheck, "@edzov/sprite/WgtFitCheck", 28, 28, "WgtFitCheck"},
    {&EditorAssets::WgtSettings, "@edzov/sprite/WgtSettings", 28, 28, "WgtSettings"},
};

constexpr int CHECKER_SQUARE = 16;
// Both colours are written into the surface as raw pixels without mapping, so they must stay in
// the ARGB8888 layout that createCheckerboard asks for; the leading FF makes them opaque.
constexpr Uint32 CHECKER_WHITE = 0xFFFFFFFF;
constexpr Uint32 CHECKER_GREY = 0xFFC0C0C0;

Main& kit() { return Main::instance(); }

// Takes the id by reference and sets it to 0, so a second call closes nothing and a later init
// sees the slot as empty. Ids of 0 or below, such as a failed load's code, are never passed to the
// manager.
void closePanel(int& id) {
    if (id > 0) kit().guiMgr().close(id);
    id = 0;
}

void closeImage(int& id) {
    if (id > 0) kit().imageMgr().close(id);
    id = 0;
}

void closeSprite(int& id) {
    if (id > 0) kit().spriteMgr().close(id);
    id = 0;
}

}  // namespace

ResourceManager::ResourceManager() = default;

// Closes through the kit's managers, so the kit must still be up when this object is destroyed,
// unless release was called before and left nothing to close.
ResourceManager::~ResourceManager() { release(); }

// The || chain stops at the first step that fails, so later steps can count on the earlier ones. A
// failure part of the way through closes what was already made, and the caller gets -1 with no
// half-loaded set left behind. The random generators are seeded only once everything has loaded.
int ResourceManager::init() {
    if (loadBaseAssets() != 0 || createPanels() != 0 || loadWidgetSprites() != 0 || loadBackgrounds() != 0) {
        release();
        return -1;
    }
    seedRandomGenerators();
    return 0;
}

// Each asset is loaded only while its id is not positive, so a repeated call keeps what is held. A
// failed load leaves its code in the member until init's call to release sets it back to 0.
int ResourceManager::loadBaseAssets() {
    if (iconImage <= 0) {
        iconImage = kit().imageMgr().loadFromBuffer(EditorAssets::EditorIcon.data, EditorAssets::EditorIcon.size,
                                                    "@edzov/image/EditorIcon");
        if (iconImage < 1) {
            editorLog().msg(LL_CRITICAL, " [ResourceManager] Critical: could not create the EdZov Icon.\n");
            return -1;
        }
    }
    if (editorFont <= 0) {
        editorFont = kit().fontMgr().loadFromBuffer(EditorAssets::Arial10BlackNoAA.data,
                                                    EditorAssets::Arial10BlackNoAA.size,
                                                    "@edzov/font/Arial10BlackNoAA");
        if (editorFont < 1) {
            editorLog().msg(LL_CRITICAL, " [ResourceManager] Critical: could not get the EdZov Font.\n");
            return -1;
        }
        // The cursor and space width are set only right after the load, as a font that was already
        // held has them.
        if (Font* font = kit().fontMgr().get(editorFont)) {
            font->setTextCursor('_');
            font->setSpaceWidth(4);
        }
    }
    return 0;
}

// Stops at the first panel that fails and returns -1; the panels made before it stay open until
// init calls release.
int ResourceManager::createPanels() {
    if (createMenuPanel() != 0 || createSecurePanel() != 0 || createToolsPanel() != 0 || createInfoPanel() != 0 ||
        createBlocksPanel() != 0)
        return -1;
    return 0;
}

int ResourceManager::loadWidgetSprites() {
    for (int row = 0; row < WIDGET_SPRITE_COUNT; ++row) {
        if (widgetSprites[row] > 0) continue;
        // The row number is both the index into the table and the WidgetSprite value that
        // getSpriteChild looks up, so a table row out of order would serve the wrong picture
        // without an error.
        const WidgetSpriteRow& sprite = WIDGET_SPRITE_ROWS[row];
        widgetSprites[row] = kit().spriteMgr().loadFromBuffer(sprite.png->data, sprite.png->size, sprite.assetName,
                                                              sprite.frameWidth, sprite.frameHeight);
        if (widgetSprites[row] < 1) {
            // The slot goes back to 0, the mark for empty, so no error code is left where
            // getSpriteChild would use it as a parent id.
            widgetSprites[row] = 0;
            editorLog().msg(LL_CRITICAL, " [ResourceManager] Critical: could not create the EdZov %s.\n",
                            sprite.shortName);
            return -1;
        }
    }
    return 0;
}

int ResourceManager::loadBackgrounds() {
    if (bgDefaultImage <= 0) {
        bgDefaultImage = kit().imageMgr().loadFromBuffer(EditorAssets::BgDefault.data, EditorAssets::BgDefault.size,
                                                         "@edzov/image/BgDefault");
        if (bgDefaultImage < 1) {
            bgDefaultImage = 0;
            editorLog().msg(LL_CRITICAL, " [ResourceManager] Critical: could not create the EdZov BG default.\n");
            return -1;
        }
    }
    // createCheckerboard stores the id itself, so only its result is checked here; 0 stands for
    // each way it can fail: no screen, no surface, or an image the manager did not take.
    if (bgBlockyImage <= 0 && createCheckerboard() < 1) {
        editorLog().msg(LL_CRITICAL, " [ResourceManager] Critical: could not create the EdZov BgBlocky.\n");
        return -1;
    }
    return 0;
}

// Square (i, j) is grey when i + j is even; the squares at the right and bottom edges are cut
// by the screen's size at start-up.
int ResourceManager::createCheckerboard() {
    Screen* screen = kit().configMgr().get(0);
    if (!screen) return 0;
    const int width = screen->getWidth();
    const int height = screen->getHeight();
    SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return 0;
    for (int x = 0; x < width; x += CHECKER_SQUARE) {
        // Each column starts with its own colour and then alternates downwards. At x = 0 the
        // column starts grey; at x = 16, 16 / 16 = 1 is odd, so it starts white and its square at
        // y = 16 is grey (1 + 1 = 2, even).
        bool grey = (x / CHECKER_SQUARE) % 2 == 0;
        for (int y = 0; y < height; y += CHECKER_SQUARE) {
            // The square keeps its full size even at the edges, as SDL clips the fill to the
            // surface: with a width of 1000 the last column starts at x = 992 and shows 8 pixels.
            const SDL_Rect square{x, y, CHECKER_SQUARE, CHECKER_SQUARE};
            SDL_FillSurfaceRect(surface, &square, grey ? CHECKER_GREY : CHECKER_WHITE);
            grey = !grey;
        }
    }
    const int id = kit().imageMgr().loadFromSurface(surface, "@edzov/image/BgBlocky");
    // The surface was created here and is freed here, whether or not the manager returned an id.
    SDL_DestroySurface(surface);
    bgBlockyImage = id > 0 ? id : 0;
    return bgBlockyImage;
}

void ResourceManager::seedRandomGenerators() {
    // Keeps the low 32 bits of the nanoseconds since SDL started, which wrap about every 4.3
    // seconds, so the seed varies from run to run. Both generators get the same seed.
    const unsigned seed = static_cast<unsigned>(SDL_GetTicksNS() & 0xFFFFFFFFu);
    kit().tool().randSeedMWC(seed);
    kit().tool().randSeedWELL(seed, nullptr);
}

// Closes every id this class holds and leaves each at 0, so it works on a partly loaded set, after
// a failed init, and again from the destructor. The fixed panels go before the widget sprites and
// the font, and the tab panels before the font and the remaining sprites.
void ResourceManager::release() {
    closeImage(iconImage);
    closeImage(logoImage);
    // The list holds pointers to the members, not copies of the ids, so that closePanel can set
    // the members themselves to 0.
    for (int* panel : {&menuPanel, &securePanel, &toolsPanel, &infoPanel, &blocksPanel}) closePanel(*panel);
    closeSprite(widgetSprites[WS_CHECKBOX]);
    for (int& panel : tabPanels) closePanel(panel);
    tabPanels.clear();
    if (editorFont > 0) kit().fontMgr().close(editorFont);
    editorFont = 0;
    // Starts after the check box sprite, which was closed above; the two together cover the whole
    // array only while WS_CHECKBOX is the first value.
    for (int row = WS_CHECKBOX + 1; row < WIDGET_SPRITE_COUNT; ++row) closeSprite(widgetSprites[row]);
    closeSprite(infoMenuSprite);
    closeImage(bgBlockyImage);
    closeImage(bgDefaultImage);
}

// Gives the id itself, which the manager goes on owning: the caller must not close it, or the
// member would keep a dead id. An unknown code gives -1, while a known one whose asset is not
// loaded gives whatever the member holds, 0 after release.
int ResourceManager::getResource(int code) const {
    switch (code) {
    case kMenuPanel: return menuPanel;
    case kSecurePanel: return securePanel;
    case kToolsPanel: return toolsPanel;
    case kInfoPanel: return infoPanel;
    case kBlocksPanel: return blocksPanel;
    case kEditorIcon: return iconImage;
    case kEditorFont: return editorFont;
    case kBgBlocky: return bgBlockyImage;
    case kBgDefault: return bgDefaultImage;
    default: return -1;
    }
}

// Picks the loaded sprite for the code and returns what the sprite manager gives for a child of
// it, so the parent's own id is never handed out. The check box sprite has no case here. An
// unknown code returns -1 before the manager is asked.
int ResourceManager::getSpriteChild(int code) {
    int parent = 0;
    switch (code) {
    case kWgtImportImg: parent = widgetSprites[WS_IMPORT_IMG]; break;
    case kWgtExportImg: parent = widgetSprites[WS_EXPORT_IMG]; break;
    case kWgtGrid: parent = widgetSprites[WS_GRID]; break;
    case kWgtZoomInImg: parent = widgetSprites[WS_ZOOM_IN_IMG]; break;
    case kWgtZoomOutImg: parent = widgetSprites[WS_ZOOM_OUT_IMG]; break;
    case kWgtBlockyImg: parent = widgetSprites[WS_BLOCKY_IMG]; break;
    case kWgtWhiteyImg: parent = widgetSprites[WS_WHITEY_IMG]; break;
    case kWgtTileMapImg: parent = widgetSprites[WS_TILE_MAP_IMG]; break;
    case kWgtBlackyImg: parent = widgetSprites[WS_BLACKY_IMG]; break;
    case kWgtImportAudio: parent = widgetSprites[WS_IMPORT_AUDIO]; break;
    case kWgtExportAudio: parent = widgetSprites[WS_EXPORT_AUDIO]; break;
    case kWgtPlayAudio: parent = widgetSprites[WS_PLAY_AUDIO]; break;
    case kWgtPauseAudio: parent = widgetSprites[WS_PAUSE_AUDIO]; break;
    case kWgtStopAudio: parent = widgetSprites[WS_STOP_AUDIO]; break;
    case kWgtImportFile: parent = widgetSprites[WS_IMPORT_FILE]; break;
    case kWgtExportFile: parent = widgetSprites[WS_EXPORT_FILE]; break;
    case kWgtLayerVisible: parent = widgetSprites[WS_LAYER_VISIBLE]; break;
    case kWgtNewItem: parent = widgetSprites[WS_NEW_ITEM]; break;
    case kWgtSaveItem: parent = widgetSprites[WS_SAVE_ITEM]; break;
    case kWgtDeleteItem: parent = widgetSprites[WS_DELETE_ITEM]; break;
    case kWgtTimeIcon: parent = widgetSprites[WS_TIME_ICON]; break;
    case kWgtThemeIcon: parent = widgetSprites[WS_THEME_ICON]; break;
    case kWgtAlignIcon: parent = widgetSprites[WS_ALIGN_ICON]; break;
    case kWgtJustifyIcon: parent = widgetSprites[WS_JUSTIFY_ICON]; break;
    case kWgtWidthIcon: parent = widgetSprites[WS_WIDTH_ICON]; break;
    case kWgtHeightIcon: parent = widgetSprites[WS_HEIGHT_ICON]; break;
    case kWgtFitCheck: parent = widgetSprites[WS_FIT_CHECK]; break;
    case kWgtColorIcon: parent = widgetSprites[WS_COLOR_ICON]; break;
    case kWgtSettings: parent = widgetSprites[WS_SETTINGS]; break;
    case kWgtInfoKDC: parent = infoMenuSprite; break;
    default: return -1;
    }
    // A known code whose sprite is not loaded still gets here, with 0 as the parent, so callers
    // must check the id they receive.
    return kit().spriteMgr().child(parent);
}
