#pragma once
// What each step of the update loop does to the kit's modules.
#include "core/main/main_pimpl.h"
#include "core/main/update_loop.h"

namespace Kestrova {

class Widget;

class KitLoopSubsystems final : public LoopSubsystems {
public:
    explicit KitLoopSubsystems(Main::PIMPL& kit) : kit(kit) {}

    Timer& timer() override;
    void toggleConsole() override;
    bool consoleTogglable() override;
    void noticeEvent(const SDL_Event& event) override;
    int guiUpdate(SDL_Event* event) override;
    bool fieldHoldsKeyboard() override;
    void setTextInput(bool on) override;
    void tickModules(float step) override;
    void drawFrame(int ticksRan) override;
    int multitaskingDelayMs() override;

private:
    // The default console's frame; null without the console.
    Widget* consoleFrame();

    Main::PIMPL& kit;
};

}  // namespace Kestrova
