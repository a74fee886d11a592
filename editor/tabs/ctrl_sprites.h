#pragma once
// The Sprites tab (tab id 223): ZOV_SPRITE blocks, each a sprite whose sheet image is cut by a
// frame width and height into cells, one animation per sheet row. The image panel of the family
// shows the sheet; the tab adds the frame size, the settings of the current animation (status,
// playback type, hot spot, first and last frame, frame times) and a grid over the sheet with
// the current animation's row and frame outlined. The tab's own sprite is never animated.
// Application thread only.
#include <SDL3/SDL_surface.h>

#include <utility>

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
    static constexpr int ID_PREVIEW = 741;
    static constexpr int ID_ALIGN_MODE = 744;
    static constexpr int ID_ALIGN = 745;
    static constexpr int ID_RESTORE = 746;
    static constexpr int ID_ALIGN_HELP = 747;
    static constexpr int ID_COMPACT = 748;
    static constexpr int ID_MARGIN = 749;
    // The preview panel's widgets.
    static constexpr int ID_PLAY = 733;
    static constexpr int ID_PAUSE = 734;
    static constexpr int ID_STOP = 735;
    static constexpr int ID_CLOSE_PREVIEW = 736;
    static constexpr int ID_PREVIEW_TITLE = 737;
    static constexpr int ID_CANVAS = 738;
    static constexpr int ID_MARK_X = 739;
    static constexpr int ID_MARK_Y = 740;
    static constexpr int CANVAS_WIDTH = 320;
    static constexpr int CANVAS_HEIGHT = 226;
    // Play states of the preview.
    static constexpr int STOPPED = 0;
    static constexpr int PLAYING = 1;
    static constexpr int PAUSED = 2;
    static constexpr int FINISHED = 16;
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
    // A right click on the open preview's canvas moves the sprite's anchor there; other events
    // over the preview are its own, the rest go to the sheet's view.
    int handleEvent(const SDL_Event& event) override;
    int onActivate() override;
    // Hides the preview, which comes back with the tab.
    int onDeactivate() override;
    int loadItem() override;
    int newItem() override;
    int saveItem() override;
    int deleteItem() override;
    int showItemInfo() override;
    int closeItem() override;
    int openItem(const Kestrova::string& itemName) override;

    int getCurrentAnimation() const { return currentAnimation; }
    int getCurrentFrame() const { return currentFrame; }
    int getPreviewPanelId() const { return previewPanelId; }
    int getPreviewSpriteId() const { return previewSpriteId; }
    int getPlayState() const { return playState; }
    bool hasSnapshot() const { return snapshot != nullptr; }

private:
    void buildSpritePanel();
    // Every settings change and the refresh of the sprite's fields; the family's result, or -1.
    int applySettingsAction(int widgetId, int value);
    // After an import: the sprite (made when none is open) takes the sheet; false after a
    // refusal, when the sprite, the shown sheet and the modified flag are as they were.
    bool takeImportedSheet(bool& refreshFields);
    // The hot-spot fields applied: true when stored or unchanged, false after the refusal's
    // box. An axis left as stored is kept even outside the cell; a changed one must fit.
    bool applyHotSpot();
    void applyFrameTime(int widgetId);
    void drawGrid();

    // The floating preview that plays the current animation on a child of the tab's sprite.
    // Made once, then shown and hidden; false when a widget or the canvas cannot be made.
    bool createPreviewPanel();
    // Brings the preview up to date (nothing while closed or while an action runs): the child,
    // its playing state, the canvas (redrawn only when the frame or zoom changed) and the
    // buttons. False when the preview cannot be drawn.
    bool refreshPreview();
    // Drops the child, remembering where it stood.
    void stopPreviewSprite();
    void closePreview();
    int previewAction(int widgetId);
    void placeMarks();

    // The sheet tools. Each leaves the sheet, the cell size, the hot spots and the snapshot
    // as they were when it fails, after a box that says why.
    // Moves the current animation's frames onto a common reference point (mode box 744).
    bool alignAnimation();
    void showAlignmentHelp();
    // Crops every cell by the common box of the visible pixels plus the margin (field 749).
    bool compactSheet();
    // Puts back the sheet as it was before the last tool; true also when there is nothing.
    bool restoreSnapshot();
    void clearSnapshot();
    // The sprite takes `sheet` (a copy) cut by the new cell size, every animation's hot spot
    // moved by its row's shift so that it stays on the same artwork pixel; the old sheet
    // becomes the snapshot. False with `message` when nothing was changed.
    bool replaceSheetKeepingHotSpots(SDL_Surface* sheet, int cellWidth, int cellHeight,
                                     const Kestrova::vector<std::pair<int, int>>& rowShifts, Kestrova::string& message);
    // After a tool changed the sheet: Restore on, the tab modified, the preview open and playing.
    void showOperationResult();
    int sheetToolAction(int widgetId);

    bool showGrid = true;
    int currentAnimation = -1;
    int currentFrame = -1;
    int previewPanelId = 0;
    int previewSpriteId = 0;
    int rememberedAnimation = -1;
    int rememberedFrame = -1;
    int lastDrawnFrame = -1;
    int anchorX = CANVAS_WIDTH / 2;
    int anchorY = CANVAS_HEIGHT / 2;
    float lastDrawnZoom = 1.0f;
    bool previewOpen = false;
    bool busy = false;
    int playState = STOPPED;
    // The undo state of the last tool: the sheet before it, and either the rectangle an
    // in-place change touched (cell width 0) or the old cell size and every animation's
    // hot-spot words.
    SDL_Surface* snapshot = nullptr;
    SDL_Rect snapshotRect{};
    int snapshotCellWidth = 0;
    int snapshotCellHeight = 0;
    Kestrova::vector<std::pair<int, int>> snapshotHotSpots;
};

// Whether a hot-spot word survives the sprite's 16-bit storage and lands inside a cell of
// `cellSize` pixels: a plain coordinate from 0 to cellSize - 1; the CENTER anchor with an
// offset of -4096..4095 from cellSize / 2, the SIZE anchor likewise from cellSize - 1.
bool spriteHotSpotFits(int word, int cellSize);
