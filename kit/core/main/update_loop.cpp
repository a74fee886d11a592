#include "core/main/update_loop.h"

#include <Kestrova/Timer.h>

#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>

#include "core/timer/timer_pimpl.h"

namespace Kestrova {

namespace {

constexpr uint64_t kNsPerSecond = 1000000000;

bool isKeyEvent(const SDL_Event& event) {
    return event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_KEY_UP;
}

bool isPointerButtonEvent(const SDL_Event& event) {
    return event.type == SDL_EVENT_MOUSE_BUTTON_DOWN || event.type == SDL_EVENT_MOUSE_BUTTON_UP;
}

void makeNothing(SDL_Event& event) {
    event.type = kKitEventType;
    event.user.code = kKitEventNothing;
}

// Whether the event presses, moves or types: all but the releases of the keyboard's and the pointer's.
bool startsOrCarriesInput(const SDL_Event& event) {
    switch (event.type) {
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_TEXT_INPUT:
        case SDL_EVENT_TEXT_EDITING:
        case SDL_EVENT_MOUSE_MOTION:
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_WHEEL: return true;
        default: return false;
    }
}

uint32_t pointerButtonBit(const SDL_MouseButtonEvent& button) { return button.button < 32 ? 1u << button.button : 0; }

}  // namespace

bool UpdateLoop::isConsoleKeyText(const SDL_Event& event, LoopSubsystems& kit) {
    if (event.type == SDL_EVENT_KEY_DOWN) consoleKeyDown = event.key.key == SDLK_GRAVE && kit.consoleTogglable();
    if (event.type == SDL_EVENT_KEY_UP) consoleKeyDown = false;
    return event.type == SDL_EVENT_TEXT_INPUT && consoleKeyDown;
}

int UpdateLoop::passOn(SDL_Event* event, LoopSubsystems& kit) {
    // SDL types the key's character between its press and its release; a field that holds
    // the keyboard would take it as the player's. With the console disabled the key is only a
    // key and types as any other. The same character typed by another key stays text.
    if (isConsoleKeyText(*event, kit)) {
        event->type = kKitEventType;
        event->user.code = kKitEventNothing;
        return 1;
    }
    const bool withheld = !inputOwners.empty() && inputOwners.back() == 0;
    if (event->type == SDL_EVENT_KEY_UP && event->key.key == SDLK_GRAVE && inputOwners.empty()) kit.toggleConsole();
    kit.noticeEvent(*event);
    const bool key = isKeyEvent(*event);
    const KeyOwners::Owner owner = key ? keyOwners.ownerOf(event->key) : KeyOwners::Owner::NONE;
    // A key the game holds repeats, and types, for the game alone: a field clicked or the
    // console shown meanwhile would fill with the letter of the key that walks.
    const bool gamesRepeat = event->type == SDL_EVENT_KEY_DOWN && owner == KeyOwners::Owner::GAME;
    if (gamesRepeat || (event->type == SDL_EVENT_TEXT_INPUT && textOfGamesKey)) {
        textOfGamesKey = true;
        return 1;
    }
    // A press ends what was kept of the button too (SDL may not have said the release), and
    // does so before the GUI acts on it: a loop the press's widget runs (a modal box) may keep
    // the button again.
    const uint32_t buttonBit = isPointerButtonEvent(*event) ? pointerButtonBit(event->button) : 0;
    const bool buttonKept = (pointerButtonsKept & buttonBit) != 0;
    pointerButtonsKept &= ~buttonBit;
    const bool consumed = !(withheld && startsOrCarriesInput(*event)) && kit.guiUpdate(event) == 1;
    // SDL turns a key into text only while text input is on when it reads the key, so it must
    // stay on as long as a field holds the keyboard: an event no field sees (a widget's kit
    // event, a window event) read between a click into a field and the first key would
    // otherwise lose that key's character.
    setTextInput(kit, consumed || kit.fieldHoldsKeyboard());
    if (event->type == SDL_EVENT_KEY_DOWN && textlessKeys.take(event->key) && consumed) typeTextless(event->key, kit);
    // Text a field or the console took is theirs, as the key that typed it.
    if (event->type == SDL_EVENT_TEXT_INPUT && consumed) {
        makeNothing(*event);
        return 1;
    }
    if (isPointerButtonEvent(*event)) {
        if (buttonKept && event->type == SDL_EVENT_MOUSE_BUTTON_UP) makeNothing(*event);
        return 1;
    }
    if (!key) return 1;
    // The release of a press the game saw ends the game's pair, whoever holds the keyboard now
    // (the release still reaches the GUI: a button's shortcut acts on it); the release of a
    // press a field or the console took is theirs even when they no longer hold the keyboard.
    const bool guisKey = owner == KeyOwners::Owner::NONE ? consumed : owner == KeyOwners::Owner::GUI;
    keyOwners.note(event->key, guisKey ? KeyOwners::Owner::GUI : KeyOwners::Owner::GAME);
    textOfGamesKey = event->type == SDL_EVENT_KEY_DOWN && !guisKey;
    // The record keeps its bytes but no longer reads as a key.
    if (guisKey) makeNothing(*event);
    return 1;
}

void UpdateLoop::handOutOwed(SDL_Event& event) {
    if (!isKeyEvent(event)) return;
    // Judged with its press, whose owner may have been told only once the loop that met the
    // release was over: a field's commit by Return asks a box, which meets Return's release
    // before the field is known to have taken the press.
    const bool guisKey = keyOwners.ownerOf(event.key) == KeyOwners::Owner::GUI;
    keyOwners.note(event.key, KeyOwners::Owner::NONE);
    if (guisKey) makeNothing(event);
}

void UpdateLoop::keepFromGame(const SDL_Event& press) {
    if (isKeyEvent(press)) keyOwners.note(press.key, KeyOwners::Owner::GUI);
    if (isPointerButtonEvent(press)) pointerButtonsKept |= pointerButtonBit(press.button);
}

void UpdateLoop::setTextInput(LoopSubsystems& kit, bool on) {
    kit.setTextInput(on);
    if (on && !textInputOn) textlessKeys.noteQueued();
    textInputOn = on;
}

void UpdateLoop::typeTextless(const SDL_KeyboardEvent& press, LoopSubsystems& kit) {
    char text[8];
    if (!kit.fieldHoldsKeyboard() || !TextlessKeys::textOf(press, text)) return;
    SDL_Event typed{};
    typed.type = SDL_EVENT_TEXT_INPUT;
    typed.text.timestamp = press.timestamp;
    typed.text.windowID = press.windowID;
    typed.text.text = text;
    kit.guiUpdate(&typed);
}

void UpdateLoop::measureCycle(Timer& timer, int logicRate) {
    frameNow = timer.getHiResTime();
    const uint64_t elapsed = std::min(frameNow - frameEnd, maxCycleNs);
    deltaTime = static_cast<float>(static_cast<double>(elapsed) * 1e-9);
    logicAccumulator += elapsed;
    const uint64_t stepNs = kNsPerSecond / static_cast<uint64_t>(logicRate);
    dueSteps = static_cast<int>(logicAccumulator / stepNs);
    logicAccumulator %= stepNs;
    logicStep = static_cast<float>(static_cast<double>(stepNs) * 1e-9);
}

void UpdateLoop::runTick(LoopSubsystems& kit, float step) {
    partOf<Timer::PIMPL>(kit.timer()).countLogicFrame();
    SDL_Event tick{};
    tick.type = kKitEventType;
    tick.user.code = kKitEventLogicTick;
    kit.guiUpdate(&tick);
    kit.tickModules(step);
}

int UpdateLoop::render(SDL_Event* event, LoopSubsystems& kit, uint64_t now) {
    Timer& timer = kit.timer();
    const int renderRate = timer.getRFR();
    bool due = true;
    renderNow = now;
    if (renderRate >= 1) {
        renderAccumulator += renderNow - renderPrev;
        renderPrev = renderNow;
        const uint64_t frameNs = kNsPerSecond / static_cast<uint64_t>(renderRate);
        due = renderAccumulator >= frameNs;
        // Missed frames are dropped, not caught up.
        if (due) renderAccumulator %= frameNs;
    }
    if (due) {
        kit.drawFrame(ticksRan);
        partOf<Timer::PIMPL>(timer).countRenderFrame();
        event->user.code = kKitEventFrameDrawn;
    }

    partOf<Timer::PIMPL>(timer).update(renderNow);
    frameEnd = frameNow;
    ticksRan = 0;
    if (const int delay = kit.multitaskingDelayMs(); delay > 0) SDL_Delay(static_cast<Uint32>(delay));
    return timer.getLFR() >= 1 ? 1 : 0;
}

int UpdateLoop::step(SDL_Event* event, LoopSubsystems& kit) {
    SDL_Event local;
    if (!event) event = &local;
    if (!owed.empty()) {
        *event = owed.front();
        owed.erase(owed.begin());
        handOutOwed(*event);
        return 1;
    }
    // SDL makes a key's text when it reads the key, here: the keyboard may have changed hands
    // since the last event without one (the game hid a panel or released the field, a console
    // came under the resting pointer at a tick), and the first key after that must find text
    // input as its new holder needs it.
    setTextInput(kit, kit.fieldHoldsKeyboard());
    if (SDL_PollEvent(event)) return passOn(event, kit);

    event->type = kKitEventType;
    event->user.windowID = 0;
    event->user.code = kKitEventNothing;

    Timer& timer = kit.timer();
    const int logicRate = timer.getLFR();
    if (logicRate < 1) {
        frameNow = timer.getHiResTime();
        deltaTime = static_cast<float>(static_cast<double>(std::min(frameNow - frameEnd, maxCycleNs)) * 1e-9);
        runTick(kit, deltaTime);
        return render(event, kit, timer.getHiResTime());
    }

    // An idle call reads the clock once: the cycle's time serves the frame decision too.
    const bool measured = ticksRan == 0;
    if (measured) measureCycle(timer, logicRate);
    if (dueSteps > 0) {
        ticksRan = 1;
        --dueSteps;
        runTick(kit, 1.0f / static_cast<float>(logicRate));
        return 0;
    }
    return render(event, kit, measured ? frameNow : timer.getHiResTime());
}

float UpdateLoop::getLogicDeltaTime(int logicRate) const {
    return logicRate >= 1 ? 1.0f / static_cast<float>(logicRate) : deltaTime;
}

float UpdateLoop::getInterpolationFactor(int logicRate) const {
    if (logicRate <= 0) return 0.0f;
    const uint64_t stepNs = kNsPerSecond / static_cast<uint64_t>(logicRate);
    return static_cast<float>(logicAccumulator) / static_cast<float>(stepNs);
}

}  // namespace Kestrova
