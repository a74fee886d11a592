#pragma once
// The Tiles tab (tab id 222): ZOV_TILE blocks, each a tile set that owns one image and cuts it
// into equal tiles. The image panel of the family shows the tile's image; the tab adds the
// tile width and height, the tile count, a grid over the preview and a help button. Every
// action applies the two fields to the open tile, so the count and the grid follow them.
// Application thread only.
#include "tabs/ctrl_images.h"

class CtrlTiles : public CtrlImages {
public:
    static constexpr int TAB_ID = 222;
    static constexpr int ID_FRAME = 599;
    static constexpr int ID_SHOW_GRID = 602;
    static constexpr int ID_TITLE = 603;
    static constexpr int ID_HEIGHT_ICON = 604;
    static constexpr int ID_COUNT = 605;
    static constexpr int ID_TILE_WIDTH = 606;
    static constexpr int ID_TILE_HEIGHT = 607;
    static constexpr int ID_WIDTH_ICON = 608;
    static constexpr int ID_HELP = 609;
    // The grid's colour, 0xRRGGBBAA: half-transparent red.
    static constexpr uint32_t GRID_COLOR = 0xFF000080;

    CtrlTiles(ResourceManager* resources, GlobalStatus* status);
    ~CtrlTiles() override;

    int onAction(int widgetId, int value) override;
    int render(int logicTicked) override;
    int reset() override;
    int onActivate() override;
    int loadItem() override;
    int newItem() override;
    int saveItem() override;
    int deleteItem() override;
    int showItemInfo() override;
    int closeItem() override;
    int openItem(const Kestrova::string& itemName) override;

private:
    // After an import: the tile (made when none is open) takes the image; false after a
    // refusal, when the imported image is gone again.
    bool takeImportedImage();
    // The fields applied to the open tile, the tile widgets' enabling and the count label.
    void applyTileFields(int widgetId, int familyResult);
    void drawGrid();

    bool showGrid = true;
};
