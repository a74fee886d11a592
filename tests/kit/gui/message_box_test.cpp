// Message boxes: their size and widgets as the text and buttons ask, timed boxes that go by
// themselves, and modal boxes answered by a shortcut key or ended by a quit.
#include <Kestrova/Console.h>
#include <Kestrova/Font.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boxes_the_game_shows.h"
#include "game_queue_checks.h"
#include "gui/console/console_pimpl.h"
#include "gui_fixture.h"
#include "running_clock.h"

using namespace Kestrova;

namespace {

class MessageBox : public GuiTest {
protected:
    static Main& kit() { return Main::instance(); }
    static Tool& tool() { return kit().tool(); }

    // A timed box, so the call returns and its panel can be read.
    Panel* timedBox(const std::string& title, const std::string& text, eMsgBoxButton buttons,
                    eMsgBoxType type = MB_TYPE_NONE) {
        EXPECT_EQ(tool().messageBox(title.c_str(), text.c_str(), buttons, type, 2000), MB_BUTTON_NONE);
        return gui().getPanel(gui().getPanelFocus());
    }
    static int lineHeight() {
        FontMgr& fonts = kit().fontMgr();
        return fonts.get(fonts.getBuiltin("Arial10Black"))->getHeight();
    }
    // Pushes a key press and release into the queue from inside the box's own loop.
    void pressDuringBox(SDL_Keycode key) {
        driver->screen().setRenderCallback([this, key, pushed = false](int) mutable {
            if (pushed) return 0;
            pushed = true;
            driver->keyDown(key);
            driver->keyUp(key);
            return 0;
        });
    }
    // Does the steps, one a frame, once a modal box stands in front and is drawn (the frames
    // before it are the game's); a box still up long after is ended by a quit, so that a box
    // nobody answers fails the test instead of hanging it.
    void whenABoxIsUp(std::vector<std::function<void()>> steps) {
        driver->screen().setRenderCallback([this, steps, frames = size_t{0}](int) mutable {
            Panel* front = gui().getPanel(gui().getPanelFocus());
            if (!front || front->getPanelType() != PT_MODAL) return 0;
            if (frames < steps.size()) steps[frames]();
            if (++frames == 2000) {
                SDL_Event quit{};
                quit.type = SDL_EVENT_QUIT;
                SDL_PushEvent(&quit);
            }
            return 0;
        });
    }
    void answerWhenUp(SDL_Keycode key) {
        whenABoxIsUp({[this, key] {
            driver->keyDown(key);
            driver->keyUp(key);
        }});
    }
};

TEST_F(MessageBox, TimedBoxWithNothingInItHasTheDefaultSizeAndGoesByItself) {
    Panel* box = timedBox("", "", MB_BUTTON_NONE);
    ASSERT_NE(box, nullptr);
    const int id = box->getID();
    EXPECT_EQ(box->baseWidget().getWidth(), 330);
    EXPECT_EQ(box->baseWidget().getHeight(), 160);
    EXPECT_EQ(box->getPanelType(), PT_EPHEMERAL);
    EXPECT_EQ(box->getWidgetByID(10), nullptr);  // no title
    EXPECT_EQ(box->getWidgetByID(11), nullptr);  // no icon
    driver->runFrames(2 * GuiDriver::FRAME_RATE);
    EXPECT_NE(gui().getPanel(id), nullptr);
    driver->runFrames(2 * GuiDriver::FRAME_RATE);
    EXPECT_EQ(gui().getPanel(id), nullptr);
}

TEST_F(MessageBox, SizeFollowsTheLinesOfText) {
    const int h = lineHeight();
    const auto heightFor = [h](int lines) { return lines * (h + 4) > 60 ? lines * (h + 4) + 100 : 160; };
    const struct {
        const char* text;
        int lines;
    } cases[] = {{"one", 1}, {"one\ntwo\nthree", 3}, {"one\ntwo\nthree\nfour", 4}, {"one\ntwo\n", 2}};
    for (const auto& c : cases) {
        Panel* box = timedBox("", c.text, MB_BUTTON_NONE);
        ASSERT_NE(box, nullptr) << c.text;
        EXPECT_EQ(box->baseWidget().getHeight(), heightFor(c.lines)) << c.text;
        for (int n = 0; n < 4; ++n) {
            WidgetLabel* line = box->getLabel(12 + n);
            EXPECT_EQ(line != nullptr, n < c.lines) << c.text << " line " << n;
            if (line == nullptr) continue;
            EXPECT_EQ(line->getName(), box->getName() + "/Msg" + std::to_string(n).c_str());
            EXPECT_EQ(line->getPositionX().anchor, Position::LEFT);
            EXPECT_EQ(line->getPositionX().value, 70);
            EXPECT_EQ(line->getPositionY().anchor, Position::TOP);
            EXPECT_EQ(line->getPositionY().value, 55 + n * (h + 4));
        }
    }
    // A long line widens the box to its width and 85 more.
    const std::string wide(30, 'W');
    FontMgr& fonts = kit().fontMgr();
    const int measured = fonts.get(fonts.getBuiltin("Arial10Black"))->getWidth(wide.c_str());
    ASSERT_GT(measured + 85, 330);
    ASSERT_LT(measured + 85, 800);  // the screen's width bounds a box
    EXPECT_EQ(timedBox("", wide, MB_BUTTON_NONE)->baseWidget().getWidth(), measured + 85);
}

TEST_F(MessageBox, TextBeyondTheScreenGoesOnBelowOrIsCutWithACountAndKeepsItsQuestion) {
    const int screenWidth = driver->screen().getWidth(), screenHeight = driver->screen().getHeight();
    const auto linesOf = [](Panel* box) {
        std::vector<std::string> lines;
        for (int id = 12; box && box->getLabel(id); ++id) {
            Kestrova::string line;
            box->getLabel(id)->getText(line);
            lines.push_back(line.c_str());
        }
        return lines;
    };
    // 65 lines: a heading, 62 names, an empty line and the question.
    std::string text = "These replace stored pictures:\n";
    for (int n = 1; n <= 62; ++n) text += "picture" + std::to_string(n) + ".png\n";
    Panel* tall = timedBox("Replace", text + "\nContinue?", MB_BUTTON_YES | MB_BUTTON_NO);
    ASSERT_NE(tall, nullptr);
    EXPECT_LE(tall->baseWidget().getHeight(), screenHeight);
    const std::vector<std::string> lines = linesOf(tall);
    ASSERT_GE(lines.size(), 4u);
    ASSERT_LT(lines.size(), 65u);
    const size_t head = lines.size() - 3;
    EXPECT_EQ(lines.front(), "These replace stored pictures:");
    EXPECT_EQ(lines[head - 1], "picture" + std::to_string(head - 1) + ".png");
    EXPECT_EQ(lines[head], "... and " + std::to_string(65 - head - 2) + " more lines");
    EXPECT_EQ(lines[head + 1], "");
    EXPECT_EQ(lines.back(), "Continue?");

    Panel* wide = timedBox("Replace", std::string(400, 'W') + "\nContinue?", MB_BUTTON_YES | MB_BUTTON_NO);
    ASSERT_NE(wide, nullptr);
    EXPECT_LE(wide->baseWidget().getWidth(), screenWidth);
    const std::vector<std::string> cut = linesOf(wide);
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0].substr(cut[0].size() - 3), "...");
    EXPECT_EQ(cut[1], "Continue?");

    // A sentence wider than the screen (a delete question naming who uses the item) goes on over
    // the lines below it, every word kept; the question after it stays whole on its own line.
    std::string users = "It is used by";
    for (int n = 1; n <= 8; ++n) users += " the map \"level_of_the_long_name_" + std::to_string(n) + ".tmx\",";
    users += " which will lose it.";
    Panel* sentence = timedBox("Delete", "Delete \"pic\"?\n" + users + "\nContinue?", MB_BUTTON_YES | MB_BUTTON_NO);
    ASSERT_NE(sentence, nullptr);
    EXPECT_LE(sentence->baseWidget().getWidth(), screenWidth);
    const std::vector<std::string> wrapped = linesOf(sentence);
    ASSERT_GT(wrapped.size(), 3u);
    EXPECT_EQ(wrapped.front(), "Delete \"pic\"?");
    EXPECT_EQ(wrapped.back(), "Continue?");
    std::string read;
    for (size_t n = 1; n + 1 < wrapped.size(); ++n) {
        EXPECT_LE(sentence->getLabel(int(12 + n))->getX() + sentence->getLabel(int(12 + n))->getWidth(),
                  sentence->baseWidget().getWidth())
            << wrapped[n];
        read += (n > 1 ? " " : "") + wrapped[n];
    }
    EXPECT_EQ(read, users);
}

