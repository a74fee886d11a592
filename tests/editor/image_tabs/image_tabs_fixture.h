#pragma once
// The editor with a new archive open in a directory of the test's own, and what the image tab
// tests do as a user: switch tabs, pick a file in the import dialog, type into fields, answer
// boxes, and read back blocks, boxes and pixels.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL.h>

#include <algorithm>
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
    // The box the last timed message showed (it stays open for its lifetime).
    std::string lastTimedBox() {
        Kestrova::Panel* last = nullptr;
        for (int id = 0x42000000; id < 0x42000400; ++id) {
            Kestrova::Panel* panel = kit().guiMgr().getPanel(id);
            if (panel && std::string(panel->getName().c_str()).rfind("messageBox", 0) == 0) last = panel;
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
