// Input as a user gives it: clicks on buttons, panels in front and behind, modal panels,
// shortcut keys, and callbacks that close what they belong to.
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/main/update_loop.h"
#include "drag_scales.h"
#include "gui_fixture.h"
#include "running_clock.h"

using namespace Kestrova;

namespace {

// Tests build panels and buttons through the fixture, send pointer and key input through `driver`,
// and run frames so that the toolkit can act on it. Results are read from three places: the
// widget's own state, counters raised in its callbacks, and the kit events the application would
// receive. Closing is deferred, so the tests that close a panel keep its id and look it up again
// afterwards instead of using the old pointer. The longest test repeats one drag over a table of
// scales and speeds, and rebuilds the fixture for every combination.
TEST_F(GuiTest, PressAndReleaseInsideIsOneActionPressInsideReleaseOutsideIsNone) {
    Panel* panel = makePanel("buttons", 50, 50, 400, 300);
    WidgetButton* button = makeButton(panel, "ok", 7, 20, 20, 100, 30);
    int actions = 0;
    button->setOnAction([&](Widget& widget) {
        ++actions;
        EXPECT_EQ(widget.getID(), 7);
    });
    const float x = centreX(panel, button), y = centreY(panel, button);

    driver->moveMouse(x, y);
    EXPECT_EQ(button->getState(), WS_HOVERED);
    driver->press(x, y);
    driver->runFrames(1);
    EXPECT_EQ(button->getState(), WS_PRESSED);
    // Relative to the button's centre at (120, 85) this is (420, 285), which is still inside the
    // panel (50 to 450 across, 50 to 350 down). The release therefore happens over the same panel
    // but off the button that took the press.
    driver->moveMouse(x + 300, y + 200);
    EXPECT_EQ(button->getState(), WS_NORMAL);
    driver->release(x + 300, y + 200);
    driver->runFrames(2);
    EXPECT_EQ(actions, 0);
    EXPECT_TRUE(driver->kitEventsWithCode(kKitEventAction).empty());

    // The abandoned press must leave nothing behind: this full click has to give exactly one
    // callback and one queued event, not two.
    driver->click(x, y);
    driver->runFrames(1);
    EXPECT_EQ(actions, 1);
    const auto pushed = driver->kitEventsWithCode(kKitEventAction);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].widgetId, 7);
    // A mouse action leaves the button hovered, not in action.
    EXPECT_EQ(button->getState(), WS_HOVERED);
}

// Ids are the application's choice per panel, so two panels may both hold a widget 7; a panel
// shown only to be looked at keeps its widgets' events to itself.
// A frame too slow for the hand leaves the pointer's move, the press and the release waiting
// together, with no logic tick between them: each is judged where it happened, so the click
// lands on the button it was made on, not on the one the pointer left.
TEST_F(GuiTest, AMoveAndClickWaitingInOneFrameActOnTheButtonClicked) {
    Panel* panel = makePanel("buttons", 50, 50, 400, 300);
    WidgetButton* left = makeButton(panel, "left", 7, 20, 20, 100, 30);
    WidgetButton* right = makeButton(panel, "right", 8, 200, 20, 100, 30);
    // The left button starts out hovered, so a press judged by the old hover would report id 7
    // instead of 8.
    driver->moveMouse(centreX(panel, left), centreY(panel, left));
    ASSERT_EQ(left->getState(), WS_HOVERED);

    const float x = centreX(panel, right), y = centreY(panel, right);
    const SDL_WindowID window = SDL_GetWindowID(driver->screen().getWindow());
    SDL_Event move{};
    // The events go straight into SDL's queue because the driver's own `moveMouse` lets the
    // toolkit react before it returns, as the hover check above shows. That would spread the input
    // over several frames.
    move.type = SDL_EVENT_MOUSE_MOTION;
    move.motion.windowID = window;
    move.motion.x = x;
    move.motion.y = y;
    ASSERT_TRUE(SDL_PushEvent(&move));
    // Press and release carry the same point as the motion, so each event alone is enough to tell
    // where it happened.
    for (const SDL_EventType type : {SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_EVENT_MOUSE_BUTTON_UP}) {
        SDL_Event button{};
        button.type = type;
        button.button.windowID = window;
        button.button.button = SDL_BUTTON_LEFT;
        button.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        button.button.clicks = 1;
        button.button.x = x;
        button.button.y = y;
        ASSERT_TRUE(SDL_PushEvent(&button));
    }
    // A single frame has to work through all three waiting events.
    driver->runFrames(1);
    const auto acted = driver->kitEventsWithCode(kKitEventAction);
    ASSERT_EQ(acted.size(), 1u);
    EXPECT_EQ(acted[0].widgetId, 8);
}