TEST_F(MessageBox, ButtonsAreLaidFromTheRightInTheirOrderWithTitleAndIcon) {
    const struct {
        eMsgBoxButton buttons;
        std::vector<std::pair<int, float>> expected;  // button id and its offset from the right
    } cases[] = {
        {MB_BUTTON_YES | MB_BUTTON_NO, {{MB_BUTTON_YES, -15}, {MB_BUTTON_NO, -95}}},
        {MB_BUTTON_OK | MB_BUTTON_CANCEL | MB_BUTTON_YES | MB_BUTTON_NO,
         {{MB_BUTTON_OK, -15}, {MB_BUTTON_CANCEL, -95}, {MB_BUTTON_YES, -175}, {MB_BUTTON_NO, -255}}},
        {MB_BUTTON_CANCEL, {{MB_BUTTON_CANCEL, -15}}},
    };
    for (const auto& c : cases) {
        Panel* box = timedBox("Question", "Really?", c.buttons, MB_TYPE_QUESTION);
        ASSERT_NE(box, nullptr);
        for (const auto& [id, offset] : c.expected) {
            WidgetButton* button = box->getButton(id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_EQ(button->getPositionX().anchor, Position::RIGHT) << id;
            EXPECT_EQ(button->getPositionX().value, offset) << id;
            EXPECT_EQ(button->getPositionY().anchor, Position::BOTTOM) << id;
            EXPECT_EQ(button->getPositionY().value, -15) << id;
            EXPECT_EQ(button->getWidth(), 60);
            EXPECT_EQ(button->getHeight(), 21);
        }
        for (int id : {1, 2, 4, 8}) {
            if ((c.buttons & id) == 0) {
                EXPECT_EQ(box->getWidgetByID(id), nullptr) << id;
            }
        }
        WidgetLabel* title = box->getLabel(10);
        ASSERT_NE(title, nullptr);
        std::string titleText;
        {
            string text;
            title->getText(text);
            titleText = text.c_str();
        }
        EXPECT_EQ(titleText, "Question");
        EXPECT_EQ(title->getWidth(), 330);
        EXPECT_EQ(title->getHeight(), 25);
        WidgetImage* icon = box->getImage(11);
        ASSERT_NE(icon, nullptr);
        EXPECT_GT(icon->getBackgroundImage(0), 0);
    }
}

TEST_F(MessageBox, EveryBoxTakesTheNextPanelNameEvenAfterTheFirstIsClosed) {
    Panel* first = timedBox("", "", MB_BUTTON_NONE);
    ASSERT_NE(first, nullptr);
    const std::string firstName = first->getName().c_str();
    ASSERT_EQ(firstName.rfind("messageBox", 0), 0u);
    const int number = std::stoi(firstName.substr(10));
    EXPECT_EQ(gui().close(first->getID()), 0);
    Panel* second = timedBox("", "", MB_BUTTON_NONE);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second->getName().c_str()), "messageBox" + std::to_string(number + 1));
}

