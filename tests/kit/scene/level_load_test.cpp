// Whole levels: the fixture level (written by make_levels.py) with its cells as CSV, base64
// and base64 with zlib, and the same level stored in a KDC archive behind kdc:// references.
#include <Kestrova/Memory.h>

#include "level_fixture.h"

#include <cstring>
#include <functional>
#include <sstream>

using namespace Kestrova;

namespace {

constexpr uint32_t H = 0x80000000u, V = 0x40000000u, D = 0x20000000u;
const std::vector<uint32_t> kCells = {1, 2, 3, 4, 0, 1 | H, 2 | V, 3 | D, 4 | H | V, 0, 2, 1};

// Everything a level made that a reader could get wrong, as text, for comparing two loads.
std::string describe(Scene& scene) {
    std::ostringstream out;
    out << "background " << std::hex << scene.getBackgroundColor() << std::dec << "\n";
    for (int id = 1; id <= scene.getLayerCount(SLT_NONE); ++id) {
        string name;
        scene.getLayerName(id, name);
        float px = 0, py = 0;
        scene.getLayerParallaxRatio(id, &px, &py);
        out << "layer " << id << " " << name << " type " << scene.getLayerType(id) << " alpha "
            << scene.getLayerAlphaMod(id) << " features " << scene.getLayerFeatures(id) << " parallax " << px << ","
            << py << "\n";
        if (SceneLayerTile* tiles = scene.accessLayerTile(id)) {
            for (int r = 0; r < tiles->getHeight(); ++r)
                for (int c = 0; c < tiles->getWidth(); ++c) out << tiles->getCells()[r][c] << " ";
            out << "\n";
        }
        if (SceneLayerImage* image = scene.accessLayerImage(id)) {
            Image* picture = Main::instance().imageMgr().get(image->getImageID());
            out << "image " << (picture ? picture->getWidth() : -1) << "x" << (picture ? picture->getHeight() : -1)
                << "\n";
        }
        SceneLayerObject::ObjectList objects;
        if (SceneLayerObject* layer = scene.accessLayerObject(id)) layer->getObjects(objects);
        for (SceneObject* object : objects) {
            const SceneObject::PIMPL& o = SceneAccess::object(*object);
            out << "object " << o.id << " " << o.name << " [" << o.type << "] " << o.x << "," << o.y << " " << o.width
                << "x" << o.height << " kind " << o.shape.kind << " gid " << o.tileGid << " points "
                << o.shape.points.size() << " template " << o.templatePath;
            for (const auto& p : o.properties) out << " " << p.first << "=" << p.second;
            out << "\n";
        }
    }
    for (unsigned gid : {1u, 4u}) {
        int tileId = scene.getTileResourceID(int(gid));
        Tile* tile = Main::instance().tileMgr().get(tileId);
        out << "gid " << gid << " tiles " << (tile ? tile->getTileCount(nullptr, nullptr) : -1) << "\n";
    }
    out << "animated " << scenePart(scene).tileSets.at(0)->animations.count(0) << "\n";
    return out.str();
}

// The fixture level stored as "level.tmx" in a new archive `archivePath` ("pack.kdc") with its
// tile set, template and pictures; `level` is the map's stored text.
void archiveFixtureLevel(const std::string& archivePath, std::string& level) {
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int archive = archives.create(archivePath.c_str());
    ASSERT_GT(archive, 0);
    XMLMgr& documents = Main::instance().xmlMgr();
    auto storeText = [&](std::string text, const char* block, const char* from, const char* to) {
        if (from) text.replace(text.find(from), std::strlen(from), to);
        const int doc = documents.loadFromBuffer(text.data(), int(text.size()), block);
        ASSERT_GT(doc, 0) << block;
        EXPECT_EQ(documents.get(doc)->save(archive, block), 0) << block;
        documents.close(doc);
    };
    level = readWholeFile(levelData("level_zlib.tmx"));
    level.replace(level.find("\"tiles.tsx\""), 11, "\"kdc://pack.kdc/tiles.tsx\"");
    level.replace(level.find("../background.png"), 17, "background.png");
    storeText(level, "level.tmx", nullptr, nullptr);
    storeText(readWholeFile(levelData("tiles.tsx")), "tiles.tsx", "../tile_sheet.png", "tile_sheet.png");
    storeText(readWholeFile(levelData("chest.tx")), "chest.tx", nullptr, nullptr);
    for (const char* image : {"tile_sheet.png", "background.png"}) {
        const int picture = Main::instance().imageMgr().loadFromFile(sceneData(image).c_str(), "");
        ASSERT_GT(picture, 0);
        EXPECT_EQ(Main::instance().imageMgr().get(picture)->save(archive, image), 0);
        Main::instance().imageMgr().close(picture);
    }
    archives.close(archive);
}

}  // namespace

