// Tile sets read from levels and TSX files: sheets, repacked sheets, collections, animations.
#include "level_fixture.h"

using namespace Kestrova;

namespace {

// Loads small tile set elements through the level loader and checks what came of them: the number
// of sets kept, the tiles and pictures behind each global ID, the log lines and the files written
// to disk. Most of the XML is built in memory, and TSX files, copied pictures and archives go into
// fresh folders. Tile IDs inside an element are local, and the level adds firstgid to them to get
// the global ID used in lookups. Levels are closed as each case ends, so that one case does not
// leave tiles for the next.
std::string tileSet(const std::string& attributes, const std::string& children) {
    return "<tileset " + attributes + ">" + children + "</tileset>";
}

// The table rows that use this sheet differ from the loading row in the attribute or animation
// under test, so a failure there does not come from the picture.
const std::string kSheet = "<image source=\"" + sceneData("tile_sheet.png") + "\"/>";

}  // namespace

// A bad tile set costs the level that whole set but not the level itself: loading still gives a
// valid ID, and the set list is empty instead of holding a half-built entry. One faulty frame is
// enough, as with frame tile 7, which the sheet does not have.
TEST_F(LevelTest, TileSetElementsLoadOrFailWhole) {
    struct Case {
        const char* what;
        std::string element;
        bool loads;
        // Null means that the row checks the outcome without expecting a particular log line.
        const char* line;
    } cases[] = {
        {"sheet with animation and ignored parts",
         tileSet("firstgid=\"1\" name=\"a\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\"",
                 "<wangsets/><mystery/>" + kSheet +
                     "<tile id=\"1\"><animation><frame tileid=\"1\" duration=\"10\"/><frame tileid=\"2\" duration=\"20\"/>"
                     "</animation><objectgroup/></tile>"),
         true, "wangsets found (ignored).\n"},
        {"no firstgid", tileSet("name=\"a\" tilewidth=\"8\" tileheight=\"8\"", kSheet), false, nullptr},
        {"no name", tileSet("firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"", kSheet), false, nullptr},
        {"no tile height", tileSet("firstgid=\"1\" name=\"a\" tilewidth=\"8\"", kSheet), false,
         "Error: tileset is missing mandatory tilewidth and/or tileheight attributes.\n"},
        {"negative spacing", tileSet("firstgid=\"1\" name=\"a\" tilewidth=\"8\" tileheight=\"8\" spacing=\"-1\"", kSheet),
         false, "Error: invalid or oversized tileset dimensions (8x8, spacing -1, margin 0).\n"},
        {"frame of no time",
         tileSet("firstgid=\"1\" name=\"a\" tilewidth=\"8\" tileheight=\"8\"",
                 kSheet + "<tile id=\"0\"><animation><frame tileid=\"1\" duration=\"0\"/></animation></tile>"),
         false, "[Scene] Error: invalid animation for tile ID 0.\n"},
        {"animated tile outside the sheet",
         tileSet("firstgid=\"1\" name=\"a\" tilewidth=\"8\" tileheight=\"8\"",
                 kSheet + "<tile id=\"9\"><animation><frame tileid=\"1\" duration=\"5\"/></animation></tile>"),
         false, "Error: animation target tile ID 9 is not part of its tileset.\n"},
        {"frame outside the sheet",
         tileSet("firstgid=\"1\" name=\"a\" tilewidth=\"8\" tileheight=\"8\"",
                 kSheet + "<tile id=\"0\"><animation><frame tileid=\"7\" duration=\"5\"/></animation></tile>"),
         false, "Error: invalid animation frame data for tile ID 0 (-1790).\n"},
        {"missing sheet", tileSet("firstgid=\"1\" name=\"a\" tilewidth=\"8\" tileheight=\"8\"", "<image source=\"gone.png\"/>"),
         false, nullptr},
        {"missing TSX", "<tileset firstgid=\"1\" source=\"gone.tsx\"/>", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = loadText(map(c.element + objectLayer()), levelData("sets.tmx"));
        ASSERT_GT(id, 0);
        Scene& level = *scenes().get(id);
        // Reads the level's own list, so a set that was logged as failed but still kept would show
        // up as 1 instead of 0.
        EXPECT_EQ(scenePart(level).tileSets.size(), c.loads ? 1u : 0u);
        if (c.line) {
            EXPECT_TRUE(logHas(c.line)) << c.line;
        }
        scenes().close(id);
    }
    // Checked after the loop, when the levels are closed too, so a tile left over from a loaded or
    // a failed set would be counted.
    EXPECT_EQ(Main::instance().tileMgr().getCount(), 0) << "failed tile sets close their tiles";
}

// Collections are more forgiving than sheets: a tile whose picture is gone is skipped and the rest
// of the set stays. With firstgid 100, local tiles 0, 1 and 3 become 100, 101 and 103. The second
// element for tile 3 collides with the first and is refused, while the second one for tile 0 has
// no image and adds an animation to the tile already there.
TEST_F(LevelTest, CollectionsSkipTilesWhoseImageIsGone) {
    const std::string element =
        tileSet("firstgid=\"100\" name=\"props\" tilewidth=\"24\" tileheight=\"16\"",
                "<tile id=\"0\"><image source=\"../tile_sheet.png\" width=\"8\" height=\"8\"/></tile>"
                "<tile id=\"1\"><image source=\"gone.png\"/></tile>"
                "<tile id=\"3\"><image source=\"../background.png\"/></tile>"
                "<tile id=\"3\"><image source=\"../tile_sheet.png\"/></tile>"
                "<tile id=\"0\"><animation><frame tileid=\"3\" duration=\"40\"/><frame tileid=\"0\" duration=\"40\"/>"
                "</animation></tile>");
    const int id = loadText(map(element + objectLayer()), levelData("props.tmx"));
    ASSERT_GT(id, 0);
    Scene& level = *scenes().get(id);
    EXPECT_EQ(level.getTileSetType(100), STST_COLLECTION);
    EXPECT_GT(level.getTileResourceID(100), 0);
    // Global ID 101 falls inside the collection but its tile was skipped, so the lookup gives -2
    // instead of a resource.
    EXPECT_EQ(level.getTileResourceID(101), -2);
    EXPECT_GT(level.getTileResourceID(103), 0);
    int w = 0, h = 0;
    // Tile 100 answers with 8, the width its image element declares, and not with the set's
    // tilewidth of 24.
    Main::instance().tileMgr().get(level.getTileResourceID(100))->getOffset(&w, &h);
    EXPECT_EQ(w, 8);
    // Frames keep the local tile IDs in document order, so they read 3 and 0, not 103 and 100.
    EXPECT_EQ(scenePart(level).tileSets[0]->animations.at(0).frames, (vector<int>{3, 0}));
    for (const char* line : {"Warning: collection tile 1 skipped, its image 'gone.png' could not be loaded.\n",
                             "[Scene] Error: TileSet Global ID range [103, 103] collides with existing TileSet (ID 100).\n",
                             "TileSet Collection 'propsZOVTEGID100S"})
        EXPECT_TRUE(logHas(line)) << line;
}

// Each tile of a collection shows its own picture, whatever its file is called: two files of one
// name in two folders, a copy of the same bytes, and one file named twice. Read from the map
// itself and from a tile set document, and again from an archive the level was saved into.
TEST_F(LevelTest, CollectionTilesKeepTheirOwnPictureWhateverItsFileIsCalled) {
    const std::string dir = freshDir("same_names");
    for (const char* folder : {"/a", "/b", "/c"}) std::filesystem::create_directories(dir + folder);
    // The two source pictures differ in width, 16 and 24 pixels, which is how the test tells them
    // apart. If pictures were looked up by file name alone, tile 1 would show the 16 pixel one
    // from folder a.
    std::filesystem::copy_file(sceneData("tile_sheet.png"), dir + "/a/grass.png");
    std::filesystem::copy_file(sceneData("background.png"), dir + "/b/grass.png");
    std::filesystem::copy_file(sceneData("tile_sheet.png"), dir + "/c/grass.png");
    const std::string tiles = "<tile id=\"0\"><image source=\"a/grass.png\"/></tile>"
                              "<tile id=\"1\"><image source=\"b/grass.png\"/></tile>"
                              "<tile id=\"2\"><image source=\"c/grass.png\"/></tile>"
                              "<tile id=\"3\"><image source=\"a/../a/grass.png\"/></tile>";
    // Uses all four tiles in the layer, with global IDs 1 to 4 standing for local tiles 0 to 3.
    const std::string layer = "<layer id=\"2\" name=\"ground\" width=\"4\" height=\"1\"><data encoding=\"csv\">"
                              "1,2,3,4</data></layer>";
    // The document carries no firstgid, since that belongs to the map's reference to it.
    writeFile(dir + "/set.tsx", "<?xml version=\"1.0\"?>\n" + tileSet("name=\"grass\" tilewidth=\"24\" tileheight=\"16\"", tiles));
    struct Case {
        const char* route;
        std::string tileSetElement;
    } cases[] = {
        {"map file", tileSet("firstgid=\"1\" name=\"grass\" tilewidth=\"24\" tileheight=\"16\"", tiles)},
        {"TSX", "<tileset firstgid=\"1\" source=\"set.tsx\"/>"},
    };
    // The width of each tile's picture, and how many pictures the tiles show between them.
    const auto widths = [](Scene& level) {
        std::vector<int> out;
        for (unsigned gid = 1; gid <= 4; ++gid) {
            Tile* tile = Main::instance().tileMgr().get(level.getTileResourceID(gid));
            Image* picture = tile ? images().get(tile->getImage()) : nullptr;
            // A missing tile or picture is recorded as -1, so it appears in the comparison at its
            // own position and the remaining tiles are still examined.
            out.push_back(picture ? picture->getWidth() : -1);
        }
        return out;
    };
    const std::vector<int> expected{16, 24, 16, 16};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        writeFile(dir + "/level.tmx", map(c.tileSetElement + layer + objectLayer("", 3), "", 4, 1));
        const int id = scenes().loadFromFile((dir + "/level.tmx").c_str(), nullptr);
        ASSERT_GT(id, 0) << logText();
        EXPECT_EQ(widths(*scenes().get(id)), expected) << logText();
        const std::string archive = freshDir("same_names_kdc") + "/game.kdc";
        ASSERT_EQ(scenes().get(id)->save("level.tmx", "level", archive.c_str(), true), 0) << logText();
        // The level read from disk is closed before the archive is loaded, so the second check
        // does not lean on pictures that the first level holds open.
        scenes().close(id);
        const int stored = scenes().load(archive.c_str(), "level.tmx", nullptr);
        ASSERT_GT(stored, 0) << scenes().getLoadError().c_str() << logText();
        EXPECT_EQ(widths(*scenes().get(stored)), expected) << logText();
        scenes().close(stored);
    }
}

// A sheet with spacing and margin is written out again as a new picture named after the tile set.
// The name comes from the document, so its path separators must not steer where the file goes:
// "../../escape" has to end as ".._.._escape" in the sheet's own folder.
TEST_F(LevelTest, SpacedSheetsAreRepackedBesideTheSheetUnderASafeName) {
    const std::string dir = freshDir("sheet");
    const int picture = spacedSheet();
    ASSERT_TRUE(images().get(picture)->saveToPNG((dir + "/sheet.png").c_str()));
    images().close(picture);

    for (const char* name : {"spaced", "../../escape"}) {
        SCOPED_TRACE(name);
        writeFile(dir + "/set.tsx", "<tileset name=\"" + std::string(name) +
                                        "\" tilewidth=\"32\" tileheight=\"32\" spacing=\"1\" margin=\"1\">"
                                        "<image source=\"sheet.png\" trans=\"ff00ff\"/></tileset>");
        const int first = scene->createTileSetFromFile((dir + "/set.tsx").c_str(), -1, 0, 0);
        ASSERT_GT(first, 0);
        Tile* tile = Main::instance().tileMgr().get(scene->getTileResourceID(first));
        int across = 0, down = 0;
        // Eight tiles with four across means two rows, so neither the margin nor the gaps were
        // counted as tiles.
        EXPECT_EQ(tile->getTileCount(&across, &down), 8);
        EXPECT_EQ(across, 4);
        short r = 0, g = 0, b = 0;
        // The transparent colour ff00ff must survive the repacking, so red and blue are read back
        // from the new picture.
        EXPECT_EQ(images().get(tile->getImage())->getColorKey(r, g, b), 0);
        EXPECT_EQ(r, 255);
        EXPECT_EQ(b, 255);
        // Both passes write the same set.tsx, so the first set is closed before the next one is
        // made.
        scene->closeTileSet(first);
    }
    EXPECT_TRUE(std::filesystem::exists(dir + "/spaced_dizuduzo.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/.._.._escape_dizuduzo.png"));
    // This is where the unchanged name would have led, two folders above the sheet.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir).parent_path().parent_path() / "escape_dizuduzo.png"));
    // A name of dots or no name at all falls back to "tileset". In the last case the colon, the
    // backslash and the control character each become an underscore, which gives "a_b_c_" before
    // the suffix.
    EXPECT_EQ(repackedImageName(".."), "tileset_dizuduzo.png");
    EXPECT_EQ(repackedImageName(""), "tileset_dizuduzo.png");
    EXPECT_EQ(repackedImageName("a:b\\c\x01"), "a_b_c__dizuduzo.png");

    // A sheet too small for one spaced tile is refused with the geometry code.
    writeFile(dir + "/small.tsx", "<tileset name=\"small\" tilewidth=\"200\" tileheight=\"32\" spacing=\"1\">"
                                  "<image source=\"sheet.png\"/></tileset>");
    // The call itself returns -1, and the more specific code -2 appears in the log.
    EXPECT_EQ(scene->createTileSetFromFile((dir + "/small.tsx").c_str(), -1, 0, 0), -1);
    EXPECT_TRUE(logHas("Error: invalid tileset image geometry (-2).\n"));
}

// A map may name any sheet, but the file it brings about must not replace one outside its own tree.
TEST_F(LevelTest, ASheetOutsideTheMapsTreeIsRepackedBesideTheMap) {
    const std::string root = freshDir("repack_tree");
    std::filesystem::create_directories(root + "/map");
    std::filesystem::create_directories(root + "/outside");
    // 65 x 32 pixels: two 32 x 32 tiles with spacing 1.
    SDL_Surface* sheet = SDL_CreateSurface(65, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillSurfaceRect(sheet, nullptr, SDL_MapSurfaceRGBA(sheet, 10, 20, 30, 255));
    const int picture = images().loadFromSurface(sheet, "secret");
    SDL_DestroySurface(sheet);
    ASSERT_TRUE(images().get(picture)->saveToPNG((root + "/outside/secret.png").c_str()));
    images().close(picture);
    // Occupies the very name that repacking beside the sheet would write to, so a misplaced file
    // would destroy this text.
    writeFile(root + "/outside/secret_dizuduzo.png", "precious");
    // Through this link the sheet's path looks as if it lay under the map's folder, although the
    // file is outside. Comparing the path text alone would miss that.
    std::filesystem::create_directory_symlink(root + "/outside", root + "/map/linked");

    // The same sheet is reached in three ways: by a relative path, by an absolute path and through
    // the linked folder.
    for (const std::string& source :
         {std::string("../outside/secret.png"), root + "/outside/secret.png", std::string("linked/secret.png")}) {
        SCOPED_TRACE(source);
        const int id = loadText(map(tileSet("firstgid=\"1\" name=\"secret\" tilewidth=\"32\" tileheight=\"32\" spacing=\"1\"",
                                            "<image source=\"" + source + "\"/>") +
                                    objectLayer()),
                                root + "/map/level.tmx");
        ASSERT_GT(id, 0) << logText();
        Tile* tile = Main::instance().tileMgr().get(scenes().get(id)->getTileResourceID(1));
        ASSERT_NE(tile, nullptr);
        // Two tiles come from 32 + 1 + 32 = 65 pixels, so the sheet was really cut up and not just
        // refused.
        EXPECT_EQ(tile->getTileCount(nullptr, nullptr), 2);
        scenes().close(id);
        std::ifstream kept(root + "/outside/secret_dizuduzo.png", std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(kept), {}) == "precious") << "replaced";
        // Removing succeeds only if the file was there, so this proves that the picture was
        // written beside the map and also clears it away before the next source is tried.
        EXPECT_TRUE(std::filesystem::remove(root + "/map/secret_dizuduzo.png"));
    }
}