TEST_F(MessageBox, ModalBoxIsAnsweredByAButtonsShortcutKey) {
    RunningClock running;
    const int panelsBefore = gui().getCount();
    pressDuringBox(SDLK_N);
    EXPECT_EQ(tool().messageBox("Save?", "Save the level first?", MB_BUTTON_YES | MB_BUTTON_NO, MB_TYPE_QUESTION),
              MB_BUTTON_NO);
    EXPECT_EQ(gui().getCount(), panelsBefore);  // its panel is closed
}

TEST_F(MessageBox, QuitDuringAModalBoxCancelsItAndReachesTheApplication) {
    RunningClock running;
    driver->screen().setRenderCallback([pushed = false](int) mutable {
        if (!pushed) {
            pushed = true;
            SDL_Event quit{};
            quit.type = SDL_EVENT_QUIT;
            SDL_PushEvent(&quit);
        }
        return 0;
    });
    EXPECT_EQ(tool().messageBox("", "Waiting", MB_BUTTON_NONE, MB_TYPE_INFO), MB_BUTTON_CANCEL);
    SDL_Event event{};
    kit().update(&event);
    EXPECT_EQ(event.type, SDL_EVENT_QUIT);
}

TEST_F(MessageBox, ACallersPanelKeepsItsLookAndStaysOpen) {
    RunningClock running;
    Panel* own = makePanel("Own", 10, 10, 400, 200);
    ASSERT_NE(own, nullptr);
    pressDuringBox(SDLK_O);
    EXPECT_EQ(tool().messageBox("Note", "Done", MB_BUTTON_OK, MB_TYPE_NONE, 0, own->getID()), MB_BUTTON_OK);
    ASSERT_EQ(gui().getPanel(own->getID()), own);
    EXPECT_EQ(own->baseWidget().getWidth(), 400);
    WidgetLabel* title = own->getLabel(10);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title->getName().c_str()), "Own/Title" + std::to_string(own->getID()));
    EXPECT_EQ(title->getWidth(), 400);
}

// A game numbers its widgets from 1, as a box numbers its buttons. A press on a timed box, on
// each of its buttons (clicked or by its key) or on its face, takes the box away and puts
// nothing into the game's queue; the game's own button 1 still reaches it.
TEST_F(MessageBox, ATimedBoxsPressesAreItsOwnAndNeverReachTheGame) {
    Panel* hud = makePanel("hud", 0, 0, 800, 40);
    ASSERT_NE(hud, nullptr);
    for (const int id : {1, 2, 4, 8})
        ASSERT_NE(makeButton(hud, ("slot" + std::to_string(id)).c_str(), id, id * 60, 5, 50, 30), nullptr);
    enum class Press { CLICK, KEY, FACE };
    const struct {
        eMsgBoxButton buttons;
        Press press;
        SDL_Keycode key;
    } rows[] = {
        {MB_BUTTON_OK, Press::CLICK, 0},     {MB_BUTTON_OK, Press::KEY, SDLK_O},
        {MB_BUTTON_CANCEL, Press::CLICK, 0}, {MB_BUTTON_CANCEL, Press::KEY, SDLK_C},
        {MB_BUTTON_YES, Press::CLICK, 0},    {MB_BUTTON_YES, Press::KEY, SDLK_Y},
        {MB_BUTTON_NO, Press::CLICK, 0},     {MB_BUTTON_NO, Press::KEY, SDLK_N},
        {MB_BUTTON_OK | MB_BUTTON_CANCEL | MB_BUTTON_YES | MB_BUTTON_NO, Press::FACE, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("buttons " + std::to_string(row.buttons) + ", " +
                     (row.press == Press::CLICK ? "click" : row.press == Press::KEY ? "key" : "face"));
        Panel* box = showWaveNote(row.buttons);
        ASSERT_NE(box, nullptr);
        const int boxId = box->getID();
        driver->runFrames(GuiDriver::FRAME_RATE / 2);  // faded in
        driver->kitEvents.clear();
        // The game is handed the press and its release with the box still shown, so that it
        // can tell they fell on the box.
        const auto handedWithTheBoxShown = [&](float x, float y) {
            driver->moveMouse(x, y);
            for (const bool down : {true, false}) {
                if (down)
                    driver->press(x, y);
                else
                    driver->release(x, y);
                SDL_Event event{};
                const SDL_EventType type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
                for (int call = 0; call < 1000 && event.type != type; ++call) Main::instance().update(&event);
                ASSERT_EQ(event.type, type);
                Panel* shown = gui().getPanel(boxId);
                EXPECT_TRUE(shown && shown->baseWidget().status() == GS_SHOWN)
                    << "the game was handed the " << (down ? "press" : "release") << " with the box gone";
            }
        };
        switch (row.press) {
            case Press::CLICK: {
                Widget* button = box->getWidgetByID(row.buttons);
                ASSERT_NE(button, nullptr);
                handedWithTheBoxShown(centreX(box, button), centreY(box, button));
                break;
            }
            case Press::KEY: driver->pressKey(row.key); break;
            case Press::FACE:
                handedWithTheBoxShown(static_cast<float>(box->baseWidget().getX() + 20),
                                      static_cast<float>(box->baseWidget().getY() + 40));
                break;
        }
        driver->runFrames(1);
        EXPECT_EQ(gui().getPanel(boxId), nullptr) << "the box stayed";
        expectNoWidgetEvent(driver->kitEvents);
    }
    WidgetButton* first = hud->getButton(1);
    ASSERT_NE(first, nullptr);
    driver->kitEvents.clear();
    driver->click(centreX(hud, first), centreY(hud, first));
    const auto actions = driver->kitEventsWithCode(KEC_WIDGET_ACTION);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].widgetId, 1);
}

