#pragma once
// Everything the editor draws with that is not part of an archive: its icon, font, logo,
// backgrounds and widget sprites, its five fixed panels, and for every tab controller the tab
// check box in the Menu panel and the tab panel with its standard widgets. Other editor code
// asks for kit ids by resource code and never loads these assets by name. Main thread only.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova {
class Panel;
}  // namespace Kestrova

class ResourceManager {
public:
    // Resource codes. getResource serves the panels, the icon, the font and the two
    // background images; getSpriteChild serves every other code.
    static constexpr int kMenuPanel = 0xAA001;
    static constexpr int kSecurePanel = 0xAA002;
    static constexpr int kToolsPanel = 0xAA003;
    static constexpr int kInfoPanel = 0xAA004;
    static constexpr int kBlocksPanel = 0xAA005;
    static constexpr int kEditorIcon = 0xAA101;
    static constexpr int kEditorFont = 0xAA102;
    static constexpr int kWgtImportImg = 0xAC104;
    static constexpr int kWgtExportImg = 0xAC105;
    static constexpr int kWgtGrid = 0xAC106;
    static constexpr int kWgtZoomInImg = 0xAC107;
    static constexpr int kWgtZoomOutImg = 0xAC108;
    static constexpr int kWgtBlockyImg = 0xAC109;
    static constexpr int kBgBlocky = 0xAC110;
    static constexpr int kWgtWhiteyImg = 0xAC111;
    static constexpr int kWgtTileMapImg = 0xAC112;
    static constexpr int kWgtBlackyImg = 0xAC113;
    static constexpr int kBgDefault = 0xAC114;
    static constexpr int kWgtImportAudio = 0xAC115;
    static constexpr int kWgtExportAudio = 0xAC116;
    static constexpr int kWgtPlayAudio = 0xAC117;
    static constexpr int kWgtPauseAudio = 0xAC118;
    static constexpr int kWgtStopAudio = 0xAC119;
    static constexpr int kWgtImportFile = 0xAC120;
    static constexpr int kWgtExportFile = 0xAC121;
    static constexpr int kWgtLayerVisible = 0xAC122;
    static constexpr int kWgtNewItem = 0xAC123;
    static constexpr int kWgtSaveItem = 0xAC124;
    static constexpr int kWgtDeleteItem = 0xAC125;
    static constexpr int kWgtTimeIcon = 0xAC126;
    static constexpr int kWgtThemeIcon = 0xAC127;
    static constexpr int kWgtAlignIcon = 0xAC128;
    static constexpr int kWgtJustifyIcon = 0xAC129;
    static constexpr int kWgtWidthIcon = 0xAC130;
    static constexpr int kWgtHeightIcon = 0xAC131;
    static constexpr int kWgtFitCheck = 0xAC132;
    static constexpr int kWgtColorIcon = 0xAC133;
    static constexpr int kWgtSettings = 0xAC134;
    static constexpr int kWgtInfoKDC = 0xAC135;

    // The widget sprites in the order they are loaded; WgtCheckbox has no resource code.
    enum WidgetSprite : int {
        WS_CHECKBOX, WS_NEW_ITEM, WS_SAVE_ITEM, WS_DELETE_ITEM, WS_IMPORT_IMG, WS_EXPORT_IMG,
        WS_ZOOM_OUT_IMG, WS_ZOOM_IN_IMG, WS_BLOCKY_IMG, WS_WHITEY_IMG, WS_BLACKY_IMG,
        WS_TILE_MAP_IMG, WS_GRID, WS_EXPORT_AUDIO, WS_IMPORT_AUDIO, WS_PLAY_AUDIO,
        WS_PAUSE_AUDIO, WS_STOP_AUDIO, WS_EXPORT_FILE, WS_IMPORT_FILE, WS_LAYER_VISIBLE,
        WS_TIME_ICON, WS_THEME_ICON, WS_ALIGN_ICON, WS_JUSTIFY_ICON, WS_WIDTH_ICON,
        WS_HEIGHT_ICON, WS_COLOR_ICON, WS_FIT_CHECK, WS_SETTINGS, WIDGET_SPRITE_COUNT
    };

    // Nothing is made yet: every id 0, the Menu panel's cursor at (6, 6).
    ResourceManager();
    // release().
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Builds everything, skipping what exists, after the first screen is shown (the
    // checkerboard takes its size): icon and font, the five panels, the widget sprites, the
    // backgrounds, then seeds the kit's random generators. 0; -1 on the first failure, logged,
    // after everything already made was released.
    int init();
    // Closes everything held, panels before the font and sprites their widgets use; safe to
    // call again.
    void release();

    // The kit id for a panel, icon, font or background code (0 while not made); -1 for any
    // other code.
    int getResource(int code) const;
    // A new sprite sharing the sheet of the code's widget sprite, owned by the caller; the
    // kit's error when it cannot be made; -1 for a code that is no sprite.
    int getSpriteChild(int code);

    // A tab's check box in the Menu panel, right of the last one, its widget id the tab id. 0;
    // -1 without the Menu panel, for an id in use, or when the sprite cannot be shared (the
    // box then stays, bare, and the next one takes its place).
    int createTabCheckBox(const Kestrova::string& name, int tabId);
    // A tab panel named `name` with the standard widgets of every tab, closed by release().
    // The panel id; the GUI manager's result when that is not above 0; -1 when the panel was
    // made but cannot be found.
    int createTabPanel(const Kestrova::string& name);

    // The five fixed panels, each made once: 0, or -1 (logged).
    int createMenuPanel();
    int createSecurePanel();
    int createToolsPanel();
    int createInfoPanel();
    int createBlocksPanel();

    // Where the next Menu button or tab check box goes.
    float getMenuCursorX() const { return menuCursorX; }

private:
    int loadBaseAssets();
    int createPanels();
    int loadWidgetSprites();
    int loadBackgrounds();
    int createCheckerboard();
    void seedRandomGenerators();
    // The common first steps of every fixed panel: the panel, or null (logged) when it cannot
    // be made. `id` receives its id.
    Kestrova::Panel* createFixedPanel(const char* name, int& id, const char* failure);
    void addRendererRows(Kestrova::Panel& tools);

    int iconImage = 0;
    int logoImage = 0;
    int editorFont = 0;
    int menuPanel = 0;
    int securePanel = 0;
    int toolsPanel = 0;
    int infoPanel = 0;
    int blocksPanel = 0;
    int widgetSprites[WIDGET_SPRITE_COUNT] = {};
    int infoMenuSprite = 0;
    int bgDefaultImage = 0;
    int bgBlockyImage = 0;
    Kestrova::vector<int> tabPanels;
    float menuCursorX = 6;
    float menuCursorY = 6;
};
