// Deleting maps and tile sets in the Scenes tab: each way of deleting on one archive of maps,
// a template and tile sets that share pictures, with the block lists before and after and
// every box the user sees; and the report of what was kept, ten lines a box.
#include <Kestrova/Tool.h>

#include <set>

#include "scene_files_fixture.h"
#include "scenes/full_delete_scan.h"

namespace {

using namespace Kestrova;

constexpr int FULL = 4;
constexpr int SINGLE = 8;
const std::string NOTE = "\n\nLinked images may also be used by sprites, tiles, fonts or cursors.";
const std::string KEPT = "Full delete: resources kept|These resources were kept:\n";
const std::string NOT_DELETED =
    "Full delete: resources kept|The selected TileSet was not deleted. These resources were kept:\n";

class SceneDelete : public SceneFilesTest {
protected:
    // Maps a.tmx and b.tmx share shared.tsx; only a.tmx uses only.tsx (by a kdc:// address
    // of its own archive) and names a tile set of another archive; a tile set and an image
    // layer inside a.tmx's groups; the template t.tx uses tpl.tsx; nothing uses lonely.tsx,
    // whose pictures are its own, another tile set's, an image layer's, a missing one and one
    // of another archive; its own picture is a stored panel's skin too; b.tmx has an object
    // made from t.tx; e.tmx's image layers alone show sky.png, and another archive's picture;
    // nothing uses the template spare.tx.
    void storeFixture() {
        for (const char* picture : {"own.png", "shared.png", "layer.png", "lonely.png", "tpl.png"}) storeSheet(picture);
        storeBlock("only.tsx", "ZOV_XML", tileSetText("only", {"own.png"}));
        storeBlock("shared.tsx", "ZOV_XML", tileSetText("shared", {"shared.png"}));
        storeBlock("tpl.tsx", "ZOV_XML", tileSetText("tpl", {"tpl.png"}));
        storeBlock("lonely.tsx", "ZOV_XML",
                   tileSetText("lonely", {"lonely.png", kdc("shared.png"), "layer.png", "missing.png",
                                          "kdc://other.kdc/x.png"}));
        storeBlock("a.tmx", "ZOV_XML",
                   "<map>\n <tileset firstgid=\"1\" source=\"" + kdc("only.tsx") +
                       "\"/>\n <tileset firstgid=\"5\" source=\"shared.tsx\"/>\n"
                       " <tileset firstgid=\"9\" source=\"kdc://other.kdc/ext.tsx\"/>\n"
                       " <group><tileset firstgid=\"13\" source=\"tpl.tsx\"/>\n"
                       "  <group><imagelayer><image source=\"layer.png\"/></imagelayer></group></group>\n</map>\n");
        storeBlock("b.tmx", "ZOV_XML",
                   "<map><tileset firstgid=\"1\" source=\"shared.tsx\"/>"
                   "<objectgroup id=\"2\"><object id=\"1\" template=\"t.tx\"/></objectgroup></map>");
        storeBlock("t.tx", "ZOV_XML",
                   "<template><tileset firstgid=\"1\" source=\"tpl.tsx\"/><object width=\"8\" height=\"8\"/></template>");
        storeBlock("spare.tx", "ZOV_XML", "<template><object width=\"8\" height=\"8\"/></template>");
        storeSheet("sky.png");
        storeBlock("e.tmx", "ZOV_XML",
                   "<map><imagelayer><image source=\"sky.png\"/></imagelayer>"
                   "<imagelayer><image source=\"kdc://other.kdc/cloud.png\"/></imagelayer></map>");
        const int hud = kit().guiMgr().create("Hud", GUIMgr::KIND_PANEL);
        ASSERT_GT(hud, 0);
        ASSERT_EQ(kit().guiMgr().getPanel(hud)->createButton("Play", 1)->setBackgroundImage(status->archiveId,
                                                                                          "lonely.png", WS_NORMAL),
                  0);
        ASSERT_EQ(kit().guiMgr().getPanel(hud)->save(status->archiveId), 0);
        kit().guiMgr().close(hud);
    }
    // Deletes `name` as the user does: selects it in the list and presses Delete.
    void deleteAnswering(const std::string& name, const std::vector<Answer>& answers, std::vector<std::string>& said) {
        status->listsChanged = true;
        app->updateFrame();
        openBlock(name);
        answering(answers, said, [&] { return app->onAction(CtrlBase::ID_DELETE, 0); });
    }
    static std::vector<std::string> without(std::vector<std::string> blocks, const std::set<std::string>& gone) {
        std::erase_if(blocks, [&](const std::string& entry) { return gone.count(entry.substr(0, entry.find('|'))) > 0; });
        return blocks;
    }
    // One delete on the fixture in an archive of its own: what each box says ("" not read),
    // and the blocks it takes.
    struct DeleteCase {
        const char* what;
        std::string name;
        std::vector<Answer> answers;
        std::vector<std::string> boxes;
        std::set<std::string> gone;
    };
    void expectDelete(const DeleteCase& c) {
        useArchive(archiveFolder + "/case" + std::to_string(++cases) + ".kdc");
        storeFixture();
        const std::vector<std::string> before = activeBlocks();
        std::vector<std::string> said;
        deleteAnswering(c.name, c.answers, said);
        for (size_t i = 0; i < c.boxes.size() && i < said.size(); ++i) {
            if (!c.boxes[i].empty()) {
                EXPECT_EQ(said[i], c.boxes[i]) << c.what << ", box " << i;
            }
        }
        EXPECT_EQ(activeBlocks(), without(before, c.gone)) << c.what;
        const std::vector<std::string> names = listed();
        EXPECT_EQ(std::count(names.begin(), names.end(), c.name), c.gone.count(c.name) ? 0 : 1)
            << c.what << ": the list follows the archive";
    }

