#pragma once
// The Cursors tab (tab id 221): ZOV_CURSOR blocks, each a mouse cursor made of one image and a
// hot spot. The image panel of the family shows the cursor's image; the tab adds the hot-spot
// group (per axis a mode, Manual, Center or Size, and a value) and marks the hot spot over
// the preview. Every action applies the group to the open cursor. Application thread only.
#include "tabs/ctrl_images.h"

class CtrlCursors : public CtrlImages {
public:
    static constexpr int TAB_ID = 221;
    static constexpr int ID_FRAME = 500;
    static constexpr int ID_Y_LABEL = 501;
    static constexpr int ID_X_MODE = 502;
    static constexpr int ID_Y_MODE = 503;
    static constexpr int ID_X_VALUE = 504;
    static constexpr int ID_Y_VALUE = 505;
    static constexpr int ID_X_LABEL = 506;
    static constexpr int ID_TITLE = 507;
    // The marker's colour, 0xRRGGBBAA: half-transparent red.
    static constexpr uint32_t MARKER_COLOR = 0xFF000080;

    CtrlCursors(ResourceManager* resources, GlobalStatus* status);
    ~CtrlCursors() override;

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
    // The group is usable only while an image is shown.
    void enableHotSpotControls();
    // The group's words given to the open cursor: 0 (also without a cursor), -1 when the kit
    // refuses them (the cursor keeps its previous hot spot).
    int applyHotSpot();
};

// Where a hot-spot word lies on the screen along one axis, for an image drawn from `origin`
// over `scaledSize` pixels at `zoom`: the CENTER anchor from the middle, the SIZE anchor from
// the last pixel, a plain word from the origin, each offset scaled by the zoom.
float hotSpotToScreen(int word, float origin, float scaledSize, float zoom);
