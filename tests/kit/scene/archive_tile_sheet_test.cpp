// Tile sheets stored in archives: a sheet with spacing and margin is cut as the same sheet on
// disk, a save into an archive never replaces a sheet stored there for other maps, and an
// archive renamed on its own is named as what its maps miss.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Tile.h>
#include <Kestrova/XML.h>

#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "level_fixture.h"

using namespace Kestrova;

namespace {

// Stores a 16 x 8 picture of one colour, which makes exactly two 8 x 8 tiles, the numbers 1 and 2
// used by the maps below. It returns void because ASSERT_EQ needs that; a failed assertion leaves
// only this helper, and the calling test runs on. The image is closed at the end, so later loads
// have to fetch the picture from the archive.
void storePicture(const std::string& archive, const char* name, Uint8 red, Uint8 green, Uint8 blue) {
    SDL_Surface* surface = SDL_CreateSurface(16, 8, SDL_PIXELFORMAT_RGBA32);
    SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGBA(surface, red, green, blue, 255));
    ImageMgr& images = Main::instance().imageMgr();
    const int picture = images.loadFromSurface(surface, name);
    SDL_DestroySurface(surface);
    ASSERT_EQ(images.get(picture)->save(archive.c_str(), name), 0);
    images.close(picture);
}

// Parses the text before saving it, so only well-formed XML gets into the archive. The name serves
// both the open document and the stored block, and closing the document leaves just the stored
// one.
void storeDocument(const std::string& archive, const char* name, const std::string& text) {
    XMLMgr& xml = Main::instance().xmlMgr();
    const int document = xml.loadFromBuffer(text.data(), int(text.size()), name);
    ASSERT_GT(document, 0);
    ASSERT_EQ(xml.get(document)->save(archive.c_str(), name), 0);
    xml.close(document);
}

// The stored hash of every block, by type and name.
std::map<std::string, uint64_t> blockHashes(const std::string& path) {
    std::map<std::string, uint64_t> hashes;
    ArchiveMgr& archives = Main::instance().archiveMgr();
    // Opened read-only, so taking the hashes cannot change the archive they are compared for. An
    // archive that does not open gives an empty map.
    const int id = archives.load(path.c_str(), AOM_READONLY);
    Archive* archive = archives.get(id);
    if (!archive) return hashes;
    Archive::Block block;
    // The index can hold deleted entries, which are left out together with those that cannot be
    // read. The key joins type and name, so blocks of different types with the same name stay
    // apart.
    for (unsigned i = 0; i < archive->getIndexCount(); ++i)
        if (archive->blockAt(i, block) >= 0 && !block.deleted)
            hashes[std::string(block.type) + "/" + block.name] = block.hash;
    archives.close(id);
    return hashes;
}

