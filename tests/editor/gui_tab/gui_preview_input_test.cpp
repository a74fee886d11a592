// What a user does to the live panel in the GUI tab's preview, then Save: a value the panel stores
// (a slider's, a number field's, a check) shows in the rows and marks the panel changed, and put
// back as stored (in the preview or its row) it is no change; a drag is refused; a list's pick
// and a field's text are not stored. The kit reads back what the rows show, after the first save
// and after a later one, for a panel stored in this run or an earlier one.
#include <Kestrova/WidgetSlider.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "editors/gui_position_modes.h"
#include "gui_tab_fixture.h"

using namespace Kestrova;
using namespace GuiTabIds;

namespace {

const char* const ANCHOR_LETTERS[] = {"", "abs", "l", "c", "r"};

std::string placeText(float offset, int entry) {
    return std::to_string(static_cast<int>(offset)) + ANCHOR_LETTERS[entry >= 1 && entry <= 4 ? entry : 1];
}

class GuiPreviewInput : public GuiTabTest {
protected:
    // The editor ends and starts again on the same archive, with the GUI tab shown.
    void startTheEditorAgain() {
        deleteInEditorModule(app);
        deleteInEditorModule(resources);
        ASSERT_EQ(kit().archiveMgr().close(status->archiveId), 0);
        char program[] = "EditorZov";
        char* argv[] = {program};
        status = std::make_unique<GlobalStatus>(1, argv);
        resources = newInEditorModule<ResourceManager>();
        ASSERT_EQ(resources->init(), 0);
        app = newInEditorModule<EditorApp>(status.get(), resources);
        app->updateFrame();
        ASSERT_EQ(app->openArchive(archivePath.c_str()), 0);
        tab = controller<CtrlGUI>();
        ASSERT_NE(tab, nullptr);
        runFrames(1);
        clickTab(CtrlGUI::TAB_ID);
        ASSERT_EQ(app->getCurrentTab(), CtrlGUI::TAB_ID);
    }

    // Where a point of a widget of the live panel is on the screen, from its top left corner.
    SDL_FPoint onScreen(int id, float dx, float dy) {
        Widget* widget = live()->getWidgetByID(id);
        return {static_cast<float>(live()->baseWidget().getX() + widget->getX()) + dx,
                static_cast<float>(live()->baseWidget().getY() + widget->getY()) + dy};
    }
    // The left button taken down at `from`, the pointer moved by steps to `to`, and let go.
    void drag(SDL_FPoint from, SDL_FPoint to, const std::function<void()>& midway = {}) {
        driver->moveMouse(from.x, from.y);
        driver->press(from.x, from.y);
        runFrames(1);
        const SDL_FPoint half{(from.x + to.x) / 2, (from.y + to.y) / 2};
        driver->moveMouse(half.x, half.y);
        if (midway) midway();
        driver->moveMouse(to.x, to.y);
        driver->release(to.x, to.y);
        runFrames(1);
    }

