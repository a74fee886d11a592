#pragma once
// The Fonts tab (tab id 224): ZOV_FONT blocks, bitmap fonts the kit cuts from one image strip
// of the 94 characters "!" to "~". The family's image panel imports and exports the strip and
// sets its colour and alpha modulation (no colour key); the tab adds the kerning field and the
// character set to copy, and shows sample text in the font instead of the strip. Application
// thread only.
#include "tabs/ctrl_images.h"

class CtrlFonts : public CtrlImages {
public:
    static constexpr int TAB_ID = 224;
    static constexpr int ID_KERNING_LABEL = 802;
    static constexpr int ID_CHARSET_LABEL = 803;
    static constexpr int ID_KERNING = 804;
    static constexpr int ID_CHARSET = 805;
    static constexpr int ID_COPY_HINT_1 = 806;
    static constexpr int ID_COPY_HINT_2 = 807;
    // Where the sample lines start, in window pixels.
    static constexpr float SAMPLE_X = 220;
    static constexpr float SAMPLE_Y = 60;

    CtrlFonts(ResourceManager* resources, GlobalStatus* status);
    ~CtrlFonts() override;

    int onAction(int widgetId, int value) override;
    // The background, and five sample lines in the font at the zoom.
    int render(int logicTicked) override;
    int reset() override;
    // No panning: the middle button and the wheel set the zoom while a font is open.
    int handleEvent(const SDL_Event& event) override;
    // Reopens the font only when the same entry is still selected.
    int onActivate() override;
    int loadItem() override;
    int newItem() override;
    int saveItem() override;
    int deleteItem() override;
    int showItemInfo() override;
    int closeItem() override;

private:
    // After an import: the font (made when none is open) takes the strip; false, after a box,
    // when the strip is refused, and then the font that was open keeps its own strip.
    bool takeImportedStrip();
};