    int cases = 0;
};

TEST_F(SceneDelete, EachWayOfDeletingRemovesWhatItSaysAndReportsWhatItKept) {
    const DeleteCase cases[] = {
        {"full map: its own tile set goes, the shared one and every picture stay",
         "a.tmx",
         {row(FULL), key(SDLK_O)},
         {"Delete Tiled Map|",
          KEPT + "\nImage layer.png - still used by the tile set \"lonely.tsx\"\nImage own.png - was used by TileSet only.tsx, deleted with a.tmx"
                 "\nImage shared.png - referenced by TileSet shared.tsx"
                 "\nTileSet kdc://other.kdc/ext.tsx - external dependency of a.tmx"
                 "\nTileSet shared.tsx - still used by the map \"b.tmx\"" + NOTE},
         {"a.tmx", "only.tsx"}},
        {"full map whose tile set another map uses first in index order",
         "b.tmx",
         {row(FULL), key(SDLK_O)},
         {"Delete Tiled Map|",
          KEPT + "\nImage shared.png - referenced by TileSet shared.tsx\nTileSet shared.tsx - still used by the map \"a.tmx\"" + NOTE},
         {"b.tmx"}},
        {"full map: the picture only its image layer shows goes on Yes",
         "e.tmx",
         {row(FULL), key(SDLK_Y), key(SDLK_O)},
         {"Delete Tiled Map|",
          "Full Map Delete|Delete these images that only the map's image layers show?\n- sky.png\n\nNo other map, "
          "tile set, template or panel of the KDC uses them. Delete the images?",
          KEPT + "\nImage kdc://other.kdc/cloud.png - external dependency of e.tmx" + NOTE},
         {"e.tmx", "sky.png"}},
        {"full map: the picture only its image layer shows is kept on No",
         "e.tmx",
         {row(FULL), key(SDLK_N), key(SDLK_O)},
         {"Delete Tiled Map|", "",
          KEPT + "\nImage kdc://other.kdc/cloud.png - external dependency of e.tmx\nImage sky.png - kept by choice" + NOTE},
         {"e.tmx"}},
        {"TMX only", "a.tmx", {row(SINGLE)}, {"Delete Tiled Map|"}, {"a.tmx"}},
        {"cancel", "a.tmx", {key(SDLK_C)}, {"Delete Tiled Map|"}, {}},
        {"full tile set in use: nothing goes",
         "shared.tsx",
         {row(FULL), key(SDLK_O)},
         {"Delete Tiled TileSet|", NOT_DELETED + "\nTileSet shared.tsx - still used by the map \"a.tmx\" and the map \"b.tmx\"" + NOTE},
         {}},
        {"full tile set a template uses", "tpl.tsx", {row(FULL), key(SDLK_O)},
         {"Delete Tiled TileSet|", NOT_DELETED + "\nTileSet tpl.tsx - still used by the template \"t.tx\" and the map \"b.tmx\"" + NOTE}, {}},
        {"full unused tile set, its own picture deleted on Yes",
         "lonely.tsx",
         {row(FULL), key(SDLK_Y), key(SDLK_O)},
         {"Delete Tiled TileSet|",
          "Full TileSet Delete|Delete these images linked to the TileSet?\n- lonely.png (used by the panel \"Hud\")"
          "\n\nNo other TSX or map image "
          "layer was found using them. Other resources may still use them. Delete the images?",
          KEPT + "\nImage kdc://other.kdc/x.png - referenced by TileSet lonely.tsx\nImage layer.png - still used by a.tmx"
                 "\nImage missing.png - not stored in this KDC\nImage shared.png - still used by shared.tsx" + NOTE},
         {"lonely.tsx", "lonely.png"}},
        {"full unused tile set, pictures kept on No",
         "lonely.tsx",
         {row(FULL), key(SDLK_N), key(SDLK_O)},
         {"Delete Tiled TileSet|", "",
          KEPT + "\nImage kdc://other.kdc/x.png - referenced by TileSet lonely.tsx\nImage layer.png - still used by a.tmx"
                 "\nImage lonely.png - kept by choice\nImage missing.png - not stored in this KDC"
                 "\nImage shared.png - still used by shared.tsx" + NOTE},
         {"lonely.tsx"}},
        {"TSX only of a tile set nothing uses, after the question", "lonely.tsx", {row(SINGLE), key(SDLK_Y)},
         {"Delete Tiled TileSet|", "Delete Tiled TileSet|Are you sure you want to delete \"lonely.tsx\"?"},
         {"lonely.tsx"}},
        {"TSX only, declined", "lonely.tsx", {row(SINGLE), key(SDLK_N)}, {"Delete Tiled TileSet|", ""}, {}},
        // Neither map that uses it loads as it stands (a.tmx names a tile set of an archive that is
        // not there, b.tmx's object layer has no name): they lose nothing by the delete, whose
        // question names them and why the first does not load. A map that loads refuses it
        // (MapDependencyRoutes).
        {"TSX only of a tile set only maps that do not load use, after the question", "shared.tsx",
         {row(SINGLE), key(SDLK_N)},
         {"Delete Tiled TileSet|",
          "Delete Tiled TileSet|Are you sure you want to delete \"shared.tsx\"?\nThe map \"a.tmx\" and the map "
          "\"b.tmx\", which use it, do not load now, with it or without it: Unsupported orientation '' (only "
          "orthogonal is supported)."},
         {}},
        {"template nothing uses", "spare.tx", {key(SDLK_Y)},
         {"Delete Tiled Template|Are you sure you want to delete \"spare.tx\"?"}, {"spare.tx"}},
        {"template, declined", "spare.tx", {key(SDLK_N)}, {""}, {}},
        {"template only a map that does not load uses, after the question", "t.tx", {key(SDLK_N)},
         {"Delete Tiled Template|Are you sure you want to delete \"t.tx\"?\nThe map \"b.tmx\", which uses it, does not "
          "load now, with it or without it: Unsupported orientation '' (only orthogonal is supported)."},
         {}},
    };
    openTab();
    for (const DeleteCase& c : cases) expectDelete(c);
}

// The maps of an archive beside under another key (a game's levels made ready to ship) could not
// be searched for users: a full delete keeps a tile set they might read and says so; a question
// says they may still use what it would delete, and the user's answer stands; a template, which
// no map of another archive reads, is asked about as ever.
TEST_F(SceneDelete, WhatAnArchiveBesideUnderAnotherKeyMightUseIsKeptOrAskedAbout) {
    const std::string locked = ": they are encrypted under a key this archive does not hold, so they could not be searched";
    const std::string lockedLine = "\nIt may still be used by the maps of the archive \"shipped.kdc\"" + locked + ".";
    const DeleteCase cases[] = {
        {"full map: its own tile set stays",
         "a.tmx",
         {row(FULL), key(SDLK_O)},
         {"Delete Tiled Map|",
          KEPT + "\nImage layer.png - still used by the tile set \"lonely.tsx\"\nImage own.png - referenced by TileSet only.tsx"
                 "\nImage shared.png - referenced by TileSet shared.tsx"
                 "\nTileSet kdc://other.kdc/ext.tsx - external dependency of a.tmx"
                 "\nTileSet only.tsx - may still be used by the maps of the archive \"shipped.kdc\"" + locked +
                 "\nTileSet shared.tsx - still used by the map \"b.tmx\"" + NOTE},
         {"a.tmx"}},
        {"full map: the picture only its image layer shows goes on Yes",
         "e.tmx",
         {row(FULL), key(SDLK_Y), key(SDLK_O)},
         {"Delete Tiled Map|",
          "Full Map Delete|Delete these images that only the map's image layers show?\n- sky.png\n\nNo other map, "
          "tile set, template or panel of the KDC uses them.\nThey may still be used by the maps of the archive "
          "\"shipped.kdc\"" + locked + ".\nDelete the images?"},
         {"e.tmx", "sky.png"}},
        {"full unused tile set: nothing goes",
         "lonely.tsx",
         {row(FULL), key(SDLK_O)},
         {"Delete Tiled TileSet|",
          NOT_DELETED + "\nImage kdc://other.kdc/x.png - referenced by TileSet lonely.tsx\nTileSet lonely.tsx - may "
                        "still be used by the maps of the archive \"shipped.kdc\"" + locked + NOTE},
         {}},
        {"TSX only of a tile set nothing here uses, after the question", "lonely.tsx", {row(SINGLE), key(SDLK_Y)},
         {"Delete Tiled TileSet|", "Delete Tiled TileSet|Are you sure you want to delete \"lonely.tsx\"?" + lockedLine},
         {"lonely.tsx"}},
        // A map's templates are read from its own archive only.
        {"template nothing here uses, declined", "spare.tx", {key(SDLK_N)},
         {"Delete Tiled Template|Are you sure you want to delete \"spare.tx\"?"}, {}},
    };
    ASSERT_NO_FATAL_FAILURE(storeLockedArchive(archiveFolder + "/shipped.kdc"));
    openTab();
    for (const DeleteCase& c : cases) expectDelete(c);
}

// A backup of the open archive in a folder beside has its file name: the boxes name it by its
// path from the open archive's folder, whether its map is named or it could not be searched.
TEST_F(SceneDelete, AnArchiveOfTheOpenOnesFileNameIsNamedWithItsFolder) {
    openTab();
    storeFixture();
    const std::string backup = folder + "/outer/Backup/game.kdc";
    {
        const int id = kit().archiveMgr().create(backup.c_str());
        ASSERT_GT(id, 0);
        const std::string map = "<map><tileset firstgid=\"1\" source=\"kdc://../inner/game.kdc/lonely.tsx\"/></map>";
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", "old.tmx");
        std::snprintf(block.type, sizeof block.type, "%s", "ZOV_XML");
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(map.data()));
        block.size = map.size();
        ASSERT_GE(kit().archiveMgr().get(id)->blockAdd(block), 0);
        kit().archiveMgr().close(id);
    }
    std::vector<std::string> said;
    // That map does not load (it has no orientation): the question names it.
    deleteAnswering("lonely.tsx", {row(SINGLE), key(SDLK_N)}, said);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[1].find("The map \"old.tmx\" of the archive \"../Backup/game.kdc\""), std::string::npos) << said[1];
    std::filesystem::remove(backup);
    ASSERT_NO_FATAL_FAILURE(storeLockedArchive(backup));
    deleteAnswering("lonely.tsx", {row(SINGLE), key(SDLK_N)}, said);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[1].find("the maps of the archive \"../Backup/game.kdc\": they are encrypted"), std::string::npos)
        << said[1];
    EXPECT_NE(loadBlock("lonely.tsx"), "<missing>");
}