// A modal box runs the loop itself while the player may hold keys and buttons pressed before
// it came: the game was handed those presses, so it is handed their releases once the box is
// gone; what is pressed and released while the box is up is the box's alone.
TEST_F(MessageBox, AModalBoxHandsTheGameTheReleasesOfWhatItSawPressed) {
    constexpr float kX = 700, kY = 500;  // clear of the box
    driver->keyDown(SDLK_D);
    driver->press(kX, kY);
    driver->runFrames(1);
    driver->gameKeys.clear();
    driver->screen().setRenderCallback([this, pushed = false](int) mutable {
        if (pushed) return 0;
        pushed = true;
        driver->keyUp(SDLK_D);
        driver->release(kX, kY);
        driver->keyDown(SDLK_X);
        driver->keyUp(SDLK_X);
        driver->keyDown(SDLK_O);
        driver->keyUp(SDLK_O);
        return 0;
    });
    {
        RunningClock running;
        EXPECT_EQ(tool().messageBox("Saved", "Saved to slot 2", MB_BUTTON_OK, MB_TYPE_INFO), MB_BUTTON_OK);
    }
    EXPECT_TRUE(driver->gameKeys.empty()) << "the box handed out keys while it was up";
    std::vector<SDL_Event> handed;
    for (int call = 0; call < 1000; ++call) {
        SDL_Event event{};
        if (Main::instance().update(&event) != 1) break;
        if (event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_KEY_UP || event.type == SDL_EVENT_MOUSE_BUTTON_UP)
            handed.push_back(event);
    }
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].type, SDL_EVENT_KEY_UP);
    EXPECT_EQ(handed[0].key.key, SDLK_D);
    EXPECT_EQ(handed[1].type, SDL_EVENT_MOUSE_BUTTON_UP);
    EXPECT_EQ(handed[1].button.button, SDL_BUTTON_LEFT);
}