TEST_F(GuiTest, APanelWhoseEventsAreNotQueuedStillWorksButTheApplicationHearsNothing) {
    Panel* own = makePanel("own", 20, 20, 300, 200);
    Panel* shown = makePanel("shown", 400, 20, 300, 200);
    WidgetButton* ownButton = makeButton(own, "ok", 7, 20, 20, 100, 30);
    WidgetButton* shownButton = makeButton(shown, "ok", 7, 20, 20, 100, 30);
    WidgetCheckBox* shownBox = shown->createCheckBox("box", 8);
    shownBox->setSize(100, 20);
    shownBox->setPosition(absolute(20), absolute(80));
    int shownActions = 0;
    // The callback is the panel's private way of answering; it is counted apart from the queued
    // events so that the two can be seen to differ.
    shownButton->setOnAction([&](Widget&) { ++shownActions; });
    shown->setEventsQueued(false);

    driver->click(centreX(shown, shownButton), centreY(shown, shownButton));
    driver->click(centreX(shown, shownBox), centreY(shown, shownBox));
    EXPECT_EQ(shownActions, 1) << "the widget still answers the click";
    EXPECT_TRUE(shownBox->isChecked());
    // The whole event list is checked, not just the action code, so an event from the check box
    // would fail here too.
    EXPECT_TRUE(driver->kitEvents.empty()) << "no event of that panel reached the application";

    driver->click(centreX(own, ownButton), centreY(own, ownButton));
    // Turning the queue back on must not replay the earlier click. Two events are expected, one
    // from each panel's button, while `shownActions` reaches 2 because it also counted the click
    // made while the queue was off.
    shown->setEventsQueued(true);
    driver->click(centreX(shown, shownButton), centreY(shown, shownButton));
    const auto pushed = driver->kitEventsWithCode(kKitEventAction);
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[0].widgetId, 7);
    EXPECT_EQ(pushed[1].widgetId, 7);
    EXPECT_EQ(shownActions, 2);
}

TEST_F(GuiTest, ACallbackThatClosesItsOwnPanelSeesItGoAfterThePass) {
    Panel* panel = makePanel("self closing", 10, 10, 300, 200);
    // The id is copied now because the panel is gone once the click has been handled, and its
    // pointer may not be used after that.
    const int panelId = panel->getID();
    WidgetButton* button = makeButton(panel, "close", 1, 10, 10, 120, 30);
    // The start value is one that `close` is not expected to return, so a callback that never ran
    // cannot pass for a result of 0.
    int closeResult = -99;
    bool stillThereInCallback = false;
    button->setOnAction([&](Widget&) {
        closeResult = gui().close(panelId);
        // Asking twice in one pass queues the close once.
        EXPECT_EQ(gui().close(panelId), 0);
        // The lookup still succeeds inside the callback: `close` has accepted the request, but the
        // panel and the button being called stay alive until the pass is over.
        stillThereInCallback = gui().getPanel(panelId) != nullptr;
    });
    driver->click(centreX(panel, button), centreY(panel, button));
    EXPECT_EQ(closeResult, 0);
    EXPECT_TRUE(stillThereInCallback);
    EXPECT_EQ(gui().getPanel(panelId), nullptr);
    EXPECT_EQ(gui().getCount(), 1);
    // Frames run on with the panel gone, so anything still holding on to it would be used here.
    driver->runFrames(2);
}