TEST_F(SceneDelete, AnUnreadableDocumentStopsAFullDeleteButNotOneThatNeedsNoScan) {
    openTab();
    storeFixture();
    storeBlock("zbroken.tmx", "ZOV_XML", "<map><tileset source=\"shared.tsx\">");
    storeBlock("c.tmx", "ZOV_XML",
               "<map><tileset firstgid=\"1\" source=\"kdc://other.kdc/ext.tsx\"/><tileset firstgid=\"5\" name=\"inline\"/>"
               "<imagelayer><image source=\"layer.png\"/></imagelayer></map>");
    storeBlock("d.tmx", "ZOV_XML", "<map><tileset firstgid=\"1\" source=\"kdc://no-archive-part\"/></map>");
    const std::vector<std::string> before = activeBlocks();
    std::vector<std::string> said;

    deleteAnswering("a.tmx", {row(FULL), key(SDLK_O)}, said);
    EXPECT_EQ(said[1], "Full delete|Map \"zbroken.tmx\" could not be inspected. Nothing was deleted.");
    deleteAnswering("lonely.tsx", {row(FULL), key(SDLK_O)}, said);
    EXPECT_EQ(said[1], "Full delete|Map \"zbroken.tmx\" could not be inspected. Nothing was deleted.");
    deleteAnswering("d.tmx", {row(FULL), key(SDLK_O)}, said);
    EXPECT_EQ(said[1], "Full Map Delete|The selected map could not be inspected. Nothing was deleted.");
    EXPECT_EQ(activeBlocks(), before);

    // A map naming no tile set of its own archive reads nothing else.
    deleteAnswering("c.tmx", {row(FULL), key(SDLK_O)}, said);
    EXPECT_EQ(said[1], KEPT + "\nImage layer.png - still used by the tile set \"lonely.tsx\" and the map \"a.tmx\""
                              "\nTileSet kdc://other.kdc/ext.tsx - external dependency of c.tmx" + NOTE);
    EXPECT_EQ(activeBlocks(), without(before, {"c.tmx"}));
}