// A game's widgets are numbered from 1, as a box numbers its buttons, and a widget's callback
// runs after its kit event is queued: a Quit button numbered 4 asking "Quit the game?" from its
// callback. A box is answered only by what the player does to it while it is shown: nothing
// queued before it came (that button's own action, a button let go of as a slider is pressed),
// nor a key held since before it (typed into a field left by a click) however long it repeats.
// Whatever answers it, nothing is lost or doubled for the game or the widgets across it: the
// box's own buttons' actions never reach the game's queue (they read as its widgets 1, 2, 4 and
// 8), also when the box fills the game's own dialog panel, but the asking widget's own event
// does, after the box; the game gets every release with its press, the press of a slider after
// the box it asks (the GUI acted on it first) and no key a field took (nor its text);
// the slider lets go of the pointer with the release it met under the box; and a field's commit
// met as the box opened reaches the game.
TEST_F(MessageBox, ABoxAskedFromACallbackIsAnsweredOnlyByWhatThePlayerDoesToIt) {
    Panel* game = makePanel("game", 0, 0, 800, 120);
    ASSERT_NE(game, nullptr);
    for (const int id : {1, 2, 4, 8})
        ASSERT_NE(makeButton(game, ("b" + std::to_string(id)).c_str(), id, 10 + (id == 8 ? 3 : id / 2) * 90, 10, 80, 30),
                  nullptr);
    game->getButton(4)->setKey(SDLK_D);
    WidgetSlider* volume = game->createSlider("volume", 16, SA_HORIZONTAL);
    WidgetTextEdit* name = game->createTextEdit("name", 32);
    ASSERT_TRUE(volume && name);
    volume->setSize(300, 30);
    volume->setPosition(absolute(400), absolute(10));
    volume->setRange(0, 100);
    name->setSize(300, 30);
    name->setPosition(absolute(10), absolute(60));
    name->setMultiline(false);
    // The game's own dialog, which a box fills with its text and answers by the dialog's OK and
    // Cancel, as a colour picker does.
    Panel* dialog = makePanel("dialog", 250, 200, 300, 150);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(makeButton(dialog, "ok", MB_BUTTON_OK, 60, 100, 80, 30), nullptr);
    ASSERT_NE(makeButton(dialog, "cancel", MB_BUTTON_CANCEL, 160, 100, 80, 30), nullptr);
    dialog->setPanelType(PT_MODAL, 0);
    dialog->baseWidget().hide();

    // The game's console command "quit" asks the box, typed into the console shown over the
    // middle of the screen, where the box stands.
    Console* console = gui().getConsole(GUIMgr::DEFAULT_CONSOLE);
    ASSERT_NE(console, nullptr);
    ASSERT_EQ(console->attachTo(driver->screen().getID()), 0);
    std::function<void()> consoleAsks;
    ASSERT_EQ(console->addCmdHandler(
                  "quit", "Quit the game",
                  [&consoleAsks](vector<string>*, Console*) {
                      consoleAsks();
                      return 0;
                  },
                  nullptr),
              0);

    enum class Asker { BUTTON, SLIDER, FIELD_LEFT, FIELD_RETURN, CONSOLE };
    const struct {
        const char* what;
        Asker asker;
        int id;
        eMsgBoxButton buttons;  // MB_BUTTON_NONE: the game's dialog
        SDL_Keycode answerKey;  // 0: a click on the answer
        eMsgBoxButton answer;
    } rows[] = {
        {"button 1", Asker::BUTTON, 1, MB_BUTTON_OK | MB_BUTTON_CANCEL, SDLK_C, MB_BUTTON_CANCEL},
        {"button 2", Asker::BUTTON, 2, MB_BUTTON_OK | MB_BUTTON_CANCEL, SDLK_O, MB_BUTTON_OK},
        {"button 4", Asker::BUTTON, 4, MB_BUTTON_YES | MB_BUTTON_NO, SDLK_N, MB_BUTTON_NO},
        {"button 8", Asker::BUTTON, 8, MB_BUTTON_YES | MB_BUTTON_NO, SDLK_Y, MB_BUTTON_YES},
        {"button 8, the box clicked", Asker::BUTTON, 8, MB_BUTTON_YES | MB_BUTTON_NO, 0, MB_BUTTON_NO},
        {"slider pressed as D lets go of button 4", Asker::SLIDER, 16, MB_BUTTON_YES | MB_BUTTON_NO, SDLK_N,
         MB_BUTTON_NO},
        {"slider pressed, the box clicked", Asker::SLIDER, 16, MB_BUTTON_OK | MB_BUTTON_CANCEL, 0, MB_BUTTON_CANCEL},
        {"field left by a click with Y held", Asker::FIELD_LEFT, 32, MB_BUTTON_YES | MB_BUTTON_NO, SDLK_N,
         MB_BUTTON_NO},
        {"field committed by Return", Asker::FIELD_RETURN, 32, MB_BUTTON_YES | MB_BUTTON_NO, SDLK_N, MB_BUTTON_NO},
        {"field left by a click on button 2, which asks the game's dialog, Cancel clicked", Asker::FIELD_LEFT, 2,
         MB_BUTTON_NONE, 0, MB_BUTTON_CANCEL},
        {"a console command, the pointer over the console", Asker::CONSOLE, 0, MB_BUTTON_YES | MB_BUTTON_NO, SDLK_N,
         MB_BUTTON_NO},
        {"a console command, the box clicked over the console", Asker::CONSOLE, 0, MB_BUTTON_YES | MB_BUTTON_NO, 0,
         MB_BUTTON_YES},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<eMsgBoxButton> answers;
        bool pressBeforeBox = false;
        SDL_Color boxSeen{};
        const auto ask = [&](int asker) {
            return [&, asker](Widget&) {
                if (asker != row.id || !answers.empty()) return;
                if (row.buttons == MB_BUTTON_NONE)
                    answers.push_back(tool().messageBox("Colour", "", MB_BUTTON_NONE, MB_TYPE_NONE, 0, dialog->getID()));
                else
                    answers.push_back(tool().messageBox("Quit", "Quit the game?", row.buttons, MB_TYPE_QUESTION));
            };
        };
        for (const int id : {1, 2, 4, 8}) game->getButton(id)->setOnAction(ask(id));
        consoleAsks = [&] {
            if (row.asker == Asker::CONSOLE && answers.empty())
                answers.push_back(tool().messageBox("Quit", "Quit the game?", row.buttons, MB_TYPE_QUESTION));
        };
        volume->setOnValueChanged(ask(16));
        name->setOnValueCommitted(ask(32));
        ASSERT_EQ(volume->setValue(0), 0);
        ASSERT_TRUE(name->setText(""));
        driver->gameKeys.clear();
        driver->gameButtons.clear();
        driver->gameTexts.clear();
        driver->kitEvents.clear();
        // The answer, once the box is drawn: its key, or a click on its button.
        std::vector<std::function<void()>> answering;
        if (row.answerKey != 0) {
            answering.push_back([this, &row] {
                driver->keyDown(row.answerKey);
                driver->keyUp(row.answerKey);
            });
        } else {
            auto at = std::make_shared<SDL_FPoint>();
            answering.push_back([this, &row, at] {
                Panel* box = gui().getPanel(gui().getPanelFocus());
                Widget* button = box->getWidgetByID(row.answer);
                ASSERT_NE(button, nullptr);
                *at = SDL_FPoint{centreX(box, button), centreY(box, button)};
                SDL_WarpMouseInWindow(driver->screen().getWindow(), at->x, at->y);
            });
            answering.push_back([] {});
            answering.push_back([this, at] { driver->press(at->x, at->y); });
            answering.push_back([] {});
            answering.push_back([this, at] { driver->release(at->x, at->y); });
        }
        {
            RunningClock running;
            switch (row.asker) {
                case Asker::BUTTON: {
                    whenABoxIsUp(answering);
                    Widget* button = game->getWidgetByID(row.id);
                    driver->click(centreX(game, button), centreY(game, button));
                    break;
                }
                case Asker::SLIDER:
                    answering.insert(answering.begin(), [this, &pressBeforeBox] {
                        for (const SDL_MouseButtonEvent& button : driver->gameButtons)
                            pressBeforeBox = pressBeforeBox || button.type == SDL_EVENT_MOUSE_BUTTON_DOWN;
                    });
                    // The player lets go of the slider while the box is up, to answer it.
                    answering.insert(answering.begin() + 1, [this] { driver->release(690, 25); });
                    whenABoxIsUp(answering);
                    driver->moveMouse(690, 25);
                    driver->keyDown(SDLK_D);
                    driver->runFrames(1);
                    driver->keyUp(SDLK_D);
                    driver->press(690, 25);
                    driver->runFrames(1);
                    break;
                case Asker::FIELD_LEFT: {
                    driver->click(100, 75);
                    typeKeys("And");
                    driver->keyDown(SDLK_Y);
                    driver->typeText("y");
                    driver->runFrames(1);
                    // The answer in a later pass of the box's loop than the held key's release.
                    answering.insert(answering.begin(), [this] {
                        for (int repeat = 0; repeat < 3; ++repeat) {
                            driver->keyDown(SDLK_Y, SDL_KMOD_NONE, true);
                            driver->typeText("y");
                        }
                        driver->keyUp(SDLK_Y);
                    });
                    whenABoxIsUp(answering);
                    Widget* button = row.id == 32 ? nullptr : game->getWidgetByID(row.id);
                    if (button)
                        driver->click(centreX(game, button), centreY(game, button));
                    else
                        driver->click(600, 100);
                    break;
                }
                case Asker::FIELD_RETURN:
                    driver->click(100, 75);
                    typeKeys("Zed");
                    whenABoxIsUp(answering);
                    // Both queued before the field takes the press: the box meets the release.
                    driver->keyDown(SDLK_RETURN);
                    driver->keyUp(SDLK_RETURN);
                    driver->runFrames(1);
                    break;
                case Asker::CONSOLE:
                    console->baseWidget().show();
                    driver->moveMouse(400, 300);
                    driver->runFrames(1);
                    // What the frame drawn with the box up shows on its face, over the console.
                    answering.insert(answering.begin(), [] {});
                    answering.insert(answering.begin() + 1, [this, &boxSeen] {
                        Panel* box = gui().getPanel(gui().getPanelFocus());
                        if (!box) return;
                        const Widget& face = box->baseWidget();
                        boxSeen = driver->pixel(face.getX() + 40, face.getY() + face.getHeight() - 10);
                    });
                    whenABoxIsUp(answering);
                    typeKeys("quit");
                    driver->keyDown(SDLK_RETURN);
                    driver->keyUp(SDLK_RETURN);
                    driver->runFrames(1);
                    break;
            }
        }
        driver->catchUpWithRunningClock();
        driver->runFrames(1);
        driver->screen().setRenderCallback(nullptr);
        ASSERT_EQ(answers.size(), 1u) << "no box was asked";
        EXPECT_EQ(answers[0], row.answer);

        // The asker's own kit event, queued just before its callback asked the box, reaches the
        // game after the box; the box's buttons' actions never do.
        const bool buttonAsks = row.id == 1 || row.id == 2 || row.id == 4 || row.id == 8;
        std::vector<int> actions;
        for (const GuiDriver::KitEvent& event : driver->kitEventsWithCode(KEC_WIDGET_ACTION))
            actions.push_back(event.widgetId);
        if (buttonAsks)
            EXPECT_EQ(actions, std::vector<int>{row.id}) << "the game did not get the asking button's action alone";
        else
            for (const int widgetId : actions)
                EXPECT_NE(widgetId, static_cast<int>(row.answer)) << "the box's answer reached the game";
        if (row.asker == Asker::SLIDER) {
            EXPECT_FALSE(driver->kitEventsWithCode(KEC_WIDGET_SLIDER).empty()) << "the game lost the slider's move";
        }
        if (row.asker == Asker::FIELD_LEFT) {
            EXPECT_EQ(driver->kitEventsWithCode(KEC_WIDGET_EDIT).size(), 1u) << "the field's commit";
        }
        expectWholeKeyPairs(driver->gameKeys);
        expectWholeButtonPairs(driver->gameButtons);
        EXPECT_EQ(driver->gameTexts, std::vector<std::string>{}) << "the game got the field's text";
        if (row.asker == Asker::CONSOLE) {
            // The box stood over the console, which is as it was once the box is gone.
            EXPECT_TRUE(boxSeen.r == 240 && boxSeen.g == 240 && boxSeen.b == 240)
                << "the box was drawn under the console: " << int(boxSeen.r) << "," << int(boxSeen.g) << ","
                << int(boxSeen.b);
            EXPECT_EQ(console->baseWidget().status(), GS_SHOWN);
            EXPECT_EQ(std::string(partOf<Console::PIMPL>(*console).inputLine.c_str()), ">")
                << "the box's answer was typed into the console";
            console->baseWidget().hide();
            driver->runFrames(1);
        }
        if (row.asker == Asker::SLIDER) {
            // The GUI acts on a press before the game is handed it: the game gets the press whose
            // widget asked the box after the box, and judges it by its own coordinates.
            EXPECT_FALSE(pressBeforeBox) << "the game got the slider's press before the GUI acted on it";
            const int held = volume->getValue();
            driver->moveMouse(520, 25);
            EXPECT_EQ(volume->getValue(), held) << "the slider follows the pointer after the box";
        }
    }
}