TEST_F(GuiTest, ACallbackThatClosesEveryChildOfItsPanelClosesThemAfterTheUpdate) {
    Panel* panel = makePanel("children", 10, 10, 300, 200);
    WidgetButton* button = makeButton(panel, "clear", 1, 10, 10, 120, 30);
    makeButton(panel, "other", 2, 10, 100, 120, 30);
    button->setOnAction([&](Widget&) {
        // Id 0 stands for every child, the calling button included. Asking for widget 2 afterwards
        // still returns 0 because it has not been removed yet, while an id that was never there
        // gives -1791.
        EXPECT_EQ(panel->closeWidget(0), 0);
        EXPECT_EQ(panel->closeWidget(2), 0);
        EXPECT_EQ(panel->closeWidget(99), -1791);
        EXPECT_NE(panel->getWidgetByID(2), nullptr);
    });
    driver->click(centreX(panel, button), centreY(panel, button));
    EXPECT_EQ(panel->getWidgetByID(1), nullptr);
    EXPECT_EQ(panel->getWidgetByID(2), nullptr);
}

TEST_F(GuiTest, ClickingABackPanelBringsItToTheFrontAndItIsDrawnLast) {
    Panel* back = makePanel("back", 100, 100, 200, 150);
    Panel* front = makePanel("front", 200, 150, 200, 150);
    back->baseWidget().setBackgroundColor(200, 0, 0, -1);
    front->baseWidget().setBackgroundColor(0, 200, 0, -1);
    // The panels overlap from 200 to 300 across and 150 to 250 down, so the pixel at (250, 200)
    // belongs to both and its colour tells which one was drawn last.
    ASSERT_EQ(gui().setPanelFocus(front->getID()), 0);
    EXPECT_EQ(gui().getPanelFocus(), front->getID());
    driver->runFrames(1);
    EXPECT_EQ(driver->pixel(250, 200).g, 200);  // the overlap shows the front panel

    driver->click(120, 120);  // only the back panel is there
    EXPECT_EQ(gui().getPanelFocus(), back->getID());
    driver->runFrames(1);
    EXPECT_EQ(driver->pixel(250, 200).r, 200);

    // An unknown id and a hidden panel are refused with different codes. Once the back panel is
    // hidden the focus is with the front panel, and the refused call does not change that.
    EXPECT_EQ(gui().setPanelFocus(0x42000099), -1791);
    back->baseWidget().hide();
    EXPECT_EQ(gui().setPanelFocus(back->getID()), -2047);
    EXPECT_EQ(gui().getPanelFocus(), front->getID());
}

TEST_F(GuiTest, AModalFrontPanelKeepsInputFromEveryPanelBehindIt) {
    Panel* behind = makePanel("behind", 10, 10, 300, 200);
    WidgetButton* button = makeButton(behind, "b", 1, 10, 10, 100, 30);
    int actions = 0;
    button->setOnAction([&](Widget&) { ++actions; });
    Panel* modal = makePanel("modal", 400, 300, 200, 100);
    modal->setPanelType(PT_MODAL, 0);
    // The type was set after the panel was made, and the focus is taken on showing, so the panel
    // is hidden and shown again to go through that step as a modal one.
    modal->baseWidget().hide();
    modal->baseWidget().show();  // a modal panel takes the focus when shown
    EXPECT_EQ(gui().getPanelFocus(), modal->getID());

    driver->click(centreX(behind, button), centreY(behind, button));
    EXPECT_EQ(actions, 0);
    // The state shows that the button was not even hovered; counting actions alone would miss
    // that.
    EXPECT_EQ(button->getState(), WS_NORMAL);
    EXPECT_EQ(gui().getPanelFocus(), modal->getID());

    // The same click at the same point is repeated with just the type changed, so the modal type
    // is what held it back. Now it acts and also brings the panel behind to the front.
    modal->setPanelType(PT_MODELESS, 0);
    driver->click(centreX(behind, button), centreY(behind, button));
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(gui().getPanelFocus(), behind->getID());
}

