#pragma once
// The Scenes tab over an archive alone in a folder of its own, so that what an export writes
// beside it can be listed, and the modal boxes of a delete or an export answered as a user
// answers them while what each box said is kept.
#include <Kestrova/GUI.h>
#include <Kestrova/WidgetSimple.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../modal_script.h"
#include "running_clock.h"
#include "scenes_fixture.h"

class SceneFilesTest : public ScenesTabTest {
protected:
    void SetUp() override {
        ScenesTabTest::SetUp();
        // Two folders down, so that a name climbing out of the archive's folder still lands
        // in the test's own tree, where it is seen and removed.
        folder = uniqueTempPath("tree");
        archiveFolder = folder + "/outer/inner";
        std::filesystem::create_directories(archiveFolder);
        useArchive(archiveFolder + "/game.kdc");
    }
    void TearDown() override {
        ScenesTabTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    // A new empty archive at `path` becomes the open one, as the archive menu leaves it.
    void useArchive(const std::string& path) {
        kit().archiveMgr().close(status->archiveId);
        std::filesystem::remove(archivePath);
        const int id = kit().archiveMgr().create(path.c_str());
        ASSERT_GT(id, 0) << path;
        status->archiveId = id;
        status->archiveOpen = true;
        status->filePath = kit().archiveMgr().get(id)->getName();
        archivePath = path;
        archiveName = std::filesystem::path(path).filename().string();
        app->updateFrame();
    }
    void storePicture(const std::string& file, const std::string& name) {
        const int picture = kit().imageMgr().loadFromFile(file.c_str(), "");
        ASSERT_GT(picture, 0) << file;
        ASSERT_EQ(kit().imageMgr().get(picture)->save(status->archiveId, name.c_str()), 0) << name;
        kit().imageMgr().close(picture);
    }
    void storeSheet(const std::string& name) { storePicture(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png", name); }
    static std::string tileSetText(const std::string& name, const std::vector<std::string>& sources) {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"" + name +
                           "\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" columns=\"2\">\n";
        for (size_t i = 0; i < sources.size(); ++i) {
            const std::string image = " <image source=\"" + sources[i] + "\" width=\"16\" height=\"16\"/>\n";
            text += i == 0 ? image : " <tile id=\"" + std::to_string(i) + "\">\n " + image + " </tile>\n";
        }
        return text + "</tileset>\n";
    }
    std::string kdc(const std::string& entry) const { return "kdc://" + archiveName + "/" + entry; }

    // An archive at `path` encrypted under a key the open one does not hold, as a game's levels
    // are once made ready to ship: nothing around can read its maps.
    void storeLockedArchive(const std::string& path) {
        const int id = kit().archiveMgr().create(path.c_str());
        ASSERT_GT(id, 0) << path;
        Kestrova::Archive& locked = *kit().archiveMgr().get(id);
        const std::string key = "shipping key";
        ASSERT_EQ(locked.setKey(reinterpret_cast<const uint8_t*>(key.data()), unsigned(key.size())), 0);
        ASSERT_EQ(locked.encrypt(), 0);
        kit().archiveMgr().close(id);
    }

    // Active blocks as "name|type", sorted.
    std::vector<std::string> activeBlocks() {
        std::vector<std::string> names;
        for (const std::string& entry : blockIndex())
            if (entry.find("|deleted") == std::string::npos) names.push_back(entry);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every file below the test's folder, relative to it, but for the archive's lock file.
    std::vector<std::string> filesInTree() {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() != ".lock") files.push_back(std::filesystem::relative(entry.path(), folder).string());
        std::sort(files.begin(), files.end());
        return files;
    }

    // One answer to a modal box: a shortcut key (o, y, n, c) or a click on a choice row.
    struct Answer {
        SDL_Keycode key = SDLK_UNKNOWN;
        int row = 0;
    };
    static Answer key(SDL_Keycode k) { return Answer{k, 0}; }
    static Answer row(int id) { return Answer{SDLK_UNKNOWN, id}; }

    // The title of the box in front, "|", and its text lines joined by line feeds.
    static std::string frontBoxText() {
        Kestrova::Panel* box = frontPanel();
        if (!box) return "<no box>";
        Kestrova::string text;
        if (Kestrova::WidgetLabel* title = box->getLabel(10)) title->getText(text);
        std::string said = std::string(text.c_str()) + "|";
        for (int id = 12; Kestrova::WidgetLabel* line = box->getLabel(id); ++id) {
            line->getText(text);
            if (id > 12) said += '\n';
            said += text.c_str();
        }
        return said;
    }

    // Runs `call`, answering the boxes it opens in order; `said` gets what each box said.
    // Fails the test when a box was left unanswered.
    template <class Call>
    auto answering(const std::vector<Answer>& answers, std::vector<std::string>& said, Call call) {
        RunningClock running;
        said.clear();
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        for (const Answer& answer : answers) {
            script.wait(2).then([&said] { said.push_back(frontBoxText()); });
            if (answer.row)
                script.click([id = answer.row] { return centreOfWidget(id); });
            else
                script.key(answer.key);
        }
        // A box nobody expected is recorded and closed, so that the test fails instead of waiting.
        script.wait(2).then([&said] { said.push_back(frontBoxText()); }).quit();
        const auto result = call();
        EXPECT_EQ(said.size(), answers.size()) << "boxes shown";
        return result;
    }

    std::string folder;
    std::string archiveFolder;
};