// The GUI acts on a press before the game is handed it, so what the game shows from its own
// press handler (a box asking "Build a tower here?", a timed note, a context menu) under the
// pointer comes after that press: neither the press nor its release, met while it is shown,
// answers it, takes it away or makes its button act.
TEST_F(MessageBox, WhatTheGameShowsFromItsOwnPressIsNotAnsweredByThatPress) {
    using Shown = ShownFromThePress::Shown;
    constexpr float kX = ShownFromThePress::X, kY = ShownFromThePress::Y;
    ShownFromThePress game;
    ASSERT_TRUE(game.made());
    driver->runFrames(1);  // a menu the game showed before
    game.hideMenu();

    for (const auto& row : ShownFromThePress::ROWS) {
        SCOPED_TRACE(row.what);
        driver->moveMouse(kX, kY);
        driver->kitEvents.clear();
        // The player answers a box by Cancel, clicked.
        Panel* dialog = game.dialog;
        const float cancelX = centreX(dialog, dialog->getButton(MB_BUTTON_CANCEL));
        const float cancelY = centreY(dialog, dialog->getButton(MB_BUTTON_CANCEL));
        // The press's release comes once what the press showed is drawn.
        whenABoxIsUp({[] {}, [this] { driver->release(kX, kY); }, [] {},
                      [this, cancelX, cancelY] { driver->press(cancelX, cancelY); }, [] {},
                      [this, cancelX, cancelY] { driver->release(cancelX, cancelY); }});
        driver->press(kX, kY);
        bool pressHandled = false;
        {
            RunningClock running;
            for (int call = 0; call < 1000 && !pressHandled; ++call) {
                SDL_Event event{};
                kit().update(&event);
                if (event.type != SDL_EVENT_MOUSE_BUTTON_DOWN) continue;
                pressHandled = true;
                game.show(row.shown);
            }
        }
        ASSERT_TRUE(pressHandled);
        driver->catchUpWithRunningClock();
        if (row.shown != Shown::BOX) {
            driver->runFrames(2);
            driver->release(kX, kY);
        }
        driver->runFrames(3);
        driver->screen().setRenderCallback(nullptr);
        ASSERT_NO_FATAL_FAILURE(game.expectNotTakenByThePress(row.shown, driver->kitEvents));
        driver->runFrames(1);
    }
}