TEST_F(LevelTest, CsvBase64AndZlibCellsLoadAlike) {
    std::string first;
    for (const char* file : {"level_csv.tmx", "level_base64.tmx", "level_zlib.tmx"}) {
        SCOPED_TRACE(file);
        const int id = scenes().loadFromFile(levelData(file).c_str(), nullptr);
        ASSERT_GT(id, 0);
        Scene& level = *scenes().get(id);
        EXPECT_EQ(cellsOf(level, 2), kCells);
        const std::string text = describe(level);
        if (first.empty()) first = text;
        EXPECT_EQ(text, first);
        scenes().close(id);
    }
    EXPECT_TRUE(logHas("TMX successfully loaded"));
    EXPECT_TRUE(logHas("editorsettings found (ignored)\n"));
}

TEST_F(LevelTest, FixtureLevelReadsEveryLayerAndObject) {
    const int id = scenes().loadFromFile(levelData("level_csv.tmx").c_str(), nullptr);
    ASSERT_GT(id, 0);
    Scene& level = *scenes().get(id);
    EXPECT_EQ(level.getName(), "level_csv");
    EXPECT_EQ(level.getBackgroundColor(), 0xFF000080u);
    // The image layer: half opacity is alpha 128, repeating on x, with the plain map's update.
    EXPECT_EQ(level.getLayerAlphaMod(1), 128);
    EXPECT_EQ(level.getLayerFeatures(1), SLF_REPEAT_X | SLF_UPDATE | SLF_RENDER);
    float px = 0, py = 0;
    level.getLayerParallaxRatio(1, &px, &py);
    EXPECT_FLOAT_EQ(px, 0.25f);
    EXPECT_FLOAT_EQ(SceneAccess::layer(*level.accessLayerTile(2)).camera.params.autoscrollSpeedX, 3.5f);
    EXPECT_EQ(level.accessLayerTile(2)->getCellWidth(), 8);
    EXPECT_EQ(SceneAccess::objects(*level.accessLayerObject(3)).renderOrderMode, 0);

    const std::vector<SceneObject*> objects = objectsOf(level, 3);
    ASSERT_EQ(objects.size(), 5u);
    const SceneObject::PIMPL& door = part(*objects[0]);
    EXPECT_EQ(door.type, "Door");
    EXPECT_EQ(door.properties.at("zovscn_shape_color"), "#112233ff");
    EXPECT_EQ(door.properties.at("key"), "brass");
    EXPECT_EQ(part(*objects[1]).shape.kind, SST_ELLIPSE);
    EXPECT_EQ(part(*objects[2]).shape.kind, SST_POLYGON);
    EXPECT_EQ(part(*objects[2]).shape.points.size(), 3u);
    // A tile object without a size takes its tile's and is kept by its top edge.
    const SceneObject::PIMPL& coin = part(*objects[3]);
    EXPECT_EQ(coin.shape.kind, SST_TILE);
    EXPECT_FLOAT_EQ(coin.width, 8.0f);
    EXPECT_FLOAT_EQ(coin.y, 16.0f);
    // The templated chest: type, tile, size and property from the template, place from the map.
    const SceneObject::PIMPL& chest = part(*objects[4]);
    EXPECT_EQ(chest.id, 5);
    EXPECT_EQ(chest.type, "Chest");
    EXPECT_EQ(chest.tileGid, 3u);
    EXPECT_FLOAT_EQ(chest.x, 16.0f);
    EXPECT_FLOAT_EQ(chest.y, 16.0f);
    EXPECT_EQ(chest.properties.at("loot"), "gold");
    EXPECT_EQ(chest.templatePath, "chest.tx");
    EXPECT_TRUE(chest.initialized);
    // The tile set came from the TSX beside the map, with its animation.
    eSceneStorageMode mode = SSM_MEMORY;
    string directory, name;
    ASSERT_TRUE(level.getTileSetSource(1, mode, directory, name));
    EXPECT_EQ(mode, SSM_FILE);
    EXPECT_EQ(name, "tiles.tsx");
    EXPECT_EQ(std::filesystem::path(directory.c_str()), std::filesystem::path(sceneData("levels")));
    EXPECT_EQ(scenePart(level).tileSets[0]->animations.at(0).frames, (vector<int>{0, 3}));
}