TEST_F(GuiTest, AShortcutKeyPressesAndActsAndLeavesTheButtonNormal) {
    Panel* panel = makePanel("keys", 10, 10, 300, 200);
    WidgetButton* button = makeButton(panel, "k", 3, 10, 10, 100, 30);
    button->setKey(SDLK_RETURN);
    int actions = 0;
    button->setOnAction([&](Widget&) { ++actions; });
    driver->keyDown(SDLK_RETURN);
    driver->runFrames(1);
    // The key going down only presses the button; the action comes with the key going up. Unlike
    // after a mouse click, the button ends up normal and not hovered, as the pointer is not on it.
    EXPECT_EQ(button->getState(), WS_PRESSED);
    driver->keyUp(SDLK_RETURN);
    driver->runFrames(1);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(button->getState(), WS_NORMAL);

    // While a field holds the keyboard, text input is on and the key belongs to the text.
    Kestrova::WidgetTextEdit* field = panel->createTextEdit("name", 4);
    ASSERT_NE(field, nullptr);
    field->setSize(100, 30);
    field->setPosition(absolute(10), absolute(100));
    driver->click(centreX(panel, field), centreY(panel, field));
    ASSERT_TRUE(SDL_TextInputActive(driver->screen().getWindow()));
    driver->pressKey(SDLK_RETURN);
    // The count stays at 1 from the earlier shortcut, so Return did not reach the button this
    // time.
    EXPECT_EQ(actions, 1);
}

TEST_F(GuiTest, TheNeutralEventDropsAHeldKeyWhenAPanelInFrontTakesTheMouse) {
    Panel* back = makePanel("held", 10, 10, 300, 200);
    WidgetButton* button = makeButton(back, "k", 3, 10, 10, 100, 30);
    button->setKey(SDLK_SPACE);
    driver->keyDown(SDLK_SPACE);
    driver->runFrames(1);
    ASSERT_EQ(button->getState(), WS_PRESSED);
    // The cover spans 0 to 400 and 0 to 300, which takes in the whole panel holding the button.
    // Any point over the button is then over the cover first.
    Panel* cover = makePanel("cover", 0, 0, 400, 300);
    ASSERT_EQ(gui().setPanelFocus(cover->getID()), 0);
    // The key is still down here. The move goes to the cover, the button behind falls back to
    // normal, and the later key release finds no press to complete, so no action is queued.
    driver->moveMouse(150, 100);
    EXPECT_EQ(button->getState(), WS_NORMAL);
    driver->keyUp(SDLK_SPACE);
    driver->runFrames(1);
    EXPECT_TRUE(driver->kitEventsWithCode(kKitEventAction).empty());
}

TEST_F(GuiTest, AnEphemeralPanelHidesAfterItsTimeToLiveAndIsThenClosed) {
    Panel* panel = makePanel("note", 10, 10, 100, 50);
    const int id = panel->getID();
    panel->setPanelType(PT_EPHEMERAL, 200);
    // A request of 200 is raised to 1000, so a panel cannot be set to vanish that quickly.
    EXPECT_EQ(panel->getPanelTTL(), 1000);
    driver->runFrames(30);
    ASSERT_NE(gui().getPanel(id), nullptr);
    EXPECT_EQ(panel->baseWidget().status(), GS_SHOWN);
    // The panel is still shown after 30 frames and must be gone by 70. After this the check uses
    // the id, since `panel` may no longer be valid.
    driver->runFrames(40);
    EXPECT_EQ(gui().getPanel(id), nullptr);

    Panel* modeless = makePanel("modeless", 10, 10, 100, 50);
    modeless->setPanelType(PT_EPHEMERAL, 5000);
    // Going back to modeless also clears the time to live, so the 5000 set before cannot close the
    // panel later.
    modeless->setPanelType(PT_MODELESS, 0);
    EXPECT_EQ(modeless->getPanelTTL(), 0);
}

