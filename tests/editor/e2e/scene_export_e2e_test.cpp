// The built EditorZov's Scenes tab on a real X server exporting two maps into the folder of
// their archive: Tiled's desert stored as desert_ex.tmx, and a copy whose sheet is inverted
// stored as negdesert.tmx, its tile set kept apart by the archive under a name of its own. A
// user exports both in full with the Export button, and each exported map draws as the map
// stored for it.
#include <Kestrova/Scene.h>

#include <algorithm>

#include "editor_program_fixture.h"
#include "tiled_examples.h"

namespace {

// Window points: the Scenes tab's Export button; the choice box's first row button ("Export
// Full"), 535 pixels wide and centred, and its rows; the rows of the block list; the tab panel.
constexpr int EXPORT_X = 176, EXPORT_Y = 294;
constexpr int EXPORT_FULL_X = (1400 - 535) / 2 + 535 - 30 - 61;
constexpr int EXPORT_FULL_Y = 467;
constexpr SDL_Rect TAB_PANEL{0, 40, 200, 960};
constexpr SDL_Rect CHOICE_ROWS{(1400 - 535) / 2, 420, 535, 160};
constexpr int BOX_PIXELS = 5000;

class SceneExportProgram : public EditorProgram {
protected:
    void TearDown() override {
        EditorProgram::TearDown();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    // The row of the Scenes tab's block list that shows `name`: its place among the archive's
    // maps, tile sets and templates in byte order, as the list sorts them; 0 when it is not there.
    static int rowOf(const std::string& archive, const std::string& name) {
        Kestrova::ArchiveMgr& archives = Kestrova::Main::instance().archiveMgr();
        const int id = archives.load(archive.c_str(), Kestrova::AOM_READONLY);
        std::vector<std::string> listed;
        for (unsigned i = 0; id > 0 && i < archives.get(id)->getIndexCount(); ++i) {
            Kestrova::Archive::Block block;
            if (archives.get(id)->blockAt(i, block) != 0 || block.deleted || std::string(block.type) != "ZOV_XML")
                continue;
            const std::string entry = block.name;
            const std::string extension = entry.substr(entry.find_last_of('.') + 1);
            if (extension == "tmx" || extension == "tsx" || extension == "tx") listed.push_back(entry);
        }
        if (id > 0) archives.close(id);
        std::sort(listed.begin(), listed.end());
        const auto found = std::find(listed.begin(), listed.end(), name);
        return found == listed.end() ? 0 : int(found - listed.begin()) + 1;
    }
    // Opens the map's row, presses Export and Export Full, waits until the exported map is
    // written whole and closes the box that lists what was written. The row is clicked until
    // the map is read: a click can land while the window is still redrawing.
    void exportFull(const std::string& window, const std::string& map, int row) {
        ASSERT_GT(row, 0) << map << " is not listed";
        const std::string opened = "loading level from '" + map + "'";
        bool read = false;
        for (int attempt = 0; attempt < 10 && !read; ++attempt) {
            click(window, FIRST_ROW_X, FIRST_ROW_Y + ROW_HEIGHT * (row - 1));
            read = waitUntil([&] { return editorLogText().find(opened) != std::string::npos; }, 5s);
        }
        ASSERT_TRUE(read) << map << " never opened (row " << row << ")";
        ASSERT_TRUE(clickAndWait(window, EXPORT_X, EXPORT_Y, CHOICE_ROWS, BOX_PIXELS)) << "no export choice";
        click(window, EXPORT_FULL_X, EXPORT_FULL_Y);
        const std::string exported = folder + "/" + map;
        EXPECT_TRUE(waitUntil([&] { return readWholeFile(exported).find("</map>") != std::string::npos; }, kEventLimit))
            << map << " was not exported";
        EXPECT_TRUE(answerBox(window, "o")) << "the box listing what " << map << " wrote stayed";
    }

    std::string folder;
};

TEST_F(SceneExportProgram, TwoMapsExportedIntoOneFolderEachDrawTheirOwnTiles) {
    const std::string examples = tiledExamplesFolder();
    if (examples.empty()) GTEST_SKIP() << kNoTiledExamples;
    Kestrova::Main& kit = Kestrova::Main::instance();
    folder = uniqueTempPath("export");
    std::filesystem::remove_all(folder);
    const std::string sources = folder + "/sources";
    copyDesertAndItsNegative(examples, sources);
    if (HasFatalFailure()) return;

    // Stored by the kit as a map is stored: the copy's tile set and picture take free names.
    const std::string archive = folder + "/game.kdc";
    for (const auto& [file, map] :
         {std::pair{"/desert.tmx", "desert_ex"}, std::pair{"/neg/negdesert.tmx", "negdesert"}}) {
        const int scene = kit.sceneMgr().loadFromFile((sources + file).c_str(), nullptr);
        ASSERT_GT(scene, 0) << file;
        ASSERT_EQ(kit.sceneMgr().get(scene)->save(map, map, archive.c_str(), true), 0) << map;
        kit.sceneMgr().close(scene);
    }
    const std::vector<uint32_t> storedDesert =
        drawnPixels(kit.sceneMgr().load(archive.c_str(), "desert_ex.tmx", nullptr));
    const std::vector<uint32_t> storedNegated =
        drawnPixels(kit.sceneMgr().load(archive.c_str(), "negdesert.tmx", nullptr));
    ASSERT_FALSE(storedDesert.empty());
    ASSERT_NE(storedDesert, storedNegated);

    const std::string window = showEditor({archive});
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(clickAndWait(window, tabX(TAB_SCENES), MENU_Y, TAB_PANEL)) << "no Scenes tab";
    ASSERT_NO_FATAL_FAILURE(exportFull(window, "negdesert.tmx", rowOf(archive, "negdesert.tmx")));
    ASSERT_NO_FATAL_FAILURE(exportFull(window, "desert_ex.tmx", rowOf(archive, "desert_ex.tmx")));
    // The second export asked nothing (it would have written nothing before an answer).
    EXPECT_EQ(quitEditor(window), 0);

    EXPECT_EQ(drawnPixels(kit.sceneMgr().loadFromFile((folder + "/negdesert.tmx").c_str(), nullptr)), storedNegated)
        << "the exported negdesert.tmx draws other tiles than the stored one";
    EXPECT_EQ(drawnPixels(kit.sceneMgr().loadFromFile((folder + "/desert_ex.tmx").c_str(), nullptr)), storedDesert)
        << "the exported desert_ex.tmx draws other tiles than the stored one";
}

}  // namespace