TEST_F(LevelTest, ArchivedLevelLoadsAsFromFiles) {
    const int fromFile = scenes().loadFromFile(levelData("level_zlib.tmx").c_str(), nullptr);
    ASSERT_GT(fromFile, 0);
    const std::string expected = describe(*scenes().get(fromFile));
    scenes().close(fromFile);

    // In the archive every plain reference names a block; the tile set is reached through a
    // kdc:// address naming the archive itself.
    const std::string dir = freshDir("kdc");
    const std::string archivePath = dir + "/pack.kdc";
    ArchiveMgr& archives = Main::instance().archiveMgr();
    std::string level;
    ASSERT_NO_FATAL_FAILURE(archiveFixtureLevel(archivePath, level));

    const int fromArchive = scenes().load(archivePath.c_str(), "level.tmx", nullptr);
    ASSERT_GT(fromArchive, 0) << logText();
    Scene& loaded = *scenes().get(fromArchive);
    EXPECT_EQ(describe(loaded), expected);
    eSceneStorageMode mode = SSM_MEMORY;
    string directory, name;
    ASSERT_TRUE(loaded.getTileSetSource(1, mode, directory, name));
    EXPECT_EQ(mode, SSM_ARCHIVE);
    EXPECT_EQ(name, "tiles.tsx");
    EXPECT_EQ(scenePart(loaded).kdcPath, archivePath.c_str());
    string imageName, imageArchive;
    loaded.accessLayerImage(1)->getSource(imageName, imageArchive, directory, mode);
    EXPECT_EQ(imageName, "background.png");
    EXPECT_EQ(imageArchive, archivePath.c_str());
    scenes().close(fromArchive);

    // A level named as the editor shows it, without its stored file name, is not in the
    // archive: the reason says so and points at the stored name, by path and by open archive.
    const int opened = archives.load(archivePath.c_str(), AOM_READONLY);
    for (const int result : {scenes().load(archivePath.c_str(), "level", nullptr), scenes().load(opened, "level", nullptr)}) {
        EXPECT_EQ(result, EC_BLOCK_NOT_FOUND);
        EXPECT_EQ(std::string(scenes().getLoadError().c_str()),
                  "The archive has no level block named 'level'. Levels are stored under their file name: was "
                  "'level.tmx' meant?");
    }
    archives.close(opened);

    // The same text from memory with the archive named: its references go to the archive too.
    const int fromBuffer = loadText(level, "memory.tmx", archivePath);
    ASSERT_GT(fromBuffer, 0);
    EXPECT_EQ(describe(*scenes().get(fromBuffer)), expected);
}