TEST_F(GuiTest, DraggingAPanelMovesItsChildren) {
    Panel* panel = makePanel("drag", 100, 100, 200, 100);
    WidgetButton* button = makeButton(panel, "b", 1, 150, 60, 40, 20);
    panel->baseWidget().setFeatures(WF_DRAGDROP, true);
    // The grab at (110, 110) is on the panel's bare area; the button starts at (250, 160), so the
    // press is not taken by it.
    driver->moveMouse(110, 110);
    driver->press(110, 110);
    driver->runFrames(1);
    // The pointer moves by (50, 30), which takes the panel from (100, 100) to (150, 130).
    SDL_WarpMouseInWindow(driver->screen().getWindow(), 160, 140);
    driver->runFrames(2);
    driver->release(160, 140);
    driver->runFrames(1);
    EXPECT_EQ(panel->baseWidget().getX(), 150);
    EXPECT_EQ(panel->baseWidget().getY(), 130);
    // The centre is worked out from the panel's new position, about (320, 200). The button's old
    // centre, (270, 170), is now outside it, so the click acts only if the child moved along.
    driver->click(centreX(panel, button), centreY(panel, button));
    EXPECT_EQ(driver->kitEventsWithCode(kKitEventAction).size(), 1u);
}

enum class Dragged { DEBUG_WINDOW, MODAL_BOX, WIDGET_WITH_DRAG, PANEL_WITH_DRAG };

const char* nameOf(Dragged dragged) {
    switch (dragged) {
        case Dragged::DEBUG_WINDOW: return "debug window";
        case Dragged::MODAL_BOX: return "modal box";
        case Dragged::WIDGET_WITH_DRAG: return "widget with the drag feature";
        case Dragged::PANEL_WITH_DRAG: return "panel with the drag feature";
    }
    return "?";
}

// Where the pointer grabs, from the dragged thing's corner, in the picture's pixels.
constexpr int GRAB_X = 6, GRAB_Y = 5;