TEST_F(LevelTest, ACopyOfAnotherArchivesTileSetAndPictureKeepsTheTargetsOwn) {
    const std::string dir = freshDir("two_archives");
    const std::string own = dir + "/main.kdc", other = dir + "/other.kdc";
    const std::string tileSet = "<tileset name=\"tiles\" tilewidth=\"8\" tileheight=\"8\">"
                                "<image source=\"kdc://ARCHIVE/tiles\"/></tileset>";
    // Both archives store the same three names with different contents: main.kdc gets blue
    // pictures (red 0, blue 255) and other.kdc red ones (red 255, blue 0). A colour therefore
    // tells which archive a picture came from.
    for (const auto& [archive, file, red] : {std::tuple{own, "main.kdc", Uint8(0)}, std::tuple{other, "other.kdc", Uint8(255)}}) {
        storePicture(archive, "tiles", red, 0, Uint8(255 - red));
        storePicture(archive, "sky.png", red, 0, Uint8(255 - red));
        std::string text = tileSet;
        // Each tile set names the picture in its own archive; 7 is the length of the placeholder
        // ARCHIVE. The stored tile set texts thus differ as well, and an overwritten one would
        // show in its hash.
        text.replace(text.find("ARCHIVE"), 7, file);
        storeDocument(archive, "tiles.tsx", text);
    }
    // Taken before the map is loaded and saved, as both get the archive's path and could write to
    // it.
    const std::map<std::string, uint64_t> before = blockHashes(own);
    // The map belongs to main.kdc but draws everything from other.kdc: a tile set, and a picture
    // in an image layer. Both references have a namesake in main.kdc that the save could hit.
    const std::string level = map("<tileset firstgid=\"1\" source=\"kdc://other.kdc/tiles.tsx\"/>"
                                  "<layer id=\"1\" name=\"g\" width=\"4\" height=\"3\"><data encoding=\"csv\">"
                                  "1,2,1,2,1,2,1,2,1,2,1,2</data></layer>"
                                  "<imagelayer id=\"2\" name=\"sky\"><image source=\"kdc://other.kdc/sky.png\"/></imagelayer>");
    const int id = loadText(level, "level.tmx", own);
    ASSERT_GT(id, 0) << logText();

    unsigned char* out = nullptr;
    int size = 0;
    ASSERT_EQ(scenes().get(id)->saveToBuffer(out, size, "level.tmx", "level", own.c_str(), true), 0) << logText();
    // The buffer is copied into a string and then freed with the kit's own CMem::free, which
    // matches how saveToBuffer handed it out.
    const std::string saved(reinterpret_cast<char*>(out), size_t(size));
    CMem::free(out);
    const std::map<std::string, uint64_t> after = blockHashes(own);
    // Each earlier block must still be there with its old hash. at() throws for a missing key, so
    // a block that was removed or renamed fails the test just like one that was replaced.
    for (const auto& [block, hash] : before) EXPECT_EQ(after.at(block), hash) << block << " was replaced";
    EXPECT_GT(after.size(), before.size()) << "the copies are stored beside the archive's own";

    // The saved map draws the other archive's pictures from their copies.
    const int reloaded = loadText(saved, "copy.tmx", own);
    // The saved text is loaded against main.kdc again. Had the save pointed it at main.kdc's own
    // pictures of the same name, the pixels below would be blue.
    ASSERT_GT(reloaded, 0) << logText() << saved;
    Scene& copy = *scenes().get(reloaded);
    for (int picture : {Main::instance().tileMgr().get(copy.getTileResourceID(1))->getImage(),
                        copy.accessLayerImage(2)->getImageID()}) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        ASSERT_TRUE(SDL_ReadSurfacePixel(images().get(picture)->getSurface(), 0, 0, &r, &g, &b, &a));
        // Red and blue are enough to tell the two apart: other.kdc's pictures give 255,0 and
        // main.kdc's 0,255.
        EXPECT_EQ((std::vector<int>{r, b}), (std::vector<int>{255, 0}));
    }
    std::filesystem::remove_all(dir);
}

// A stored picture that another holder keeps open (a particle effect's, a widget's) is shared
// with that holder: a map's tile set and colour-keyed image layer take copies of it, so the map
// loads and draws while the holder's picture stays as it was.
TEST_F(LevelTest, APictureAnotherHolderKeepsOpenIsCopiedForTheMap) {
    const std::string dir = freshDir("held");
    const std::string archive = dir + "/pack.kdc";
    storePicture(archive, "held", 255, 0, 0);
    ImageMgr& images = Main::instance().imageMgr();
    // The holder has to open the picture before the map does, so that the map's load meets an
    // image already in use.
    const int holder = images.load(archive.c_str(), "held");
    ASSERT_GT(holder, 0);
    // The map uses the held picture twice, by its bare name, which is looked up in the archive
    // given to loadText. The colour key is green while the picture is plain red, so the key makes
    // no pixel transparent and the colours read below stay 255,0,0.
    const std::string level = map("<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                                  "<image source=\"held\" width=\"16\" height=\"8\"/></tileset>"
                                  "<layer id=\"1\" name=\"g\" width=\"4\" height=\"3\"><data encoding=\"csv\">"
                                  "1,2,1,2,1,2,1,2,1,2,1,2</data></layer>"
                                  "<imagelayer id=\"2\" name=\"sky\"><image source=\"held\" trans=\"00ff00\"/>"
                                  "</imagelayer>");
    const int id = loadText(level, "level.tmx", archive);
    ASSERT_GT(id, 0) << logText();
    Scene& scene = *scenes().get(id);
    const int pictures[] = {Main::instance().tileMgr().get(scene.getTileResourceID(1))->getImage(),
                            scene.accessLayerImage(2)->getImageID()};
    for (int picture : pictures) {
        // Another id alone would not prove much, so the pixels are read too: the copy must show
        // the same red as the original.
        EXPECT_NE(picture, holder);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        ASSERT_TRUE(SDL_ReadSurfacePixel(images.get(picture)->getSurface(), 0, 0, &r, &g, &b, &a));
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 0, 0}));
    }
    EXPECT_FALSE(SDL_SurfaceHasColorKey(images.get(holder)->getSurface())) << "the map's colour key stays the map's";
    // Closing the map must end only its own copies. The holder's image is still open afterwards
    // and is closed by the test itself.
    scenes().close(id);
    EXPECT_NE(images.get(holder), nullptr);
    images.close(holder);
    std::filesystem::remove_all(dir);
}