// The XML manager holds one document per name. The documents a level is read from and those its
// writer builds are the kit's own: documents the application (or an editor importing a tile set)
// holds open under the names of the level's map, tile set and template, or of the writer's
// documents, change nothing of a load by any route, of a save, or of the documents held.
TEST_F(LevelTest, DocumentsHeldOpenChangeNoLoadOrSave) {
    const std::string dir = freshDir("held");
    const std::string archivePath = dir + "/pack.kdc";
    std::string stored;
    ASSERT_NO_FATAL_FAILURE(archiveFixtureLevel(archivePath, stored));
    const std::string file = levelData("level_zlib.tmx");
    const std::string text = readWholeFile(file);
    ArchiveMgr& archives = Main::instance().archiveMgr();
    XMLMgr& documents = Main::instance().xmlMgr();
    const std::vector<std::pair<const char*, std::function<int()>>> routes = {
        {"archive file", [&] { return scenes().load(archivePath.c_str(), "level.tmx", nullptr); }},
        {"open archive",
         [&] {
             const int archive = archives.load(archivePath.c_str(), AOM_READONLY);
             const int id = scenes().load(archive, "level.tmx", nullptr);
             archives.close(archive);
             return id;
         }},
        {"file", [&] { return scenes().loadFromFile(file.c_str(), nullptr); }},
        {"buffer", [&] { return loadText(text, file); }},
    };
    // What each route reads, and the level saved into an archive and read back, with nothing held.
    const auto readAll = [&](const std::string& saveInto) {
        std::vector<std::string> read;
        for (const auto& [route, load] : routes) {
            const int id = load();
            EXPECT_GT(id, 0) << route << ": " << scenes().getLoadError().c_str();
            if (id <= 0) return read;
            read.push_back(describe(*scenes().get(id)));
            if (std::string(route) == "archive file") {
                EXPECT_EQ(scenes().get(id)->save("level", "level", saveInto.c_str(), false), 0) << logText();
                scenes().close(id);
                const int saved = scenes().load(saveInto.c_str(), "level.tmx", nullptr);
                EXPECT_GT(saved, 0) << scenes().getLoadError().c_str();
                read.push_back(saved > 0 ? describe(*scenes().get(saved)) : "");
                if (saved > 0) scenes().close(saved);
            } else {
                scenes().close(id);
            }
        }
        return read;
    };
    const std::vector<std::string> expected = readAll(dir + "/saved.kdc");
    ASSERT_EQ(expected.size(), routes.size() + 1);
    for (const char* held : {"level.tmx", "level_zlib.tmx", "tiles.tsx", "chest.tx", "map", "tileset", "template",
                             "dummy_wrapper"}) {
        SCOPED_TRACE(held);
        const int document = documents.create(held);
        ASSERT_GT(document, 0);
        EXPECT_TRUE(readAll(dir + "/saved_" + held + ".kdc") == expected);
        XML* kept = documents.get(document);
        ASSERT_NE(kept, nullptr);
        string root;
        EXPECT_EQ(kept->getName(), held);
        EXPECT_TRUE(kept->nodeFirst() && kept->nodeGetName(root) && root == held) << root.c_str();
        documents.close(document);
    }
}