// A game walks while a key is held: a key held into a modal box past the key repeat delay hands
// the game its release once the box is gone whether it was let go of before the box's answer or
// after it (its repeats in the box are no new press), and a key pressed while the box was up is
// the box's up to its release, repeats included, also after the box. A pointer button is
// followed the same way: the game aims while one is held, and a button it never saw pressed
// must not end a pair for it.
TEST_F(MessageBox, AKeyHeldIntoABoxPastItsRepeatsEndsItsPairWithTheGame) {
    // A key by its keycode, or a pointer button (SDL_BUTTON_*) by its number.
    struct Input {
        SDL_EventType type;
        SDL_Keycode which;
        bool repeat;
    };
    constexpr SDL_EventType down = SDL_EVENT_MOUSE_BUTTON_DOWN, up = SDL_EVENT_MOUSE_BUTTON_UP;
    const struct {
        const char* what;
        std::vector<Input> heldBefore, inTheBox, afterIt;
        // The game's keys, then its pointer buttons.
        std::vector<Input> handedAfter;
    } rows[] = {
        {"W and D held into the box and repeating there, D let go of before its answer, W after it",
         {{SDL_EVENT_KEY_DOWN, SDLK_W, false}, {SDL_EVENT_KEY_DOWN, SDLK_D, false}},
         {{SDL_EVENT_KEY_DOWN, SDLK_D, true}, {SDL_EVENT_KEY_DOWN, SDLK_D, true}, {SDL_EVENT_KEY_UP, SDLK_D, false},
          {SDL_EVENT_KEY_DOWN, SDLK_W, true}},
         {{SDL_EVENT_KEY_DOWN, SDLK_W, true}, {SDL_EVENT_KEY_UP, SDLK_W, false}},
         {{SDL_EVENT_KEY_UP, SDLK_D, false}, {SDL_EVENT_KEY_DOWN, SDLK_W, true}, {SDL_EVENT_KEY_UP, SDLK_W, false}}},
        {"E pressed in the box and repeating there, let go of after its answer",
         {},
         {{SDL_EVENT_KEY_DOWN, SDLK_E, false}, {SDL_EVENT_KEY_DOWN, SDLK_E, true}, {SDL_EVENT_KEY_DOWN, SDLK_E, true}},
         {{SDL_EVENT_KEY_DOWN, SDLK_E, true}, {SDL_EVENT_KEY_UP, SDLK_E, false}},
         {}},
        {"left button held into the box and let go of in it, middle held into it and let go of after its answer, "
         "right pressed in the box and let go of after it",
         {{down, SDL_BUTTON_LEFT, false}, {down, SDL_BUTTON_MIDDLE, false}},
         {{down, SDL_BUTTON_RIGHT, false}, {up, SDL_BUTTON_LEFT, false}},
         {{up, SDL_BUTTON_MIDDLE, false}, {up, SDL_BUTTON_RIGHT, false}},
         {{up, SDL_BUTTON_LEFT, false}, {up, SDL_BUTTON_MIDDLE, false}}},
        {"right button pressed in the box, let go of after its answer and pressed again",
         {},
         {{down, SDL_BUTTON_RIGHT, false}},
         {{up, SDL_BUTTON_RIGHT, false}, {down, SDL_BUTTON_RIGHT, false}, {up, SDL_BUTTON_RIGHT, false}},
         {{down, SDL_BUTTON_RIGHT, false}, {up, SDL_BUTTON_RIGHT, false}}},
    };
    // Off the box, which stands in the middle of the screen.
    const auto push = [this](const Input& input) {
        if (input.type == SDL_EVENT_KEY_DOWN)
            driver->keyDown(input.which, SDL_KMOD_NONE, input.repeat);
        else if (input.type == SDL_EVENT_KEY_UP)
            driver->keyUp(input.which);
        else if (input.type == down)
            driver->press(5, 5, static_cast<Uint8>(input.which));
        else
            driver->release(5, 5, static_cast<Uint8>(input.which));
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const Input& input : row.heldBefore) push(input);
        driver->runFrames(1);
        whenABoxIsUp({[&] {
            for (const Input& input : row.inTheBox) push(input);
            driver->keyDown(SDLK_O);
            driver->keyUp(SDLK_O);
        }});
        {
            RunningClock running;
            EXPECT_EQ(tool().messageBox("Shop", "Buy a shield?", MB_BUTTON_OK, MB_TYPE_QUESTION), MB_BUTTON_OK);
        }
        driver->screen().setRenderCallback(nullptr);
        driver->catchUpWithRunningClock();
        driver->gameKeys.clear();
        driver->gameButtons.clear();
        // The game steers by the keys' state as by their events: a key held into the box and
        // still held is down, one pressed in the box is the box's and reads up.
        const auto releasedInTheBox = [&row](SDL_Keycode key) {
            for (const Input& input : row.inTheBox)
                if (input.type == SDL_EVENT_KEY_UP && input.which == key) return true;
            return false;
        };
        for (const Input& input : row.heldBefore)
            if (input.type == SDL_EVENT_KEY_DOWN && !releasedInTheBox(input.which)) {
                EXPECT_TRUE(Main::instance().getKeyState(input.which)) << SDL_GetKeyName(input.which) << " held";
            }
        for (const Input& input : row.inTheBox)
            if (input.type == SDL_EVENT_KEY_DOWN && !input.repeat) {
                EXPECT_FALSE(Main::instance().getKeyState(input.which)) << SDL_GetKeyName(input.which) << " the box's";
            }
        for (const Input& input : row.afterIt) push(input);
        driver->runFrames(2);
        std::vector<std::string> handed, expected;
        const auto said = [](SDL_EventType type, SDL_Keycode which, bool repeat) {
            if (type == down || type == up)
                return std::string(type == up ? "release button " : "press button ") + std::to_string(which);
            return std::string(type == SDL_EVENT_KEY_UP ? "release " : repeat ? "repeat " : "press ") +
                   SDL_GetKeyName(which);
        };
        for (const SDL_KeyboardEvent& key : driver->gameKeys)
            handed.push_back(said(static_cast<SDL_EventType>(key.type), key.key, key.repeat));
        for (const SDL_MouseButtonEvent& button : driver->gameButtons)
            handed.push_back(said(static_cast<SDL_EventType>(button.type), button.button, false));
        for (const Input& input : row.handedAfter) expected.push_back(said(input.type, input.which, input.repeat));
        EXPECT_EQ(handed, expected);
    }
}

