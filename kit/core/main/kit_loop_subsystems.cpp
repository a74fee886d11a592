/*
 * Carries out the update loop's steps on the modules Main::PIMPL holds. An event goes to the
 * configuration and the listeners through noticeEvent() and to the GUI through guiUpdate(); logic
 * steps and drawing each run their modules in a fixed order. The object holds nothing but a
 * reference to the kit, so it can be made anew for each call.
 */
#include "core/main/kit_loop_subsystems.h"

#include <Kestrova/Config.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Widget.h>

#include "core/config/config_pimpl.h"
#include "core/main/loop_listeners.h"

namespace Kestrova {

Timer& KitLoopSubsystems::timer() { return *kit.timer; }

Widget* KitLoopSubsystems::consoleFrame() {
    Console* console = kit.guiMgr->getConsole(GUIMgr::KIND_CONSOLE);
    return console ? &console->baseWidget() : nullptr;
}

void KitLoopSubsystems::toggleConsole() {
    if (!consoleTogglable()) return;
    // The check above has already ruled out a null frame.
    Widget& frame = *consoleFrame();
    if (frame.status() == GS_SHOWN)
        frame.hide();
    else
        frame.show();
}

// A disabled console stays as it is.
bool KitLoopSubsystems::consoleTogglable() {
    Widget* frame = consoleFrame();
    return frame && frame->status() != GS_NONE;
}

void KitLoopSubsystems::noticeEvent(const SDL_Event& event) {
    // The window size is followed first, so that listeners run with the configuration already up
    // to date.
    partOf<ConfigMgr::PIMPL>(*kit.configMgr).followWindowSize(event);
    passedEventListeners().notify(event);
}

int KitLoopSubsystems::guiUpdate(SDL_Event* event) { return kit.guiMgr->update(event); }

bool KitLoopSubsystems::fieldHoldsKeyboard() {
    // Starts false and is passed by reference: it stays false unless a listener sets it.
    bool held = false;
    keyboardHolderListeners().notify(held);
    return held;
}

void KitLoopSubsystems::setTextInput(bool on) { partOf<ConfigMgr::PIMPL>(*kit.configMgr).setTextInput(on); }

void KitLoopSubsystems::tickModules(float step) {
    kit.cursorMgr->update();
    kit.spriteMgr->update();
    loopStepListeners().notify(step);
}

void KitLoopSubsystems::drawFrame(int ticksRan) {
    ConfigMgr::PIMPL& screens = partOf<ConfigMgr::PIMPL>(*kit.configMgr);
    // Callbacks and listeners come before the GUI, which therefore draws over them; the screens'
    // own render() closes the frame and has to stay last.
    screens.callRenderCallbacks(ticksRan);
    frameDrawListeners().notify();
    kit.guiMgr->render();
    screens.render();
}

int KitLoopSubsystems::multitaskingDelayMs() { return kit.configMgr->getMTFriendly(); }

}  // namespace Kestrova