TEST_F(LevelTest, StoredSpacedSheetsAreCutLikeSheetsOnDisk) {
    const std::string dir = freshDir("stored");
    const std::string archive = dir + "/pack.kdc";
    const int picture = spacedSheet();
    ASSERT_EQ(images().get(picture)->save(archive.c_str(), "sheet.png"), 0);
    images().close(picture);
    // With margin 1 and spacing 1, tiles on the sheet start every 33 pixels: column 3 begins at 1
    // + 3 * 33 = 100. The picture is addressed by the archive's file name, and the archive lies in
    // the directory of the path given to loadText.
    const std::string tsx = "<tileset name=\"spaced\" tilewidth=\"32\" tileheight=\"32\" spacing=\"1\" margin=\"1\">"
                            "<image source=\"kdc://pack.kdc/sheet.png\"/></tileset>";
    XMLMgr& xml = Main::instance().xmlMgr();
    const int document = xml.loadFromBuffer(tsx.data(), int(tsx.size()), "set.tsx");
    ASSERT_GT(document, 0);
    ASSERT_EQ(xml.get(document)->save(archive.c_str(), "set.tsx"), 0);
    xml.close(document);

    // The cells use all eight tile numbers, and the tile set is reached in two steps: the map
    // names set.tsx, and set.tsx names the sheet.
    const int id = loadText(map("<tileset firstgid=\"1\" source=\"kdc://pack.kdc/set.tsx\"/>"
                                "<layer id=\"1\" name=\"g\" width=\"4\" height=\"3\"><data encoding=\"csv\">"
                                "1,2,3,4,5,6,7,8,1,2,3,4</data></layer>"),
                            "level.tmx", archive);
    ASSERT_GT(id, 0) << logText();
    Scene& level = *scenes().get(id);
    Tile* tile = Main::instance().tileMgr().get(level.getTileResourceID(1));
    ASSERT_NE(tile, nullptr);
    int across = 0, down = 0;
    EXPECT_EQ(tile->getTileCount(&across, &down), 8);
    EXPECT_EQ(across, 4);
    // After loading, the tile's image holds the tiles without margin or spacing, so column 3
    // starts at 96 instead of 100.
    SDL_Surface* packed = images().get(tile->getImage())->getSurface();
    ASSERT_NE(packed, nullptr);
    // The first and last pixel of each tile are checked, since a cut that is off by one would take
    // in spacing or a neighbour at one of them. Tile 3,1 is read at 96,32 and 127,63 and must be
    // 180,200,7 at both.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{31, 31}}) {
                Uint8 r, g, b, a;
                ASSERT_TRUE(SDL_ReadSurfacePixel(packed, column * 32 + dx, row * 32 + dy, &r, &g, &b, &a));
                EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{column * 60, row * 200, 7}))
                    << column << "," << row << " +" << dx;
            }
    std::filesystem::remove_all(dir);
}

