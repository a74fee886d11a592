// The built EditorZov's Scenes tab on a real X server: a user opens a template from the block
// list, exports it with the Export button (it lands beside the KDC file) and deletes it with
// the Delete button, answering the question with the keyboard.
#include <Kestrova/Archive.h>

#include <fstream>
#include <sstream>

#include "editor_program_fixture.h"

namespace {

using namespace std::chrono_literals;

// Window points of the Scenes tab's Delete and Export buttons.
constexpr int DELETE_X = 151, DELETE_Y = 229;
constexpr int EXPORT_X = 176, EXPORT_Y = 294;

const char* const TEMPLATE = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <object name=\"crate\" width=\"16\" "
                             "height=\"16\"/>\n</template>\n";

class SceneFilesProgram : public EditorProgram {
protected:
    // A KDC file alone in a folder, holding the templates a.tx and b.tx.
    std::string makeTemplateArchive() {
        folder = uniqueTempPath("files");
        std::filesystem::create_directories(folder);
        return archiveOfTexts(folder + "/game.kdc", {{"a.tx", "ZOV_XML", TEMPLATE}, {"b.tx", "ZOV_XML", TEMPLATE}});
    }
    std::vector<std::string> activeBlocks(const std::string& path) {
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int id = kit.archiveMgr().load(path.c_str(), Kestrova::AOM_READONLY);
        std::vector<std::string> names;
        Kestrova::Archive* archive = id > 0 ? kit.archiveMgr().get(id) : nullptr;
        for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
            Kestrova::Archive::Block block;
            if (archive->blockAt(i, block) == 0 && !block.deleted) names.emplace_back(block.name);
        }
        if (id > 0) kit.archiveMgr().close(id);
        return names;
    }
    void TearDown() override {
        EditorProgram::TearDown();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    std::string folder;
};

TEST_F(SceneFilesProgram, AUserExportsATemplateBesideTheArchiveAndDeletesIt) {
    const std::string archive = makeTemplateArchive();
    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());

    click(window, tabX(TAB_SCENES), MENU_Y, 500ms);
    click(window, FIRST_ROW_X, FIRST_ROW_Y, 500ms);
    click(window, EXPORT_X, EXPORT_Y);
    const std::string exported = folder + "/a.tx";
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::is_regular_file(exported); }, 10s)) << "nothing was exported";
    std::this_thread::sleep_for(300ms);
    std::ifstream in(exported);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<object name=\"crate\" width=\"16\" height=\"16\"/>"), std::string::npos) << text.str();
    EXPECT_FALSE(std::filesystem::exists(exported + ".xml"));

    // Delete asks "Are you sure...?"; the user answers Yes with its key.
    click(window, DELETE_X, DELETE_Y, 1s);
    key(window, "y");
    std::this_thread::sleep_for(1s);

    EXPECT_EQ(quitEditor(window), 0);
    EXPECT_EQ(activeBlocks(archive), std::vector<std::string>{"b.tx"});
}

}  // namespace