// The image manager gives out one image per name, which one layer owns: a map showing a picture
// that a map open already shows (the same map opened twice, as an editor does to try a text
// before storing it) takes a copy of its own, each scene draws on when the other closes, and
// the second is written with the picture's own name.
TEST_F(LevelTest, AMapWithImageLayersLoadsAgainWhileItIsOpen) {
    const std::string dir = freshDir("twice");
    const std::string archivePath = dir + "/pack.kdc";
    const int archive = Main::instance().archiveMgr().create(archivePath.c_str());
    ASSERT_GT(archive, 0);
    const int picture = images().loadFromFile(sceneData("background.png").c_str(), "");
    ASSERT_GT(picture, 0);
    ASSERT_EQ(images().get(picture)->save(archive, "sky.png"), 0);
    images().close(picture);
    Main::instance().archiveMgr().close(archive);
    const std::string layer = "<imagelayer id=\"1\" name=\"sky\"><image source=\"%s\"/></imagelayer>";
    const auto withSource = [&](const char* source) {
        std::string text = layer;
        text.replace(text.find("%s"), 2, source);
        return map(text);
    };
    struct Case {
        const char* what;
        std::string text, archive;
    } cases[] = {
        {"a picture file", withSource("../background.png"), ""},
        {"a picture block", withSource("sky.png"), archivePath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int first = loadText(c.text, levelData("first.tmx"), c.archive);
        ASSERT_GT(first, 0) << logText();
        const int second = loadText(c.text, levelData("second.tmx"), c.archive);
        ASSERT_GT(second, 0) << scenes().getLoadError().c_str();
        const int firstImage = scenes().get(first)->accessLayerImage(1)->getImageID();
        const int secondImage = scenes().get(second)->accessLayerImage(1)->getImageID();
        EXPECT_NE(firstImage, secondImage);
        EXPECT_EQ(scenes().close(first), 0);
        Image* shown = images().get(secondImage);
        ASSERT_NE(shown, nullptr) << "the second scene's picture went with the first scene";
        ASSERT_NE(shown->getSurface(), nullptr);
        EXPECT_EQ(shown->getWidth(), 24);
        if (!c.archive.empty()) {
            unsigned char* text = nullptr;
            int size = 0;
            ASSERT_EQ(scenes().get(second)->saveToBuffer(text, size, "second", "second", c.archive.c_str(), true), 0);
            const std::string written(reinterpret_cast<char*>(text), size_t(size));
            CMem::free(text);
            EXPECT_NE(written.find("source=\"kdc://pack.kdc/sky.png\""), std::string::npos) << written;
        }
        EXPECT_EQ(scenes().close(second), 0);
    }
    EXPECT_EQ(images().getCount(), 0) << "every copy went with its scene";
}

// An image layer's place on the map is read from the kit's own maps, as it writes it: Tiled's
// offsets and the layer's size beyond its picture. A plain Tiled map's offsets stay unread, and
// a place that is none is said and left out.
TEST_F(LevelTest, AnImageLayersPlaceIsReadFromTheKitsOwnMapsAlone) {
    struct Case {
        const char* what;
        bool native;
        std::string attributes, properties;
        int x, y, width, height;  // the place read
        const char* warning;      // in the log, or null
    } cases[] = {
        {"a place and a size", true, "offsetx=\"24\" offsety=\"8\"",
         "<property name=\"zovscn_layer_width\" type=\"int\" value=\"96\"/>"
         "<property name=\"zovscn_layer_height\" type=\"int\" value=\"64\"/>",
         24, 8, 96, 64, nullptr},
        {"an offset with a fraction", true, "offsetx=\"12.6\"", "", 13, 0, 0, 0, nullptr},
        {"a plain Tiled map", false, "offsetx=\"24\" offsety=\"8\"", "", 0, 0, 0, 0, nullptr},
        {"an offset left of and above the map", true, "offsetx=\"-5\" offsety=\"-8\"",
         "<property name=\"zovscn_layer_width\" type=\"int\" value=\"10\"/>", -5, -8, 10, 0, nullptr},
        {"an offset no map reaches", true, "offsetx=\"-3e9\" offsety=\"8\"", "", 0, 0, 0, 0,
         "offset of image layer 'sky' is not a place on the map and was ignored"},
        {"a negative size", true, "", "<property name=\"zovscn_layer_width\" type=\"int\" value=\"-3\"/>", 0, 0, 0, 0,
         "property 'zovscn_layer_width' on layer 'sky' is missing 'value' and was ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text =
            map((c.native ? nativeProperties() : std::string()) + "<imagelayer id=\"1\" name=\"sky\" " + c.attributes +
                "><properties>" + c.properties + "</properties><image source=\"../background.png\"/></imagelayer>");
        const int id = loadText(text, levelData("placed.tmx"));
        ASSERT_GT(id, 0) << logText();
        SceneLayerImage* layer = scenes().get(id)->accessLayerImage(1);
        ASSERT_NE(layer, nullptr);
        int x = -1, y = -1, width = -1, height = -1;
        layer->getPlace(x, y, width, height);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        if (c.warning) {
            EXPECT_NE(logText().find(c.warning), std::string::npos) << logText();
        }
        EXPECT_EQ(scenes().close(id), 0);
    }
}