    // What a game reading the panel from the archive finds of each child: the value it stores
    // (or that the kind keeps nothing typed or picked) and its place.
    std::string storedState(const char* name) {
        const int id = kit().guiMgr().load(status->archiveId, name);
        Panel* stored = kit().guiMgr().getPanel(id);
        if (!stored) return "not loaded";
        Kestrova::vector<Panel::WidgetInfo> infos;
        stored->getWidgetInfoList(infos);
        std::ostringstream out;
        for (const Panel::WidgetInfo& info : infos) {
            Widget* widget = stored->getWidgetByID(info.id);
            out << (out.tellp() > 0 ? "; " : "") << info.id << ":";
            switch (info.type) {
            case WT_SLIDER: out << " value=" << stored->getSlider(info.id)->getValue(); break;
            case WT_NUMBEREDIT: out << " value=" << stored->getNumberEdit(info.id)->getValue(); break;
            case WT_CHECKBOX: out << " checked=" << stored->getCheckBox(info.id)->isChecked(); break;
            case WT_TEXTEDIT: {
                Kestrova::string text;
                stored->getTextEdit(info.id)->getText(text);
                out << " text=" << text.c_str();
                break;
            }
            case WT_LIST: out << " rows=" << stored->getList(info.id)->getItemCount(); break;
            default: break;
            }
            out << " at " << placeText(widget->getPositionX().value, entryOfXAnchor(widget->getPositionX().anchor))
                << "," << placeText(widget->getPositionY().value, entryOfYAnchor(widget->getPositionY().anchor));
        }
        kit().guiMgr().close(id);
        return out.str();
    }
    // The question New asks before the panel's unsaved changes are lost, answered No; empty
    // when it asks none (and the panel is closed).
    std::string questionOnLeaving() {
        std::string question;
        const SDL_FPoint at = centreOf(tabPanel(), tabPanel()->getWidgetByID(CtrlBase::ID_NEW));
        driver->click(at.x, at.y);
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.wait(1).then([&] { question = frontNote(); }).key(SDLK_N);
        deliverWidgetEvents();
        return question;
    }
    // What the rows show of the chosen widget: its kind's value, where it has a row, and its place.
    std::string rowsState() {
        std::ostringstream out;
        switch (live()->getWidgetType(tab->getSelectedWidgetId())) {
        case WT_SLIDER:
        case WT_NUMBEREDIT: out << "value=" << number(VALUE) << " "; break;
        case WT_CHECKBOX: out << "checked=" << checked(CHECKED) << " "; break;
        default: break;
        }
        out << "at " << placeText(number(POS_X_OFFSET), entry(POS_X_MODE)) << ","
            << placeText(number(POS_Y_OFFSET), entry(POS_Y_MODE));
        return out.str();
    }
};

WidgetCheckBox* addCheckBox(Panel& panel, int id, float y, bool isChecked) {
    WidgetCheckBox* box = panel.createCheckBox(("Box" + std::to_string(id)).c_str(), id);
    box->setSize(120, 20);
    box->setPosition(Position{40, Position::ABSOLUTE}, Position{y, Position::ABSOLUTE});
    box->setChecked(isChecked);
    return box;
}

TEST_F(GuiPreviewInput, WhatThePreviewTakesIsWhatTheRowsShowAndWhatSaveStores) {
    const Position at40{40, Position::ABSOLUTE};
    struct Case {
        const char* action;
        std::function<void(Panel&)> build;
        std::function<void()> act;
        bool changes;
        const char* rows;
        const char* stored;
        // Puts the change back as the panel stores it; none for an action that changes nothing.
        std::function<void()> putBack = {};
        // The row chosen when the change is made: the widget's own, or the panel's.
        int rowBefore = 2;
    };
    const Case cases[] = {
        {"thumb moved",
         [&](Panel& panel) {
             WidgetSlider* slider = panel.createSlider("Volume", 1, SA_HORIZONTAL);
             slider->setSize(200, 20);
             slider->setPosition(at40, at40);
             slider->setRange(0, 10);
             slider->setThumbSize(20);
             slider->setValue(8);
         },
         // The thumb's middle at 8 of 0 to 10 on a 200-pixel track, taken past the track's start.
         [this] { drag(onScreen(1, 154, 10), onScreen(1, -30, 10)); }, true,
         "value=0 at 40abs,40abs", "1: value=0 at 40abs,40abs", [this] { typeInto(tabPanel(), VALUE, "8"); }},
        {"number typed",
         [&](Panel& panel) {
             WidgetNumberEdit* number = panel.createNumberEdit("Lives", 1);
             number->setSize(80, 22);
             number->setPosition(at40, at40);
             number->setRange(0, 9);
         },
         [this] { typeInto(live(), 1, "5"); }, true, "value=5 at 40abs,40abs",
         "1: value=5 at 40abs,40abs", [this] { typeInto(live(), 1, "0"); }},
        {"widget dragged",
         [](Panel& panel) {
             WidgetButton* button = panel.createButton("Play", 1);
             button->setSize(120, 30);
             button->setPosition(Position{0, Position::CENTER}, Position{0, Position::CENTER});
             button->setFeatures(WF_DRAGDROP, true);
         },
         [this] {
             const int x = live()->getWidgetByID(1)->getX();
             const int y = live()->getWidgetByID(1)->getY();
             drag(onScreen(1, 60, 15), onScreen(1, 150, 95), [&, this] {
                 EXPECT_EQ(live()->getWidgetByID(1)->getX(), x) << "the preview shows the drag";
                 EXPECT_EQ(live()->getWidgetByID(1)->getY(), y) << "the preview shows the drag";
             });
         },
         false, "at 0c,0c", "1: at 0c,0c"},
        {"list row picked",
         [&](Panel& panel) {
             WidgetList* list = panel.createList("Saves", 1);
             list->setSize(150, 100);
             list->setPosition(at40, at40);
         },
         [this] {
             const SDL_FPoint row = onScreen(1, 75, 8);
             click(row.x, row.y);
         },
         false, "at 40abs,40abs", "1: rows=0 at 40abs,40abs"},
        // A click in the preview chooses no row: the widget's row is chosen to put it back.
        {"thumb put back in its row chosen after",
         [&](Panel& panel) {
             WidgetSlider* slider = panel.createSlider("Volume", 1, SA_HORIZONTAL);
             slider->setSize(200, 20);
             slider->setPosition(at40, at40);
             slider->setRange(0, 10);
             slider->setThumbSize(20);
             slider->setValue(8);
         },
         [this] { drag(onScreen(1, 154, 10), onScreen(1, -30, 10)); }, true, "value=0 at 40abs,40abs",
         "1: value=0 at 40abs,40abs",
         [this] {
             chooseRow(2);
             typeInto(tabPanel(), VALUE, "8");
         },
         1},
        {"check box clicked", [](Panel& panel) { addCheckBox(panel, 1, 40, false); },
         [this] { clickWidget(live(), 1); }, true, "checked=1 at 40abs,40abs",
         "1: checked=1 at 40abs,40abs", [this] { clickWidget(live(), 1); }},
        {"box clicked twice with the panel row between",
         [](Panel& panel) { addCheckBox(panel, 1, 40, false); }, [this] { clickWidget(live(), 1); }, true,
         "checked=1 at 40abs,40abs", "1: checked=1 at 40abs,40abs",
         [this] {
             chooseRow(1);
             clickWidget(live(), 1);
         }},
        // The chosen box is the one the group unchecks.
        {"grouped check box clicked",
         [](Panel& panel) {
             addCheckBox(panel, 1, 40, true)->setGroup(1);
             addCheckBox(panel, 2, 80, false)->setGroup(1);
         },
         [this] { clickWidget(live(), 2); }, true, "checked=0 at 40abs,40abs",
         "1: checked=0 at 40abs,40abs; 2: checked=1 at 40abs,80abs", [this] { clickWidget(live(), 1); }},
        {"text typed",
         [&](Panel& panel) {
             WidgetTextEdit* edit = panel.createTextEdit("Player", 1);
             edit->setSize(150, 22);
             edit->setPosition(at40, at40);
         },
         [this] { typeInto(live(), 1, "Hello"); }, false, "at 40abs,40abs",
         "1: text= at 40abs,40abs"},
    };
    for (const bool earlierRun : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.action) + (earlierRun ? ", stored in an earlier run" : ", stored in this run"));
            std::string name = std::string(c.action) + (earlierRun ? " 1" : " 0");
            std::replace(name.begin(), name.end(), ' ', '_');
            storePanel(name.c_str(), 400, 300, c.build);
            if (earlierRun) {
                ASSERT_NO_FATAL_FAILURE(startTheEditorAgain());
            }
            openPanel(name.c_str());
            chooseRow(c.rowBefore);
            runFrames(1);
            ASSERT_FALSE(tab->isModified());