// A drag in a logical presentation: every window pixel the pointer moves is a fraction of a
// picture pixel. Whatever drags (a debug window, a modal box, a widget or a panel with the drag
// feature), at every scale and however slowly the pointer moves, the thing stays under the
// point where it was grabbed.
TEST_F(GuiTest, ADraggedThingStaysUnderItsGrabAtEveryScale) {
    for (const Dragged dragged :
         {Dragged::DEBUG_WINDOW, Dragged::MODAL_BOX, Dragged::WIDGET_WITH_DRAG, Dragged::PANEL_WITH_DRAG})
        for (const DragScale& scale : kDragScales)
            for (const DragSpeed& speed : kDragSpeeds) {
                SCOPED_TRACE(std::string(nameOf(dragged)) + " at x" + scale.scale + ", " + speed.speed);
                Screen& screen = driver->screen();
                // Window and picture sizes are set before anything is created, so things are
                // placed in the logical size that the later sums assume.
                ASSERT_EQ(screen.setSize(scale.windowWidth, scale.windowHeight), 0);
                ASSERT_TRUE(screen.setLogicalPresentation(scale.logicalWidth, scale.logicalHeight,
                                                          SDL_LOGICAL_PRESENTATION_LETTERBOX));
                // This is window pixels per picture pixel. With a 1200 wide window and an 800 wide
                // picture it is 1.5, and a grab at picture x 46 is pressed at window x 69. One
                // factor serves both axes and no letterbox bar is added, so each table entry needs
                // a window with the same aspect ratio as its picture.
                const float factor = float(scale.windowWidth) / float(scale.logicalWidth);
                // The dragged thing's corner in the picture.
                std::function<SDL_Point()> corner;
                switch (dragged) {
                    case Dragged::DEBUG_WINDOW: {
                        DebugWindow* window = gui().getDebugWindow(gui().create("stats", GUIMgr::KIND_DEBUGWINDOW));
                        ASSERT_NE(window, nullptr);
                        window->baseWidget().setPosition(absolute(40), absolute(40));
                        window->baseWidget().show();
                        corner = [window] {
                            return SDL_Point{window->baseWidget().getX(), window->baseWidget().getY()};
                        };
                        break;
                    }
                    case Dragged::MODAL_BOX:
                        // The box does not exist yet; `messageBox` makes it later and blocks. It
                        // is therefore looked up by focus on every call, with (-1, -1) as the
                        // answer when no panel has the focus.
                        corner = [this] {
                            Panel* box = gui().getPanel(gui().getPanelFocus());
                            return box ? SDL_Point{box->baseWidget().getX(), box->baseWidget().getY()}
                                       : SDL_Point{-1, -1};
                        };
                        break;
                    case Dragged::WIDGET_WITH_DRAG: {
                        // The board fills the picture, which leaves the token room to be dragged.
                        Panel* board = makePanel("board", 0, 0, scale.logicalWidth, scale.logicalHeight);
                        ASSERT_NE(board, nullptr);
                        WidgetButton* token = makeButton(board, "token", 1, 40, 40, 40, 30);
                        ASSERT_NE(token, nullptr);
                        token->setFeatures(WF_DRAGDROP, true);
                        corner = [token] { return SDL_Point{token->getX(), token->getY()}; };
                        break;
                    }
                    case Dragged::PANEL_WITH_DRAG: {
                        Panel* panel = makePanel("inventory", 40, 40, 120, 80);
                        ASSERT_NE(panel, nullptr);
                        panel->baseWidget().setFeatures(WF_DRAGDROP, true);
                        corner = [panel] { return SDL_Point{panel->baseWidget().getX(), panel->baseWidget().getY()}; };
                        break;
                    }
                }
                SDL_Window* window = screen.getWindow();
                float grabX = 0, grabY = 0;
                int move = 0;
                bool behind = false;
                // After each motion: the grabbed point of the thing lies under the pointer, to
                // within the whole pixel a position is.
                const auto followed = [&] {
                    const SDL_Point at = corner();
                    // With a factor of 1.5, a grab at window x 69 and one motion of 1 pixel, the
                    // pointer is at 70 / 1.5 = 46.67. The grabbed point may then be at 46 or 47,
                    // but 45 or 48 is a failure.
                    const float pointerX = (grabX + float(move * speed.pixels)) / factor;
                    const float pointerY = (grabY + float(move * speed.pixels)) / factor;
                    if (std::abs(float(at.x + GRAB_X) - pointerX) < 1.0f &&
                        std::abs(float(at.y + GRAB_Y) - pointerY) < 1.0f)
                        return true;
                    ADD_FAILURE() << "after motion " << move << " the grab is at " << at.x + GRAB_X << ","
                                  << at.y + GRAB_Y << ", the pointer at " << pointerX << "," << pointerY;
                    // One slip ends the drag, so a combination reports its first failure and not
                    // one for every later motion.
                    behind = true;
                    return false;
                };
                const auto warpToMove = [&] {
                    // The target is always counted from the original grab, not from the last
                    // position, so rounding cannot build up. With `move` at 0 it is the grab point
                    // itself.
                    SDL_WarpMouseInWindow(window, grabX + float(move * speed.pixels),
                                          grabY + float(move * speed.pixels));
                };
                const auto grabAtCorner = [&] {
                    const SDL_Point start = corner();
                    grabX = float(start.x + GRAB_X) * factor;
                    grabY = float(start.y + GRAB_Y) * factor;
                };
                if (dragged != Dragged::MODAL_BOX) {
                    // A frame runs first so that the thing is laid out before its corner is read.
                    driver->runFrames(1);
                    grabAtCorner();
                    driver->moveMouse(grabX, grabY);
                    driver->press(grabX, grabY);
                    driver->runFrames(1);
                    // Each motion gets one frame to take effect before it is judged, so a drag
                    // that lags by a frame fails once the gap reaches a picture pixel.
                    for (move = 1; move <= speed.moves && !behind; ++move) {
                        warpToMove();
                        driver->runFrames(1);
                        followed();
                    }
                    driver->release(grabX, grabY);
                    driver->runFrames(1);
                } else {
                    // The box runs its own loop: the frames it draws grab it and move the pointer.
                    RunningClock running;
                    ASSERT_TRUE(Main::instance().timer().setRate(500, 500));
                    int phase = 0;
                    // The callback is a small state machine that takes one step per drawn frame:
                    // place the pointer, press, make the first motion, check and move on, then
                    // quit. It holds references to locals of this block, which stay alive because
                    // `messageBox` does not return until the loop ends.
                    screen.setRenderCallback([&](int) {
                        screen.clear(0, 0, 0, 255);
                        if (phase == 0) {
                            grabAtCorner();
                            warpToMove();
                        } else if (phase == 1) {
                            driver->press(grabX, grabY);
                        } else if (phase == 2) {
                            move = 1;
                            warpToMove();
                        } else if (phase == 3) {
                            // Each motion is judged one frame after it was made. With three
                            // motions the order is check 1, move 2, check 2, move 3, check 3,
                            // release; returning early keeps the phase at 3 until then. A failed
                            // check goes straight on to the release, so the loop still ends.
                            if (followed() && move < speed.moves) {
                                ++move;
                                warpToMove();
                                return 0;
                            }
                            driver->release(grabX, grabY);
                        } else if (phase == 4) {
                            // The quit event is what ends the box's loop; without it `messageBox`
                            // would wait for an answer. It makes the box return cancel, although
                            // OK is its one button.
                            SDL_Event quit{};
                            quit.type = SDL_EVENT_QUIT;
                            SDL_PushEvent(&quit);
                        }
                        ++phase;
                        return 0;
                    });
                    EXPECT_EQ(Main::instance().tool().messageBox("", "Paused", MB_BUTTON_OK, MB_TYPE_NONE),
                              MB_BUTTON_CANCEL);
                    EXPECT_EQ(move, speed.moves) << "the drag did not run to its end";
                }
                // Every combination starts from a fresh fixture, so no window, size or held button
                // carries over. It is torn down here while the locals used by the render callback
                // still exist, and set up again even after the last round because the test
                // framework calls `TearDown` once more at the end.
                TearDown();
                SetUp();
            }
}

}  // namespace

namespace {

TEST_F(GuiTest, ACloseAskedForByAConsoleCommandWaitsForTheNextPass) {
    const int id = makePanel("closed by command", 10, 10, 100, 50)->getID();
    Console* console = gui().getConsole(GUIMgr::DEFAULT_CONSOLE);
    // The handler passes on the result of `close`, so the 0 from `executeCmd` also means that the
    // close was accepted.
    ASSERT_EQ(console->addCmdHandler(
                  "closepanel", "Closes the test panel", [&](vector<string>*, Console*) { return gui().close(id); },
                  Console::CompletionFunction()),
              0);
    // The command runs between frames, outside any pass of the manager. The panel must still be
    // found right after it and be gone after the one frame that follows.
    EXPECT_EQ(console->executeCmd("closepanel"), 0);
    EXPECT_NE(gui().getPanel(id), nullptr);
    driver->runFrames(1);
    EXPECT_EQ(gui().getPanel(id), nullptr);
}

}  // namespace
