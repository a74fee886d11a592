#pragma once
// The editor with a new archive open and its GUI tab chosen: panels are stored into the archive
// by the kit, picked in the tab's block list, and edited through the tab's fields, each change
// handed to the application as the widget event the kit pushes for it.
#include <Kestrova/Archive.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdio>
#include <functional>
#include <string>

#include "../modal_script.h"
#include "../shell/editor_fixture.h"
#include "editors/ctrl_gui.h"
#include "editors/gui_tab_ids.h"

class GuiTabTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        if (HasFatalFailure()) return;
        archivePath = uniqueTempPath("panels") + ".kdc";
        createArchive(archivePath);
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == CtrlGUI::TAB_ID) tab = static_cast<CtrlGUI*>(controller);
        ASSERT_NE(tab, nullptr);
        runFrames(1);
        clickTab(CtrlGUI::TAB_ID);
        ASSERT_EQ(app->getCurrentTab(), CtrlGUI::TAB_ID);
    }
    void TearDown() override {
        EditorTest::TearDown();
        std::remove(archivePath.c_str());
    }

    // Builds a panel with the kit, stores it into the open archive and closes it again.
    void storePanel(const char* name, int width, int height, const std::function<void(Kestrova::Panel&)>& build = {}) {
        Kestrova::GUIMgr& gui = kit().guiMgr();
        const int id = gui.create(name, Kestrova::GUIMgr::KIND_PANEL);
        ASSERT_GT(id, 0) << name;
        Kestrova::Panel* built = gui.getPanel(id);
        built->baseWidget().setSize(width, height);
        if (build) build(*built);
        ASSERT_EQ(built->save(status->archiveId), 0) << name;
        gui.close(id);
    }
    // An image of one colour stored into the open archive.
    void storeImage(const char* name, int width, int height) {
        SDL_Surface* surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(surface, nullptr, 0xFF3060A0);
        const int image = kit().imageMgr().loadFromSurface(surface, name);
        SDL_DestroySurface(surface);
        ASSERT_GT(image, 0);
        ASSERT_EQ(kit().imageMgr().get(image)->save(status->archiveId), 0);
        kit().imageMgr().close(image);
    }
    // The lists catch up with the archive, then the panel is picked in the block list.
    void openPanel(const char* name) {
        status->listsChanged = true;
        app->updateFrame();
        ASSERT_EQ(tabPanel()->getList(CtrlBase::ID_LIST)->setSelectedText(name), 0) << name;
        app->onAction(CtrlBase::ID_LIST, 0);
        ASSERT_GT(tab->getLivePanelId(), 0) << name;
    }

    Kestrova::Panel* tabPanel() { return tab->getTabPanel(); }
    Kestrova::Panel* live() { return kit().guiMgr().getPanel(tab->getLivePanelId()); }

    // Opens a combo box of the tab with a click and picks entry `entry` (from 1) by key.
    void pickEntry(int id, int entry) { EditorTest::pickEntry(tabPanel(), id, entry); }
    // Clicks row `row` (from 1) of a list of the tab while the list is scrolled to its top.
    void clickRow(int listId, int row) {
        Kestrova::WidgetList* list = tabPanel()->getList(listId);
        ASSERT_NE(list, nullptr) << listId;
        const float rowHeight = static_cast<float>(
            kit().fontMgr().get(resources->getResource(ResourceManager::kEditorFont))->getHeight());
        const SDL_FPoint centre = centreOf(tabPanel(), list);
        click(centre.x, centre.y - list->getHeight() / 2.0f + rowHeight * (row - 0.5f));
    }
    // The lines of the newest editor note, the box in front, joined by newlines.
    static std::string frontNote() {
        Kestrova::GUIMgr& gui = kit().guiMgr();
        Kestrova::Panel* front = gui.getPanel(gui.getPanelFocus());
        std::string lines;
        for (int id = 12; front && front->getLabel(id); ++id) {
            Kestrova::string line;
            front->getLabel(id)->getText(line);
            lines += std::string(lines.empty() ? "" : "\n") + line.c_str();
        }
        return lines;
    }

    // A row of the widget list chosen (row 1 is the panel itself).
    void chooseRow(int row) {
        ASSERT_EQ(tabPanel()->getList(GuiTabIds::WIDGET_LIST)->setSelectedIndex(row), 0);
        app->onAction(GuiTabIds::WIDGET_LIST, row);
    }
    // The user's edits of the tab's fields, each followed by the event its commit pushes.
    void enterNumber(int id, float value) {
        tabPanel()->getNumberEdit(id)->setValue(value);
        app->onAction(id, 0);
    }
    void enterText(int id, const std::string& text) {
        tabPanel()->getTextEdit(id)->setText(text.c_str());
        app->onAction(id, 0);
    }
    void setBox(int id, bool checked) {
        tabPanel()->getCheckBox(id)->setChecked(checked);
        app->onAction(id, checked);
    }
    void chooseEntry(int id, int entry) {
        tabPanel()->getComboBox(id)->setSelectedIndex(entry);
        app->onAction(id, entry);
    }

    float number(int id) { return tabPanel()->getNumberEdit(id)->getValue(); }
    std::string text(int id) {
        Kestrova::string value;
        tabPanel()->getTextEdit(id)->getText(value);
        return value.c_str();
    }
    bool checked(int id) { return tabPanel()->getCheckBox(id)->isChecked(); }
    int entry(int id) { return tabPanel()->getComboBox(id)->getSelectedIndex(); }
    bool enabled(int id) { return tabPanel()->getWidgetByID(id)->getState() != Kestrova::WS_DEACTIVATED; }
    bool shown(int id) { return tabPanel()->getWidgetByID(id)->status() != Kestrova::GS_HIDDEN; }

    std::string archivePath;
    CtrlGUI* tab = nullptr;
};