            c.act();
            runFrames(1);
            EXPECT_EQ(tab->isModified(), c.changes);
            if (c.putBack) {
                c.putBack();
                runFrames(1);
                EXPECT_FALSE(tab->isModified()) << "put back";
                EXPECT_EQ(tabPanel()->getFrame(CtrlBase::ID_SAVE_DIRTY_FRAME)->status(), GS_HIDDEN) << "put back";
                EXPECT_EQ(questionOnLeaving(), "") << "put back";
                openPanel(name.c_str());
                chooseRow(2);
                c.act();
                runFrames(1);
            }
            // A change not put back is asked about; No keeps it.
            const std::string question = questionOnLeaving();
            EXPECT_EQ(question.find("Unsaved changes") != std::string::npos, c.changes) << question;
            if (question.empty()) {
                openPanel(name.c_str());
                chooseRow(2);
                c.act();
                runFrames(1);
            }
            EXPECT_EQ(rowsState(), c.rows) << "before Save";
            clickWidget(tabPanel(), CtrlBase::ID_SAVE);
            EXPECT_FALSE(tab->isModified());
            EXPECT_EQ(rowsState(), c.rows) << "after Save";
            app->onAction(CtrlBase::ID_NEW, 0);
            EXPECT_EQ(storedState(name.c_str()), c.stored) << "the first save";

            // Opened again and saved again, it stores the same.
            openPanel(name.c_str());
            chooseRow(2);
            EXPECT_EQ(rowsState(), c.rows) << "opened again";
            clickWidget(tabPanel(), CtrlBase::ID_SAVE);
            app->onAction(CtrlBase::ID_NEW, 0);
            EXPECT_EQ(storedState(name.c_str()), c.stored) << "a later save";
        }
    }
}

// Each name of the panel the tab shows follows a save under a new one, the chosen row kept.
TEST_F(GuiPreviewInput, APanelSavedUnderANewNameShowsItAtOnce) {
    for (const bool earlierRun : {false, true}) {
        for (const int row : {1, 2}) {
            SCOPED_TRACE("row " + std::to_string(row) + (earlierRun ? ", stored in an earlier run" : ""));
            const std::string old = "Old" + std::to_string(row) + (earlierRun ? "a" : "b");
            const std::string renamed = "New" + old.substr(3);
            storePanel(old.c_str(), 300, 200, [](Panel& panel) { panel.createButton("Play", 7); });
            if (earlierRun) {
                ASSERT_NO_FATAL_FAILURE(startTheEditorAgain());
            }
            openPanel(old.c_str());
            chooseRow(row);
            typeInto(tabPanel(), CtrlBase::ID_NAME_FIELD, renamed);
            clickWidget(tabPanel(), CtrlBase::ID_SAVE);
            ASSERT_FALSE(tab->isModified());

            WidgetList* widgets = tabPanel()->getList(WIDGET_LIST);
            Kestrova::string first;
            widgets->getItemText(1, &first);
            EXPECT_EQ(std::string(first.c_str()).rfind(renamed + " (Panel, ", 0), 0u) << first.c_str();
            EXPECT_EQ(widgets->getSelectedIndex(), row);
            EXPECT_EQ(text(WIDGET_NAME), row == 1 ? renamed : renamed + "/Play");
            app->onAction(CtrlBase::ID_NEW, 0);
        }
    }
}

}  // namespace