// Maps name the archive of their tile sets, pictures and particle effects by its file name
// ("kdc://harbor.kdc/..."), so an archive renamed on its own holds everything its maps use and
// is still not found. By every load route, each kind of reference says which archive the map
// looked for, not that the tile set, picture or effect would not load.
TEST_F(LevelTest, AnArchiveRenamedOnItsOwnIsNamedAsWhatItsMapsMiss) {
    const std::string dir = freshDir("renamed");
    const std::string harbor = dir + "/harbor.kdc", game = dir + "/game.kdc";
    storePicture(harbor, "sheet.png", 0, 128, 255);
    storePicture(harbor, "sky.png", 255, 128, 0);
    // The tile set names its picture without an archive, so it still finds it after the rename.
    // Only the level's own reference carries the name harbor.kdc.
    storeDocument(harbor, "harbor_tiles.tsx",
                  "<tileset name=\"harbor\" tilewidth=\"8\" tileheight=\"8\"><image source=\"sheet.png\"/></tileset>");
    ParticleMgr& particles = Main::instance().particleMgr();
    const int smoke = particles.create("smoke");
    ASSERT_GT(smoke, 0);
    ASSERT_EQ(particles.get(smoke)->save(harbor.c_str(), "smoke"), 0);
    // The effect is closed once stored, so the loads below have to get it through its address in
    // the archive.
    particles.close(smoke);

    const std::string cells = "<layer id=\"1\" name=\"g\" width=\"4\" height=\"3\"><data encoding=\"csv\">"
                              "1,2,1,2,1,2,1,2,1,2,1,2</data></layer>";
    // One level for each kind of reference. The reference is kept apart from the text because the
    // expected error message quotes it word for word.
    struct Kind {
        const char* level;
        const char* reference;
        std::string text;
        bool beside;  // also read from a file beside the archive
    } kinds[] = {
        {"tsx.tmx", "kdc://harbor.kdc/harbor_tiles.tsx",
         map("<tileset firstgid=\"1\" source=\"kdc://harbor.kdc/harbor_tiles.tsx\"/>" + cells), true},
        {"sheet.tmx", "kdc://harbor.kdc/sheet.png",
         map("<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
             "<image source=\"kdc://harbor.kdc/sheet.png\"/></tileset>" + cells),
         true},
        {"sky.tmx", "kdc://harbor.kdc/sky.png",
         map("<imagelayer id=\"2\" name=\"sky\"><image source=\"kdc://harbor.kdc/sky.png\"/></imagelayer>"), true},
        // An effect's address resolves beside the map's archive; a map on disk has none.
        {"smoke.tmx", "kdc://harbor.kdc/smoke",
         map(objectLayer("<object id=\"1\" name=\"chimney\" type=\"ZovParticle\" x=\"4\" y=\"4\"><properties>"
                         "<property name=\"zovscn_particle\" value=\"kdc://harbor.kdc/smoke\"/></properties></object>")),
         false},
    };
    for (const Kind& kind : kinds) {
        // Each level is stored twice, inside the archive and as a file next to it, so the archive
        // routes and the file route read the same text. The stored copies move along with the
        // archive when it is renamed.
        storeDocument(harbor, kind.level, kind.text);
        writeFile(dir + "/" + kind.level, kind.text);
    }
    ArchiveMgr& archives = Main::instance().archiveMgr();
    // The ways to load a level, each returning the scene's id. Those that start from an archive
    // get its current path; the file route ignores that argument.
    struct Route {
        const char* what;
        bool fromArchive;
        std::function<int(const std::string& archive, const Kind& kind)> load;
    } routes[] = {
        {"archive file", true, [&](const std::string& archive, const Kind& kind) {
             return scenes().load(archive.c_str(), kind.level, nullptr);
         }},
        {"open archive", true, [&](const std::string& archive, const Kind& kind) {
             const int opened = archives.load(archive.c_str(), AOM_READONLY);
             const int id = scenes().load(opened, kind.level, nullptr);
             // The archive is closed before the result is looked at, so the scene and the load
             // error must outlast it.
             archives.close(opened);
             return id;
         }},
        {"buffer", true, [&](const std::string& archive, const Kind& kind) {
             return loadText(kind.text, kind.level, archive);
         }},
        {"file", false, [&](const std::string&, const Kind& kind) {
             return scenes().loadFromFile((dir + "/" + kind.level).c_str(), nullptr);
         }},
    };
    // Runs each kind by each route that suits it: three archive routes with four kinds and the
    // file route with three, 15 loads in all. The trace names route and level in a failure.
    const auto loadEach = [&](const std::string& archive, const std::function<void(const Route&, const Kind&, int)>& check) {
        for (const Route& route : routes)
            for (const Kind& kind : kinds) {
                if (!route.fromArchive && !kind.beside) continue;
                SCOPED_TRACE(std::string(route.what) + " " + kind.level);
                const int id = route.load(archive, kind);
                // The check runs straight after its load, as getLoadError has to be read before
                // another load takes place.
                check(route, kind, id);
                // Closing each loaded level keeps it and its resources from being met again by the
                // next load.
                if (id > 0) scenes().close(id);
            }
    };
    // First the loads run under the right name. That they all succeed here shows that the errors
    // below come from the rename alone.
    loadEach(harbor, [&](const Route&, const Kind&, int id) { EXPECT_GT(id, 0) << scenes().getLoadError().c_str(); });

    // No scene is open at this point. This form of rename throws when it fails, so the second
    // round never runs on an archive that kept its name.
    std::filesystem::rename(harbor, game);
    // The path handed in is now game.kdc, yet the message must name harbor.kdc, the file the
    // level's reference resolves to in the same directory. The text is compared in full for each
    // route, and the returned id is not looked at.
    loadEach(game, [&](const Route&, const Kind& kind, int) {
        EXPECT_EQ(std::string(scenes().getLoadError().c_str()),
                  "The archive '" + dir + "/harbor.kdc' that '" + kind.reference +
                      "' names does not exist: a level names the archive of its tile sets, pictures and particle "
                      "effects by the archive's file name.");
    });
    std::filesystem::remove_all(dir);
}

}  // namespace
