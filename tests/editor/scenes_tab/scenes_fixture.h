#pragma once
// The editor with an archive of its own holding a tile set (a TSX block and its image) and
// maps that use it, and the Scenes tab driven as a user drives it: tab and list clicks,
// widget actions as the program's loop hands them over, and mouse events in the preview.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../shell/editor_fixture.h"
#include "scenes/ctrl_scenes.h"

class ScenesTabTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        archivePath = uniqueTempPath("scenes") + ".kdc";
        createArchive(archivePath);
        ASSERT_GT(status->archiveId, 0);
        archiveName = std::filesystem::path(archivePath).filename().string();
        const int picture = kit().imageMgr().loadFromFile((std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png").c_str(), "");
        ASSERT_GT(picture, 0);
        ASSERT_EQ(kit().imageMgr().get(picture)->save(status->archiveId, "tile_sheet.png"), 0);
        kit().imageMgr().close(picture);
        storeBlock("tiles.tsx", "ZOV_XML",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"tiles\" tilewidth=\"8\" "
                   "tileheight=\"8\" tilecount=\"4\" columns=\"2\">\n <image source=\"tile_sheet.png\" width=\"16\" "
                   "height=\"16\"/>\n</tileset>\n");
    }
    void TearDown() override {
        EditorTest::TearDown();
        std::filesystem::remove(archivePath);
    }

    Kestrova::Archive* archive() { return kit().archiveMgr().get(status->archiveId); }

    void storeBlock(const std::string& name, const char* type, const std::string& bytes) {
        Kestrova::Archive::Block block;
        kit().tool().szCopy(block.name, name.c_str(), sizeof block.name);
        kit().tool().szCopy(block.type, type, sizeof block.type);
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        block.size = bytes.size();
        ASSERT_EQ(archive()->blockAdd(block), 0) << name;
    }
    // The stored bytes of the block, "<missing>" when there is none.
    std::string loadBlock(const std::string& name, const char* type = "ZOV_XML") {
        Kestrova::Archive::Block block;
        kit().tool().szCopy(block.name, name.c_str(), sizeof block.name);
        kit().tool().szCopy(block.type, type, sizeof block.type);
        if (archive()->blockLoad(block) != 0) return "<missing>";
        std::string bytes(reinterpret_cast<const char*>(block.data), size_t(block.size));
        archive()->blockFree(block);
        return bytes;
    }
    // Every index entry: name, type and whether it is deleted.
    std::vector<std::string> blockIndex() {
        std::vector<std::string> entries;
        for (unsigned i = 0; i < archive()->getIndexCount(); ++i) {
            Kestrova::Archive::Block block;
            if (archive()->blockAt(i, block) != 0) continue;
            entries.push_back(std::string(block.name) + "|" + block.type + (block.deleted ? "|deleted" : ""));
        }
        return entries;
    }

    // A map of cols x rows cells of `cell` pixels: the archive's tile set, a tile layer
    // "Ground" (id 1) and an object layer "things" (id 2) holding `objects`.
    std::string mapText(int cols, int rows, const std::string& objects, const std::string& eol = "\n", int cell = 8) {
        std::string cells;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) cells += (r + c) % 4 ? "1," : "2,";
            if (r == rows - 1) cells.pop_back();
            cells += eol;
        }
        const std::string size = "width=\"" + std::to_string(cols) + "\" height=\"" + std::to_string(rows) + "\"";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + eol + "<map version=\"1.10\" orientation=\"orthogonal\" " +
               size + " tilewidth=\"" + std::to_string(cell) + "\" tileheight=\"" + std::to_string(cell) + "\">" + eol +
               " <tileset firstgid=\"1\" source=\"kdc://" + archiveName + "/tiles.tsx\"/>" + eol +
               " <layer id=\"1\" name=\"Ground\" " + size + ">" + eol + "  <data encoding=\"csv\">" + eol + cells +
               "</data>" + eol + " </layer>" + eol + " <objectgroup id=\"2\" name=\"things\">" + eol + objects +
               " </objectgroup>" + eol + "</map>" + eol;
    }

    CtrlScenes* tab() {
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == CtrlScenes::TAB_ID) return dynamic_cast<CtrlScenes*>(controller);
        return nullptr;
    }
    Kestrova::Panel* tabPanel() { return tab()->getPanel(); }
    template <class Widget>
    Widget* widget(int id) {
        return dynamic_cast<Widget*>(tabPanel()->getWidgetByID(id));
    }

    // The lists follow the archive and the Scenes tab is shown.
    void openTab() {
        status->listsChanged = true;
        app->updateFrame();
        clickTab(CtrlScenes::TAB_ID);
        ASSERT_EQ(app->getCurrentTab(), CtrlScenes::TAB_ID);
    }
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        Kestrova::WidgetList* list = widget<Kestrova::WidgetList>(CtrlBase::ID_LIST);
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            names.push_back(text.c_str());
        }
        return names;
    }
    // Chooses an entry of a list of the tab as a click does.
    void choose(int listId, int entry) {
        widget<Kestrova::WidgetList>(listId)->setSelectedIndex(entry);
        app->onAction(listId, entry);
    }
    void openBlock(const std::string& name) {
        const std::vector<std::string> names = listed();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return choose(CtrlBase::ID_LIST, int(i) + 1);
        ADD_FAILURE() << name << " is not listed";
    }
    void check(int id, bool on) {
        widget<Kestrova::WidgetCheckBox>(id)->setChecked(on);
        app->onAction(id, on ? 1 : 0);
    }
    std::string editorText() {
        Kestrova::WidgetTextEdit* edit = widget<Kestrova::WidgetTextEdit>(CtrlScenes::ID_TEXT);
        std::string text;
        for (int line = 1; line <= edit->getLineCount(); ++line) text += std::string(edit->getLine(line).c_str()) + "\n";
        return text;
    }
    // Replaces `from` by `to` in the editor's first line holding `from`, then commits the edit.
    void editLine(const std::string& from, const std::string& to) {
        Kestrova::WidgetTextEdit* edit = widget<Kestrova::WidgetTextEdit>(CtrlScenes::ID_TEXT);
        for (int line = 1; line <= edit->getLineCount(); ++line) {
            std::string text = edit->getLine(line).c_str();
            const size_t at = text.find(from);
            if (at == std::string::npos) continue;
            text.replace(at, from.size(), to);
            edit->setLine(line, text.c_str());
            app->onAction(CtrlScenes::ID_TEXT, 0);
            return;
        }
        ADD_FAILURE() << from << " is not in the editor";
    }
    Kestrova::Scene* scene() { return tab()->getSceneId() > 0 ? kit().sceneMgr().get(tab()->getSceneId()) : nullptr; }

    // A mouse event in the window as the program's loop hands it to the application.
    void mouse(SDL_EventType type, float x, float y, Uint8 button = 0, SDL_MouseButtonFlags held = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_EVENT_MOUSE_MOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = held;
        } else {
            event.button.x = x;
            event.button.y = y;
            event.button.button = button;
            event.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        }
        app->handleEvent(event);
    }
    void rightDrag(float fromX, float fromY, float toX, float toY) {
        mouse(SDL_EVENT_MOUSE_BUTTON_DOWN, fromX, fromY, SDL_BUTTON_RIGHT);
        mouse(SDL_EVENT_MOUSE_MOTION, (fromX + toX) / 2, (fromY + toY) / 2, 0, SDL_BUTTON_RMASK);
        mouse(SDL_EVENT_MOUSE_MOTION, toX, toY, 0, SDL_BUTTON_RMASK);
        mouse(SDL_EVENT_MOUSE_BUTTON_UP, toX, toY, SDL_BUTTON_RIGHT);
    }

    // A message box's title and lines, joined by '|'.
    static std::string boxText(Kestrova::Panel* box) {
        std::string out;
        for (int id : {10, 12, 13}) {
            Kestrova::WidgetLabel* label = box ? box->getLabel(id) : nullptr;
            if (!label) continue;
            Kestrova::string line;
            label->getText(line);
            if (!out.empty()) out += '|';
            out += line.c_str();
        }
        return out;
    }

    // The scene drawn alone on the window, the editor's panels hidden, as a snapshot the
    // caller frees.
    SDL_Surface* drawScene(Kestrova::Scene& scene) {
        Kestrova::Widget* panels[] = {&menu()->baseWidget(), &tabPanel()->baseWidget()};
        for (Kestrova::Widget* base : panels) base->hide();
        driver->screen().setRenderCallback([this, &scene](int) {
            driver->screen().clear(0, 0, 0, 255);
            return scene.render(0, 0);
        });
        driver->runFrames(2);
        SDL_Surface* frame = driver->screen().getSnapshot();
        driver->screen().setRenderCallback([this](int ticked) { return app->render(ticked); });
        for (Kestrova::Widget* base : panels) base->show();
        return frame;
    }
    // Pixels where two snapshots differ, and pixels that are not black in the first.
    static std::pair<int, int> compareFrames(SDL_Surface* a, SDL_Surface* b) {
        int differing = 0, drawn = 0;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) {
                Uint8 r1, g1, b1, a1, r2, g2, b2, a2;
                SDL_ReadSurfacePixel(a, x, y, &r1, &g1, &b1, &a1);
                SDL_ReadSurfacePixel(b, x, y, &r2, &g2, &b2, &a2);
                if (r1 != r2 || g1 != g2 || b1 != b2 || a1 != a2) ++differing;
                if (r1 || g1 || b1) ++drawn;
            }
        return {differing, drawn};
    }

    // The line of the text holding `marker`.
    static std::string lineWith(const std::string& text, const std::string& marker) {
        const size_t at = text.find(marker);
        if (at == std::string::npos) return "";
        const size_t start = text.rfind('\n', at);
        const size_t end = text.find('\n', at);
        return text.substr(start == std::string::npos ? 0 : start + 1,
                           end == std::string::npos ? std::string::npos : end - (start == std::string::npos ? 0 : start + 1));
    }

    std::string archivePath;
    std::string archiveName;
};
