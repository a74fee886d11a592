#pragma once
// The editor with an archive open, for the tabs that work on its blocks: blocks written and
// read straight through the archive, the tab panels found by name, and the message boxes the
// tabs show read back as text.
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../modal_script.h"
#include "../shell/editor_fixture.h"
#include "shell/ctrl_base.h"

class TabTest : public EditorTest {
protected:
    static constexpr int BOX_TITLE = 10;       // the title line of a message box
    static constexpr int BOX_FIRST_LINE = 12;  // its first text line

    void SetUp() override {
        EditorTest::SetUp();
        directory = uniqueTempPath("dir");
        ASSERT_EQ(std::system(("mkdir -p '" + directory + "'").c_str()), 0);
        archivePath = directory + "/tabs.kdc";
        createArchive(archivePath);
    }
    void TearDown() override {
        EditorTest::TearDown();
        std::system(("rm -rf '" + directory + "'").c_str());
    }

    Kestrova::Archive& archive() { return *kit().archiveMgr().get(status->archiveId); }

    template <class Tab>
    Tab* tab(int tabId) {
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == tabId) return dynamic_cast<Tab*>(controller);
        return nullptr;
    }

    static Kestrova::Archive::Block descriptor(const std::string& name, const char* type) {
        Kestrova::Archive::Block block;
        block.data = nullptr;
        std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
        std::snprintf(block.type, sizeof block.type, "%s", type);
        return block;
    }
    void addBlock(const std::string& name, const char* type, const std::string& bytes,
                  Kestrova::eArchiveBlockStore store = Kestrova::ABS_RAW) {
        Kestrova::Archive::Block block = descriptor(name, type);
        block.store = store;
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        block.size = bytes.size();
        ASSERT_GE(archive().blockAdd(block), 0) << name;
    }
    void deleteBlock(const std::string& name, const char* type) {
        Kestrova::Archive::Block block = descriptor(name, type);
        ASSERT_EQ(archive().blockDelete(block), 0) << name;
    }
    // The active block's bytes; empty when it cannot be loaded.
    std::string blockBytes(const std::string& name, const char* type) {
        Kestrova::Archive::Block block = descriptor(name, type);
        if (archive().blockLoad(block) != 0) return {};
        std::string bytes(reinterpret_cast<const char*>(block.data), block.size);
        archive().blockFree(block);
        return bytes;
    }
    // Every index entry as "name/type/deleted/size".
    std::vector<std::string> indexEntries() {
        std::vector<std::string> entries;
        for (unsigned i = 0; i < archive().getIndexCount(); ++i) {
            Kestrova::Archive::Block entry;
            entry.data = nullptr;
            if (archive().blockAt(i, entry) != 0) continue;
            entries.push_back(std::string(entry.name) + "/" + entry.type + "/" + (entry.deleted ? "deleted" : "active") +
                              "/" + std::to_string(entry.size));
        }
        return entries;
    }

    static std::vector<std::string> listed(Kestrova::Panel* panel) {
        std::vector<std::string> names;
        Kestrova::WidgetList* list = panel->getList(CtrlBase::ID_LIST);
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            names.push_back(text.c_str());
        }
        return names;
    }
    // Selects the entry of that name as a user's click does: the list's action.
    void select(CtrlBase* tab, Kestrova::Panel* panel, const std::string& name) {
        Kestrova::WidgetList* list = panel->getList(CtrlBase::ID_LIST);
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            if (text == name.c_str()) {
                list->setSelectedIndex(i);
                tab->onAction(CtrlBase::ID_LIST, i);
                return;
            }
        }
        ADD_FAILURE() << name << " is not listed";
    }
    // Clicks row `row` (from 1) of the list of a shown tab panel, on the screen, and hands the
    // widget events to the application.
    void clickRow(Kestrova::Panel* owner, int row) {
        Kestrova::WidgetList* list = owner->getList(CtrlBase::ID_LIST);
        ASSERT_NE(list, nullptr);
        int top = 0;
        list->getMargin(&top, nullptr, nullptr, nullptr);
        Kestrova::Font* font = kit().fontMgr().get(list->getFont(-1));
        ASSERT_NE(font, nullptr);
        const int height = font->getHeight();
        click(float(owner->baseWidget().getX() + list->getX() + 10),
              float(owner->baseWidget().getY() + list->getY() + top + (row - 1) * height + height / 2));
    }
    static std::string labelText(Kestrova::Panel* panel, int id) {
        Kestrova::WidgetLabel* label = panel ? panel->getLabel(id) : nullptr;
        Kestrova::string text;
        if (label) label->getText(text);
        return text.c_str();
    }
    static std::string editText(Kestrova::Panel* panel, int id) {
        Kestrova::string text;
        if (Kestrova::WidgetTextEdit* edit = panel->getTextEdit(id)) edit->getText(text);
        return text.c_str();
    }
    static bool enabled(Kestrova::Panel* panel, int id) {
        Kestrova::Widget* widget = panel->getWidgetByID(id);
        return widget && widget->getState() != Kestrova::WS_DEACTIVATED;
    }
    // A box as "title|line|line...".
    static std::string boxText(Kestrova::Panel* box) {
        std::string text = labelText(box, BOX_TITLE);
        for (int id = BOX_FIRST_LINE; box && box->getLabel(id); ++id) {
            text += '|';
            text += labelText(box, id);
        }
        return text;
    }
    // The newest message box that is still open (a timed note), or "".
    static std::string lastNote() {
        Kestrova::Panel* newest = nullptr;
        int newestNumber = -1;
        for (int id = 0x42000000; id < 0x42000400; ++id) {
            Kestrova::Panel* candidate = kit().guiMgr().getPanel(id);
            if (!candidate) continue;
            const std::string name = candidate->getName().c_str();
            if (name.rfind("messageBox", 0) != 0) continue;
            const int number = std::stoi(name.substr(10));
            if (number > newestNumber) {
                newestNumber = number;
                newest = candidate;
            }
        }
        return newest ? boxText(newest) : std::string();
    }
    // Runs `call`, which waits on a modal box; the box's text goes to `text`, then `key`
    // answers it.
    template <class Call>
    auto answering(SDL_Keycode key, std::string& text, Call call) {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&text] { text = boxText(frontPanel()); }).key(key);
        return call();
    }
    // Runs `call`, answering the boxes it opens in turn with `keys`; `said` gets the text of each.
    // A box beyond those is recorded and closed, so that the test fails instead of waiting.
    template <class Call>
    auto answering(const std::vector<SDL_Keycode>& keys, std::vector<std::string>& said, Call call) {
        RunningClock running;
        said.clear();
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        for (const SDL_Keycode key : keys) script.wait(2).then([&said] { said.push_back(boxText(frontPanel())); }).key(key);
        script.wait(2).then([&said] { said.push_back(boxText(frontPanel())); }).quit();
        const auto result = call();
        EXPECT_EQ(said.size(), keys.size()) << "boxes shown";
        return result;
    }

    std::string directory;
    std::string archivePath;
};