TEST_F(MessageBox, UnknownPanelIsAWarningAndNoBox) {
    EXPECT_EQ(tool().messageBox("", "x", MB_BUTTON_OK, MB_TYPE_NONE, 0, 0x42FFFFFF), MB_BUTTON_NONE);
    EXPECT_NE(logText().find("[Tool Module] Warning: messageBox failed to get/create panel."), std::string::npos);
}

}  // namespace

// A timed note stays above every panel, a modal dialog brought to the front after it
// among them (a field of the dialog that refuses a number shows its note while the click that
// left it brings the dialog forward).
TEST_F(MessageBox, ATimedNoteIsDrawnAboveADialogBroughtForwardAfterIt) {
    const int dialogId = gui().create("dialog", GUIMgr::KIND_PANEL);
    Panel* dialog = gui().getPanel(dialogId);
    ASSERT_NE(dialog, nullptr);
    Widget& base = dialog->baseWidget();
    base.setSize(600, 400);
    base.setBackgroundColor(10, 120, 200, -1);
    base.setPosition(Position{0.0f, Position::CENTER}, Position{0.0f, Position::CENTER});
    dialog->setPanelType(PT_MODAL, 0);
    base.show();
    driver->runFrames(1);
    Panel* note = timedBox("", "finer than the step", MB_BUTTON_NONE);
    ASSERT_NE(note, nullptr);
    ASSERT_EQ(gui().setPanelFocus(dialogId), 0);
    // Past the note's fading in, well within its life.
    driver->runFrames(GuiDriver::FRAME_RATE / 2);
    ASSERT_EQ(gui().getPanelFocus(), dialogId);
    const int x = note->baseWidget().getX() + 20, y = note->baseWidget().getY() + note->baseWidget().getHeight() - 10;
    const SDL_Color shown = driver->pixel(x, y);
    EXPECT_EQ(shown.r, 240);
    EXPECT_EQ(shown.g, 240);
    EXPECT_EQ(shown.b, 240);
    gui().close(dialogId);
}
