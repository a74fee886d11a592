// The stand-in body of a tab: the checkerboard right of the tab panel and below the menu.
#include "shell/ctrl_placeholder.h"

#include <Kestrova/Config.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>

#include <cstring>

#include "shell/resource_manager.h"

using namespace Kestrova;

namespace {

// Draws a white screen with the checkerboard at its own size, its top left corner at 200, 40, and
// gives the base the block type its list filters on.
constexpr float PREVIEW_LEFT = 200;
constexpr float PREVIEW_TOP = 40;

}  // namespace

CtrlPlaceholder::CtrlPlaceholder(const char* tabName, int id, const char* blockTag, ResourceManager* resources,
                                 GlobalStatus* status)
    : CtrlBase(tabName, id, resources, status) {
    // Copies at most one byte less than the array holds and leaves the last byte alone, which must
    // already be zero to end a full-length tag.
    std::strncpy(blockType, blockTag, sizeof blockType - 1);
}

int CtrlPlaceholder::render(int) {
    screen->clear(255, 255, 255, 255);
    Image* checker = Main::instance().imageMgr().get(resourceManager->getResource(ResourceManager::kBgBlocky));
    if (!checker) return -1;
    SDL_FRect area{PREVIEW_LEFT, PREVIEW_TOP, static_cast<float>(checker->getWidth()),
                   static_cast<float>(checker->getHeight())};
    return checker->render(0, nullptr, &area);
}
