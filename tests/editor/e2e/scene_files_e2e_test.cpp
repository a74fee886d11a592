// The built EditorZov's Scenes tab on a real X server: a user opens a template from the block
// list, exports it with the Export button (it lands beside the KDC file) and deletes it with
// the Delete button, answering the question with the keyboard.
#include <Kestrova/Archive.h>

#include "editor_program_fixture.h"

namespace {

// Window points of the Scenes tab's Delete and Export buttons; the tab panel, and the text
// editor right of it, where an open template's text shows.
constexpr int DELETE_X = 151, DELETE_Y = 229;
constexpr int EXPORT_X = 176, EXPORT_Y = 294;
constexpr SDL_Rect TAB_PANEL{0, 40, 200, 960};
constexpr SDL_Rect TEXT_VIEW{200, 40, 1200, 960};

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

    ASSERT_TRUE(clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) << "the Scenes tab never showed";
    ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, FIRST_ROW_Y, TEXT_VIEW)) << "the template's text never showed";
    click(window, EXPORT_X, EXPORT_Y);
    const std::string exported = folder + "/a.tx";
    const std::string object = "<object name=\"crate\" width=\"16\" height=\"16\"/>";
    // The file shows before its last bytes are written.
    EXPECT_TRUE(waitUntil([&] { return readWholeFile(exported).find(object) != std::string::npos; }, kEventLimit))
        << "nothing was exported: " << readWholeFile(exported);
    EXPECT_FALSE(std::filesystem::exists(exported + ".xml"));
    EXPECT_TRUE(answerBox(window, "o")) << "the box saying where the template went stayed";

    // Delete asks "Are you sure...?"; the user answers Yes with its key.
    const std::string undeleted = readWholeFile(archive);
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* asked = screenshot(window);
    click(window, DELETE_X, DELETE_Y);
    const bool shown =
        waitForScreen(window, [&](SDL_Surface* shot) { return changedPixels(asked, shot, kBoxMiddle) > 1000; });
    SDL_DestroySurface(asked);
    ASSERT_TRUE(shown) << "Delete asked nothing";
    EXPECT_TRUE(answerBox(window, "y")) << "the question stayed";
    EXPECT_TRUE(waitUntil([&] { return readWholeFile(archive) != undeleted; }, kEventLimit)) << "nothing was deleted";

    EXPECT_EQ(quitEditor(window), 0);
    EXPECT_EQ(activeBlocks(archive), std::vector<std::string>{"b.tx"});
}

}  // namespace
