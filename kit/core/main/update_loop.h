#pragma once
// One step of the application's loop: pass on one SDL event, or run one fixed logic tick,
// or decide whether a frame is due and draw it. The timing arithmetic lives here; what a
// tick and a frame do to the modules is behind LoopSubsystems.
#include <Kestrova/Main.h>
#include <SDL3/SDL_events.h>

#include <cstdint>

#include "core/main/key_owners.h"
#include "core/main/textless_keys.h"

namespace Kestrova {

class Timer;

// Short names of the kit event's public ones, for the loop, the widgets and their tests.
inline constexpr uint32_t kKitEventType = KIT_EVENT;
inline constexpr int32_t kKitEventNothing = KEC_NOTHING;
inline constexpr int32_t kKitEventLogicTick = KEC_LOGIC_TICK;
inline constexpr int32_t kKitEventFrameDrawn = KEC_FRAME_DRAWN;
// Pushed by widgets, with the widget's id and value in the two data words.
inline constexpr int32_t kKitEventAction = KEC_WIDGET_ACTION;
inline constexpr int32_t kKitEventMouseOver = KEC_WIDGET_HOVER;
inline constexpr int32_t kKitEventLostFocus = KEC_WIDGET_FOCUS_LOST;
inline constexpr int32_t kKitEventSelectionChanged = KEC_WIDGET_SELECTION;
inline constexpr int32_t kKitEventValueChanged = KEC_WIDGET_SLIDER;
inline constexpr int32_t kKitEventToggled = KEC_WIDGET_CHECK;
inline constexpr int32_t kKitEventValueCommitted = KEC_WIDGET_EDIT;

// What the loop drives in the modules.
class LoopSubsystems {
public:
    virtual ~LoopSubsystems() = default;
    virtual Timer& timer() = 0;
    // Shows the default console when hidden and hides it when shown; a disabled one stays.
    virtual void toggleConsole() = 0;
    // Whether toggleConsole would show or hide the default console now.
    virtual bool consoleTogglable() = 0;
    // Tells the screens of their windows' new sizes and the modules that follow the input of
    // an event being passed on, before the GUI sees it.
    virtual void noticeEvent(const SDL_Event& event) = 0;
    // 1 when a text-entry element holds the keyboard focus.
    virtual int guiUpdate(SDL_Event* event) = 0;
    // Whether a field of a shown panel or a shown console holds the keyboard, whatever the
    // last event was.
    virtual bool fieldHoldsKeyboard() = 0;
    virtual void setTextInput(bool on) = 0;
    // The modules' per-tick work after the GUI has seen the tick, with the tick's step in seconds.
    virtual void tickModules(float step) = 0;
    // Render callbacks (told whether logic ticks ran in this cycle), videos, GUI, presentation.
    virtual void drawFrame(int ticksRan) = 0;
    virtual int multitaskingDelayMs() = 0;
};

class UpdateLoop {
public:
    static constexpr uint64_t maxCycleNs = 250000000;  // catch-up limit after a stall

    int step(SDL_Event* event, LoopSubsystems& kit);
    // Whether the game was handed the key's press and not yet its release.
    bool gameHolds(SDL_Scancode code) const { return keyOwners.ownerOf(code) == KeyOwners::Owner::GAME; }

    float getLogicDeltaTime(int logicRate) const;
    float getInterpolationFactor(int logicRate) const;

    int ticksRan = 0;
    int dueSteps = 0;
    uint64_t frameNow = 0;
    uint64_t frameEnd = 0;
    float deltaTime = 0.0f;
    float logicStep = 0.0f;
    uint64_t logicAccumulator = 0;
    uint64_t renderNow = 0;
    uint64_t renderPrev = 0;
    uint64_t renderAccumulator = 0;
    // Handed out before anything else (core/main/events_owed.h).
    vector<SDL_Event> owed;
    // The press (a key's or a pointer button's) was met by a loop the kit ran in the game's
    // stead, and the game never saw it: its repeats and its release go to the GUI alone
    // (core/main/events_owed.h).
    void keepFromGame(const SDL_Event& press);
    // The loops the kit runs in the game's stead that own the keyboard and the pointer, the
    // innermost last, which owns them (core/main/kit_loop_input.h): 0 for one that keeps them from
    // the GUI (the intro), which then gets none of their presses, moves or text, only the
    // releases, so that a widget that took a press before lets go; a panel's id for a modal box,
    // which takes them alone. The console's key toggles nothing while one runs.
    vector<int> inputOwners;

private:
    // An owed key release whose press the GUI took reaches the game as KEC_NOTHING.
    void handOutOwed(SDL_Event& event);
    int passOn(SDL_Event* event, LoopSubsystems& kit);
    // Whether the event is the text the console's key types, which belongs to no field.
    bool isConsoleKeyText(const SDL_Event& event, LoopSubsystems& kit);
    void measureCycle(Timer& timer, int logicRate);
    void runTick(LoopSubsystems& kit, float step);
    // now: the timer's hi-res time, read by the caller.
    int render(SDL_Event* event, LoopSubsystems& kit, uint64_t now);
    void setTextInput(LoopSubsystems& kit, bool on);
    // A press SDL read without text that a field took: the field gets the key's text too.
    void typeTextless(const SDL_KeyboardEvent& press, LoopSubsystems& kit);

    // The console's key is down and toggles the console: the text SDL makes of it comes next.
    bool consoleKeyDown = false;
    KeyOwners keyOwners;
    // The pointer buttons kept from the game up to their release, a bit for each button.
    uint32_t pointerButtonsKept = 0;
    // The last key pressed is the game's: the text SDL makes of it is not typed into the GUI.
    bool textOfGamesKey = false;
    bool textInputOn = false;
    TextlessKeys textlessKeys;
};

}  // namespace Kestrova
