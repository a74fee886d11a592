#pragma once
// The Scenes tab with an archive of its own, the example files of Debian's Tiled package
// copied into a folder of the test's own (gzipped ones unpacked), and modal boxes answered as
// a user answers them while their text is kept for the test to read.
#include <Kestrova/GUI.h>
#include <Kestrova/Scene.h>
#include <SDL3/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../modal_script.h"
#include "../scenes_tab/scenes_fixture.h"
#include "running_clock.h"
#include "tiled_examples.h"

class TiledImportTest : public ScenesTabTest {
protected:
    void SetUp() override {
        ScenesTabTest::SetUp();
        folder = uniqueTempPath("files");
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        ScenesTabTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    // The examples' folder, or "" (the test then skips).
    static std::string examples() {
        return tiledExamplesFolder();
    }
    // A file or folder of the examples copied into the test's folder, every .gz file unpacked
    // beside its copy; the copy's path.
    std::string copyExamples(const std::string& relative) {
        const std::string to = folder + "/" + std::filesystem::path(relative).filename().string();
        std::filesystem::copy(examples() + "/" + relative, to, std::filesystem::copy_options::recursive);
        std::vector<std::string> files{to};
        if (std::filesystem::is_directory(to))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(to))
                files.push_back(entry.path().string());
        for (const std::string& packed : files)
            if (std::filesystem::path(packed).extension() == ".gz") {
                const std::string command = "gzip -dc '" + packed + "' > '" + packed.substr(0, packed.size() - 3) + "'";
                EXPECT_EQ(std::system(command.c_str()), 0) << command;
            }
        return to;
    }
    static std::string fileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // A message box as "title|line|line..." (labels 10, then 12 onwards).
    static std::string boxText(Kestrova::Panel* box) {
        auto label = [box](int id) {
            Kestrova::string text;
            if (box && box->getLabel(id)) box->getLabel(id)->getText(text);
            return std::string(text.c_str());
        };
        std::string text = label(10);
        for (int id = 12; box && box->getLabel(id); ++id) {
            text += '|';
            text += label(id);
        }
        return text;
    }
    // Runs `call` with the modal waits it meets answered in turn: each answer is a key (a box's
    // shortcut) or, when `clicks` names it, a click on a widget of that id; the texts of the
    // boxes answered go to `seen`.
    struct Answer {
        SDL_Keycode key = 0;
        int clickWidget = 0;
    };
    template <class Call>
    auto answeringAll(const std::vector<Answer>& answers, std::vector<std::string>& seen, Call call) {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        for (const Answer& answer : answers) {
            script.wait(2).then([&seen] { seen.push_back(boxText(frontPanel())); });
            if (answer.clickWidget) {
                const int id = answer.clickWidget;
                script.click([id] { return centreOfWidget(id); });
            } else {
                script.key(answer.key);
            }
        }
        return call();
    }

    // Names of the archive's active blocks of a type.
    std::vector<std::string> activeBlocks(const std::string& type) {
        std::vector<std::string> names;
        for (const std::string& entry : blockIndex()) {
            const size_t bar = entry.find('|');
            if (entry.substr(bar + 1) == type) names.push_back(entry.substr(0, bar));
        }
        return names;
    }

    std::string folder;
};
