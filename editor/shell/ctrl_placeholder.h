#pragma once
// A tab whose own widgets and preview are not built yet: it lists its blocks with the base's
// standard widgets, opens nothing, and shows the checkerboard where its preview will be.
#include "shell/ctrl_base.h"

class CtrlPlaceholder : public CtrlBase {
public:
    int render(int logicTicked) override;
    int saveItem() override { return -1; }
    int deleteItem() override { return -1; }
    int showItemInfo() override { return 0; }
    int closeItem() override { return 0; }

protected:
    // blockTag: the tab's block type, up to 15 characters; empty lists nothing.
    CtrlPlaceholder(const char* tabName, int id, const char* blockTag, ResourceManager* resources,
                    GlobalStatus* status);
};