// A full delete the archive refuses says why, as every other tab's delete does, and removes
// nothing else: here the tile set went from the archive while its images' question was open.
TEST_F(SceneDelete, AFullDeleteTheArchiveRefusesSaysWhy) {
    openTab();
    ASSERT_NO_FATAL_FAILURE(storeFixture());
    status->listsChanged = true;
    app->updateFrame();
    openBlock("lonely.tsx");
    const std::vector<std::string> before = activeBlocks();
    std::vector<std::string> said;
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        const auto record = [&said] { said.push_back(frontBoxText()); };
        script.wait(2).then(record).click([] { return centreOfWidget(FULL); });
        script.wait(2).then(record).then([this] {
            Archive::Block tileSet = namedBlock("lonely.tsx", "ZOV_XML");
            ASSERT_EQ(kit().archiveMgr().get(status->archiveId)->blockDelete(tileSet), 0);
        });
        script.key(SDLK_Y).wait(2).then(record).key(SDLK_O);
        script.wait(2).then(record).quit();
        app->onAction(CtrlBase::ID_DELETE, 0);
    }
    ASSERT_EQ(said.size(), 3u) << "no box after the refusal";
    EXPECT_EQ(said[2], "Full delete|The selected resource could not be deleted. Nothing else was removed.\n"
                       "\"lonely.tsx\" is no longer stored in the KDC file.");
    EXPECT_EQ(activeBlocks(), without(before, {"lonely.tsx"})) << "its images stay";
}

