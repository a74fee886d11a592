#pragma once
// The Sprites tab (tab id 223): ZOV_SPRITE blocks, each a sprite whose sheet image is cut by a
// frame width and height into cells, one animation per sheet row. The image panel of the family
// shows the sheet; the tab adds the frame size, the settings of the current animation (status,
// playback type, hot spot, first and last frame, frame times) and a grid over the sheet with
// the current animation's row and frame outlined. The tab's own sprite is never animated.
// Application thread only.
#include "tabs/ctrl_images.h"

class CtrlSprites : public CtrlImages {
public:
    static constexpr int TAB_ID = 223;
    static constexpr int ID_SHOW_GRID = 702;
    static constexpr int ID_ANIM_PREVIOUS = 703;
    static constexpr int ID_ANIM_NEXT = 704;
    static constexpr int ID_FRAME_PREVIOUS = 705;
    static constexpr int ID_FRAME_NEXT = 706;
    static constexpr int ID_STATUS = 707;
    static constexpr int ID_TYPE = 708;
    static constexpr int ID_ANIM_COUNTER = 711;
    static constexpr int ID_FRAME_COUNTER = 718;
    static constexpr int ID_FRAME_WIDTH = 720;
    static constexpr int ID_FRAME_HEIGHT = 721;
    static constexpr int ID_HOT_X = 722;
    static constexpr int ID_HOT_Y = 723;
    static constexpr int ID_FIRST_FRAME = 724;
    static constexpr int ID_LAST_FRAME = 725;
    static constexpr int ID_FRAME_TIME = 726;
    static constexpr int ID_HOT_X_MODE = 727;
    static constexpr int ID_HOT_Y_MODE = 728;
    static constexpr int ID_HELP = 730;
    static constexpr int ID_TIME_TO_ALL = 752;
    // Colours of the grid, the current row and the current frame, 0xRRGGBBAA.
    static constexpr uint32_t GRID_COLOR = 0xFF000080;
    static constexpr uint32_t ROW_COLOR = 0x0000FFFF;
    static constexpr uint32_t FRAME_COLOR = 0x00FF00FF;

    CtrlSprites(ResourceManager* resources, GlobalStatus* status);
    ~CtrlSprites() override;

    int onAction(int widgetId, int value) override;
    // The sheet, then the grid with the current row and frame.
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

    int getCurrentAnimation() const { return currentAnimation; }
    int getCurrentFrame() const { return currentFrame; }

private:
    void buildSpritePanel();
    // Every settings change and the refresh of the sprite's fields; the family's result, or -1.
    int applySettingsAction(int widgetId, int value);
    // After an import: the sprite (made when none is open) takes the sheet; false after a
    // refusal, when the sprite and the shown sheet are as they were.
    bool takeImportedSheet(bool& refreshFields);
    // The hot-spot fields applied: true when stored, false after the refusal's box.
    bool applyHotSpot();
    void applyFrameTime(int widgetId);
    void drawGrid();

    bool showGrid = true;
    int currentAnimation = -1;
    int currentFrame = -1;
};

// Whether a hot-spot word survives the sprite's 16-bit storage and lands inside a cell of
// `cellSize` pixels: a plain coordinate from 0 to cellSize - 1; the CENTER anchor with an
// offset of -4096..4095 from cellSize / 2, the SIZE anchor likewise from cellSize - 1.
bool spriteHotSpotFits(int word, int cellSize);
