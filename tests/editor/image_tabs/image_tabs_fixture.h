#pragma once
// The editor with a new archive open in a directory of the test's own, and what the image tab
// tests do as a user: switch tabs, pick a file in the import dialog, type into fields, answer
// boxes, and read back blocks, boxes and pixels.
#include <Kestrova/Archive.h>
#include <Kestrova/Font.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../modal_script.h"
#include "../shell/editor_fixture.h"
#include "tabs/ctrl_images.h"

class ImageTabsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        directory = uniqueTempPath("dir");
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        archivePath = directory + "/tabs.kdc";
        createArchive(archivePath);
        app->updateFrame();
        runFrames(1);
    }
    void TearDown() override {
        EditorTest::TearDown();
        std::filesystem::remove_all(directory);
    }

    template <class Tab>
    Tab& tab() {
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == Tab::TAB_ID) return *static_cast<Tab*>(controller);
        throw std::runtime_error("no such tab");
    }
    Kestrova::Archive& archive() { return *kit().archiveMgr().get(status->archiveId); }

    // Imports `path` through the tab's import button, the file dialog answered with it.
    int import(CtrlImages& on, const std::string& path) {
        dialogAnswer() = path;
        return on.onAction(CtrlImages::ID_IMPORT, 0);
    }
    static void setText(CtrlImages& on, int id, const std::string& text) {
        Kestrova::WidgetTextEdit* field = on.getPanel()->getTextEdit(id);
        ASSERT_NE(field, nullptr) << id;
        field->setText(text.c_str());
    }
    static void setNumber(CtrlImages& on, int id, float value) {
        Kestrova::WidgetNumberEdit* field = on.getPanel()->getNumberEdit(id);
        ASSERT_NE(field, nullptr) << id;
        field->setValue(value);
    }
    static std::string labelText(CtrlImages& on, int id) {
        Kestrova::string text;
        if (Kestrova::WidgetLabel* label = on.getPanel()->getLabel(id)) label->getText(text);
        return text.c_str();
    }
    static bool enabled(CtrlImages& on, int id) {
        Kestrova::Widget* widget = on.getPanel()->getWidgetByID(id);
        return widget && widget->getState() != Kestrova::WS_DEACTIVATED;
    }
    // The rows of the tab's item list, in order.
    static std::vector<std::string> listed(CtrlImages& on) {
        std::vector<std::string> names;
        Kestrova::WidgetList* list = on.getPanel()->getList(CtrlBase::ID_LIST);
        for (int i = 1; list && i <= list->getItemCount(); ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            names.emplace_back(text.c_str());
        }
        return names;
    }
    // Selects the list entry as a click on it does.
    static int select(CtrlImages& on, const std::string& name) {
        Kestrova::WidgetList* list = on.getPanel()->getList(CtrlBase::ID_LIST);
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            if (text == name.c_str()) {
                list->setSelectedIndex(i);
                return on.onAction(CtrlBase::ID_LIST, i);
            }
        }
        ADD_FAILURE() << "no list entry " << name;
        return -99;
    }

    // Clicks row `index` (from 1) of a list of the tab, turning the wheel over the list first
    // until the row is in view.
    void clickRow(CtrlImages& on, int listId, int index) {
        Kestrova::WidgetList* list = on.getPanel()->getList(listId);
        ASSERT_NE(list, nullptr) << listId;
        const SDL_FPoint middle = centreOf(on.getPanel(), list);
        const float top = middle.y - static_cast<float>(list->getHeight()) / 2;
        int marginTop = 0, visible = 0, first = 0;
        list->getMargin(&marginTop, nullptr, nullptr, nullptr);
        list->getVisibleItems(&visible);
        ASSERT_GT(visible, 0);
        // The tabs' lists are in the editor font, one row per line of it.
        const float rowHeight = static_cast<float>(
            kit().fontMgr().get(resources->getResource(ResourceManager::kEditorFont))->getHeight());
        driver->moveMouse(middle.x, middle.y);
        for (int turn = 0; turn < 100 && list->getScroll(&first) && (index <= first || index > first + visible);
             ++turn) {
            driver->wheel(index <= first ? 1.0f : -1.0f);
            driver->runFrames(1);
        }
        list->getScroll(&first);
        ASSERT_TRUE(index > first && index <= first + visible) << "row " << index << " never came into view";
        click(middle.x, top + static_cast<float>(marginTop) + rowHeight * (static_cast<float>(index - first) - 0.5f));
    }
    // Clicks the row that shows `text` in a list of the tab (the block list when not given).
    void clickRow(CtrlImages& on, const std::string& text, int listId = CtrlBase::ID_LIST) {
        Kestrova::WidgetList* list = on.getPanel()->getList(listId);
        ASSERT_NE(list, nullptr) << listId;
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string entry;
            list->getItemText(i, &entry);
            if (entry == text.c_str()) return clickRow(on, listId, i);
        }
        ADD_FAILURE() << "no row " << text << " in list " << listId;
    }
    // The Import button clicked and the file dialog answered with `path`.
    void importByClick(CtrlImages& on, const std::string& path) {
        dialogAnswer() = path;
        clickWidget(on.getPanel(), CtrlImages::ID_IMPORT);
    }
    // Clicks a widget of the tab whose action may wait on message boxes and presses `keys` in
    // turn while they are up, a key a box has no button for doing nothing; the first box's text,
    // or "" when none came.
    std::string clickThroughBoxes(CtrlImages& on, int id, std::initializer_list<SDL_Keycode> keys) {
        Kestrova::Widget* widget = on.getPanel()->getWidgetByID(id);
        EXPECT_NE(widget, nullptr) << id;
        if (!widget) return {};
        const SDL_FPoint at = centreOf(on.getPanel(), widget);
        driver->click(at.x, at.y);
        std::string text;
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&text] { text = boxText(frontPanel()); });
        for (SDL_Keycode key : keys) script.key(key);
        deliverWidgetEvents();
        return text;
    }
    // Runs `call`; the first message box titled `title` that comes up meanwhile is read into
    // `text` and answered with `key`. Other boxes are left to their own lifetime.
    template <class Call>
    void answeringBoxTitled(const std::string& title, SDL_Keycode key, std::string& text, Call call) {
        RunningClock running;
        driver->screen().setRenderCallback([this, title, key, &text, answered = false](int ticked) mutable {
            const int drawn = app->render(ticked);
            Kestrova::Panel* front = frontPanel();
            if (!answered && front && std::string(front->getName().c_str()).rfind("messageBox", 0) == 0 &&
                boxText(front).rfind(title + "\n", 0) == 0) {
                answered = true;
                text = boxText(front);
                driver->keyDown(key);
                driver->keyUp(key);
            }
            return drawn;
        });
        call();
        driver->screen().setRenderCallback([this](int ticked) { return app->render(ticked); });
    }

    // The hashes of the stored item of that name and type: its block's and that of the
    // companion image ("#C_", "#F_", "#T_" or "#S_" and the name) that holds its picture; 0
    // when the block is not stored.
    uint64_t storedHash(const std::string& name, const std::string& type) {
        auto hashOf = [this](const std::string& blockName, const char* blockType) -> uint64_t {
            Kestrova::Archive::Block block;
            std::snprintf(block.name, sizeof block.name, "%s", blockName.c_str());
            std::snprintf(block.type, sizeof block.type, "%s", blockType);
            return archive().blockSearch(block) >= 0 ? block.hash : 0;
        };
        const uint64_t own = hashOf(name, type.c_str());
        if (own == 0) return 0;
        uint64_t hash = own;
        for (const char* prefix : {"#C_", "#F_", "#T_", "#S_"}) hash = hash * 31 + hashOf(prefix + name, "ZOV_IMAGE");
        return hash;
    }
    // Two new items made from the pictures `first` and `second` (which differ) and saved by a
    // click on Save under one name: the first save asks nothing; the second asks before it
    // replaces the stored item ("an image", "a cursor"), and No keeps the stored block while
    // Yes replaces it; saving the open item again asks nothing.
    void expectReplaceAsked(CtrlImages& on, const std::string& kindWithArticle, const std::string& type,
                            const std::string& first, const std::string& second) {
        const std::string kind = kindWithArticle.substr(kindWithArticle.find(' ') + 1);
        const std::string title = "Replace " + kind;
        auto save = [&](SDL_Keycode answer) {
            std::string question;
            answeringBoxTitled(title, answer, question, [&] { clickWidget(on.getPanel(), CtrlBase::ID_SAVE); });
            return question;
        };
        clickWidget(on.getPanel(), CtrlBase::ID_NEW);
        importByClick(on, first);
        typeInto(on.getPanel(), CtrlBase::ID_NAME_FIELD, "h2");
        EXPECT_EQ(save(SDLK_Y), "") << "nothing stored of that name yet";
        const uint64_t firstHash = storedHash("h2", type);
        ASSERT_NE(firstHash, 0u);

        clickWidget(on.getPanel(), CtrlBase::ID_NEW);
        importByClick(on, second);
        typeInto(on.getPanel(), CtrlBase::ID_NAME_FIELD, "h2");
        const std::string question = title + "\nThe archive already holds " + kindWithArticle +
                                     " named \"h2\".\nDo you want to replace it?";
        EXPECT_EQ(save(SDLK_N), question);
        EXPECT_EQ(storedHash("h2", type), firstHash) << "No keeps the stored " << kind;
        EXPECT_TRUE(on.isModified());
        EXPECT_EQ(save(SDLK_Y), question);
        EXPECT_NE(storedHash("h2", type), firstHash) << "Yes replaces it";
        EXPECT_EQ(save(SDLK_Y), "") << "the open item is saved without a question";
    }

    // Every live block of the archive as "name:type", in index order.
    std::vector<std::string> liveBlocks() {
        std::vector<std::string> blocks;
        for (unsigned i = 0; i < archive().getIndexCount(); ++i) {
            Kestrova::Archive::Block block;
            if (archive().blockAt(i, block) != 0 || block.deleted) continue;
            block.name[sizeof block.name - 1] = '\0';
            block.type[sizeof block.type - 1] = '\0';
            blocks.push_back(std::string(block.name) + ":" + block.type);
        }
        return blocks;
    }

    // How many images the tabs imported are open.
    static int openImports() {
        int open = 0;
        for (int id = 0x10000000; id < 0x10004000; ++id) {
            Kestrova::Image* image = kit().imageMgr().get(id);
            if (image && std::string(image->getName().c_str()).rfind("_edzov_image_import_", 0) == 0) ++open;
        }
        return open;
    }
    // The title and lines of a message box panel, one per line.
    static std::string boxText(Kestrova::Panel* box) {
        std::string text;
        if (!box) return text;
        for (int id = 10; id < 40; ++id) {
            if (id == 11) continue;
            Kestrova::WidgetLabel* label = box->getLabel(id);
            if (!label) continue;
            Kestrova::string line;
            label->getText(line);
            text += std::string(text.empty() ? "" : "\n") + line.c_str();
        }
        return text;
    }
    // The box the last timed message showed (it stays open for its lifetime); boxes are
    // numbered in the order they came, while the ids of closed ones are given out again.
    std::string lastTimedBox() {
        Kestrova::Panel* last = nullptr;
        int lastNumber = -1;
        for (int id = 0x42000000; id < 0x42000400; ++id) {
            Kestrova::Panel* panel = kit().guiMgr().getPanel(id);
            const std::string name = panel ? panel->getName().c_str() : "";
            if (name.rfind("messageBox", 0) != 0) continue;
            const int number = std::stoi(name.substr(10));
            if (number > lastNumber) {
                lastNumber = number;
                last = panel;
            }
        }
        return boxText(last);
    }
    // Runs `call`; the modal box it opens is read into `text`, then answered with `key`.
    template <class Call>
    auto answering(SDL_Keycode key, std::string& text, Call call) {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&text] { text = boxText(frontPanel()); }).key(key);
        return call();
    }

    // Every pixel as RGBA bytes, row by row.
    static std::vector<uint8_t> rgbaBytes(SDL_Surface* surface) {
        SDL_Surface* rgba = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32);
        std::vector<uint8_t> bytes;
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            bytes.insert(bytes.end(), row, row + rgba->w * 4);
        }
        SDL_DestroySurface(rgba);
        return bytes;
    }
    // Pixels as RGBA bytes, every fully transparent pixel as 0, 0, 0, 0 (its colour is unseen).
    static std::vector<uint8_t> visiblePixels(SDL_Surface* surface) {
        SDL_Surface* rgba = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32);
        std::vector<uint8_t> bytes;
        if (!rgba) return bytes;
        for (int y = 0; y < rgba->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                const uint8_t* p = row + 4 * x;
                const bool seen = p[3] != 0;
                for (int c = 0; c < 4; ++c) bytes.push_back(seen ? p[c] : 0);
            }
        }
        SDL_DestroySurface(rgba);
        return bytes;
    }

    // Runs an ImageMagick (or other) command line; true on success.
    static bool make(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

    std::string directory;
    std::string archivePath;
};
