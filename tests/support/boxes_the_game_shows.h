#pragma once
// The boxes, notes and menus a game shows in the GUI tests, the same whether the test pushes
// its input into SDL's queue or sends it through a real X server: what shows them and what each
// must be afterwards.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <gtest/gtest.h>

#include <vector>

#include "game_queue_checks.h"

// A timed note "Wave 3 incoming" with those buttons, in front for a minute; its panel, null
// (with a failure) when none came.
inline Kestrova::Panel* showWaveNote(Kestrova::eMsgBoxButton buttons) {
    Kestrova::Main& kit = Kestrova::Main::instance();
    EXPECT_EQ(kit.tool().messageBox("Wave 3", "Wave 3 incoming", buttons, Kestrova::MB_TYPE_INFO, 60000),
              Kestrova::MB_BUTTON_NONE);
    Kestrova::Panel* note = kit.guiMgr().getPanel(kit.guiMgr().getPanelFocus());
    EXPECT_NE(note, nullptr);
    if (!note) return nullptr;
    EXPECT_EQ(note->getPanelType(), Kestrova::PT_EPHEMERAL);
    return note->getPanelType() == Kestrova::PT_EPHEMERAL ? note : nullptr;
}

// What the game shows under the pointer from its own press handler, the press at (X, Y): a box
// asking "Build a tower here?" that fills the game's modal dialog, OK at the point and Cancel
// at (500, 315); a timed note; or the game's context menu, its button "demolish" (30) at the
// point. The GUI acts on a press before the game is handed it, so neither that press nor its
// release answers what it showed, takes it away or makes its button act.
class ShownFromThePress {
public:
    enum class Shown { BOX, TIMED_BOX, MENU };
    struct Row {
        const char* what;
        Shown shown;
    };
    static constexpr Row ROWS[] = {
        {"a box, its OK under the pointer", Shown::BOX},
        {"a timed note under the pointer", Shown::TIMED_BOX},
        {"a context menu, its button under the pointer", Shown::MENU},
    };
    static constexpr int X = 400, Y = 310;

    // Makes the hidden dialog and the shown menu on the default screen; once the caller has
    // drawn a frame with the menu (one the game showed before), `hideMenu` hides it.
    ShownFromThePress() {
        Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
        dialog = gui.getPanel(gui.create("dialog", Kestrova::GUIMgr::KIND_PANEL));
        menu = gui.getPanel(gui.create("menu", Kestrova::GUIMgr::KIND_PANEL));
        Kestrova::WidgetButton* ok = dialog ? dialog->createButton("ok", Kestrova::MB_BUTTON_OK) : nullptr;
        Kestrova::WidgetButton* cancel = dialog ? dialog->createButton("cancel", Kestrova::MB_BUTTON_CANCEL) : nullptr;
        demolish = menu ? menu->createButton("demolish", 30) : nullptr;
        EXPECT_TRUE(ok && cancel && demolish);
        if (!ok || !cancel || !demolish) return;
        place(dialog->baseWidget(), 300, 200, 300, 150);
        place(*ok, 60, 100, 80, 30);
        place(*cancel, 160, 100, 80, 30);
        dialog->baseWidget().show();
        dialog->setPanelType(Kestrova::PT_MODAL, 0);
        dialog->baseWidget().hide();
        place(menu->baseWidget(), X - 20, Y - 20, 120, 70);
        place(*demolish, 10, 10, 100, 25);
        menu->baseWidget().show();
        demolish->setOnAction([this](Kestrova::Widget&) { ++demolished; });
        ready = true;
    }
    bool made() const { return ready; }
    void hideMenu() { menu->baseWidget().hide(); }

    // The game's press handler, for the row `shown`.
    void show(Shown shown) {
        Kestrova::Main& kit = Kestrova::Main::instance();
        switch (shown) {
            case Shown::BOX:
                answers.push_back(kit.tool().messageBox("Tower", "Build a tower here?", Kestrova::MB_BUTTON_NONE,
                                                        Kestrova::MB_TYPE_NONE, 0, dialog->getID()));
                break;
            case Shown::TIMED_BOX:
                kit.tool().messageBox("", "Locked! Needs 3 gold", Kestrova::MB_BUTTON_NONE, Kestrova::MB_TYPE_INFO,
                                      60000);
                noteId = kit.guiMgr().getPanelFocus();
                break;
            case Shown::MENU:
                menu->baseWidget().show();
                kit.guiMgr().setPanelFocus(menu->getID());
                break;
        }
    }

    // Once the press and its release were met and the player clicked the box's Cancel: the
    // box took Cancel alone, the note stands shown under the pointer, the menu's button never
    // acted and the game received no widget's event (`gameEvents`, since the press). Takes the
    // note and the menu away for the next row.
    void expectNotTakenByThePress(Shown shown, const std::vector<GuiDriver::KitEvent>& gameEvents) {
        Kestrova::GUIMgr& gui = Kestrova::Main::instance().guiMgr();
        switch (shown) {
            case Shown::BOX:
                ASSERT_EQ(answers.size(), 1u);
                EXPECT_EQ(answers[0], Kestrova::MB_BUTTON_CANCEL) << "the press that asked the box answered it";
                break;
            case Shown::TIMED_BOX: {
                Kestrova::Panel* note = gui.getPanel(noteId);
                if (!note) {
                    ADD_FAILURE() << "the press that showed the note took it away";
                    break;
                }
                const Kestrova::Widget& face = note->baseWidget();
                EXPECT_TRUE(X >= face.getX() && X < face.getX() + face.getWidth() && Y >= face.getY() &&
                            Y < face.getY() + face.getHeight())
                    << "the note is not under the pointer";
                EXPECT_EQ(face.status(), Kestrova::GS_SHOWN);
                gui.close(noteId);
                break;
            }
            case Shown::MENU:
                EXPECT_EQ(demolished, 0) << "the menu's button acted unasked";
                expectNoWidgetEvent(gameEvents);
                hideMenu();
                break;
        }
        answers.clear();
        noteId = 0;
        demolished = 0;
    }

    Kestrova::Panel* dialog = nullptr;
    Kestrova::Panel* menu = nullptr;

private:
    static void place(Kestrova::Widget& widget, int x, int y, int width, int height) {
        widget.setSize(width, height);
        widget.setPosition(Kestrova::Position{static_cast<float>(x), Kestrova::Position::ABSOLUTE},
                           Kestrova::Position{static_cast<float>(y), Kestrova::Position::ABSOLUTE});
    }

    Kestrova::WidgetButton* demolish = nullptr;
    bool ready = false;
    std::vector<Kestrova::eMsgBoxButton> answers;
    int noteId = 0;
    int demolished = 0;
};