// The choice box's rows say what each delete does: a single delete of a tile set is refused
// while a level needs it, so its row promises that and no unchecked force.
TEST_F(SceneDelete, TheTileSetChoicesSayWhatEachDeleteDoes) {
    openTab();
    ASSERT_NO_FATAL_FAILURE(storeFixture());
    status->listsChanged = true;
    app->updateFrame();
    openBlock("lonely.tsx");
    std::string shown;
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        // The choice box's wrapped lines, one label each from its first label id on.
        script.wait(2).then([&shown] {
            Panel* box = frontPanel();
            Kestrova::string line;
            for (int id = 12800; box && box->getLabel(id); ++id) {
                box->getLabel(id)->getText(line);
                shown += std::string(shown.empty() ? "" : " ") + line.c_str();
            }
        });
        script.key(SDLK_C).wait(2).quit();
        app->onAction(CtrlBase::ID_DELETE, 0);
    }
    for (const char* row : {"Full TileSet Delete Delete the TSX only if no map or template uses it.",
                            "TSX Only Delete only the TSX; refused while a stored map or template uses it. "
                            "Referenced images are kept."})
        EXPECT_NE(shown.find(row), std::string::npos) << shown;
    EXPECT_EQ(shown.find("without checking"), std::string::npos) << shown;
}

TEST_F(SceneDelete, TheReportComesInBoxesOfTenLinesEachLineOnce) {
    FullDeleteScan scan;
    for (int i = 0; i < 25; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "Image %02d.png - kept by choice", i);
        scan.keptReport.insert(line);
        scan.keptReport.insert(line);
    }
    const vector<string> pages = keptReportPages(scan.keptReport, true);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(std::string(pages[2].c_str()),
              "These resources were kept:\n\nImage 20.png - kept by choice\nImage 21.png - kept by choice\n"
              "Image 22.png - kept by choice\nImage 23.png - kept by choice\nImage 24.png - kept by choice");
    EXPECT_NE(pages[0].find("Image 09.png"), string::npos);
    EXPECT_EQ(pages[1].find("Image 09.png"), string::npos);
    EXPECT_EQ(pages[0].substr(pages[0].size() - NOTE.size()).c_str(), NOTE) << "only the first box has the note";
    EXPECT_EQ(pages[1].find("Linked images"), string::npos);
    EXPECT_TRUE(keptReportPages(SortedNames{}, true).empty());

    std::vector<std::string> said;
    answering({key(SDLK_O), key(SDLK_O), key(SDLK_O)}, said, [&] {
        scan.showKeptResources(true);
        return 0;
    });
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[2], "Full delete: resources kept|" + std::string(pages[2].c_str()));
}

}  // namespace
