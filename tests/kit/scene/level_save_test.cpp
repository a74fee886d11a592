// Saving levels: what is written reads back the same, files stay inside the map's directory,
// and archives and buffers hold the same map.
#include <Kestrova/Memory.h>

#include "in_directory.h"
#include "level_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct ObjectSpec {
    const char* name;
    const char* type;
    float x, y, w, h, rotation;
    uint32_t shape;
    std::vector<SDL_FPoint> points;
    uint32_t gid;
    bool visible;
    std::vector<std::pair<const char*, const char*>> properties;
    const char* templatePath;
};

}  // namespace

class LevelSaveTest : public LevelTest {
protected:
    // Tiles from the test sheet in slot 1, an image made in memory in slot 2, objects in slot 3.
    void buildLevel() {
        sheetTileLayer(1, 5, 3);
        SceneLayerTile* tiles = scene->accessLayerTile(1);
        uint32_t** cells = tiles->getCells();
        const uint32_t values[] = {1, 2, 3, 4, 0, 0x80000001u, 0x40000002u, 0x20000003u, 0xE0000004u, 1, 0, 0, 4, 3, 2};
        for (int i = 0; i < 15; ++i) cells[i / 5][i % 5] = values[i];
        SceneAccess::layer(*tiles).cellGridColor = 0xFF0000FFu;
        ASSERT_EQ(scene->setTileAnimation(1, {1, 2}, {100, 250}), 0);

        ASSERT_EQ(scene->createLayer("sky", SLT_IMAGE, 2, 0, 0), 2);
        const int sky = images().loadFromFile(sceneData("background.png").c_str(), "sky");
        ASSERT_GT(sky, 0);
        ASSERT_TRUE(scene->accessLayerImage(2)->setImage(sky));
        ASSERT_TRUE(scene->setLayerAlphaMod(2, 128));
        ASSERT_TRUE(scene->setLayerParallaxRatio(2, 0.5f, 0.25f));

        ASSERT_EQ(scene->createLayer("things", SLT_OBJECT, 3, 16, 0), 3);
        SceneLayerObject* layer = scene->accessLayerObject(3);
        for (const ObjectSpec& spec : objectSpecs()) {
            auto* object = new (std::nothrow) SceneObject();
            SceneObject::PIMPL& o = SceneAccess::object(*object);
            object->setName(spec.name);
            object->setType(spec.type);
            object->setPosition(spec.x, spec.y, true);
            object->setSize(spec.w, spec.h);
            object->setRotationDeg(spec.rotation);
            object->setVisible(spec.visible);
            SceneShapeData shape;
            shape.kind = spec.shape;
            shape.points.assign(spec.points.begin(), spec.points.end());
            o.tileGid = spec.gid;
            object->setShape(shape);
            for (const auto& property : spec.properties) ASSERT_TRUE(object->setProperty(property.first, property.second));
            o.templatePath = spec.templatePath;
            ASSERT_GT(layer->addObject(object), 0);
        }
    }

    static std::vector<ObjectSpec> objectSpecs() {
        return {
            {"door", "ZovPortal", 10, 20, 16, 32, 0.00005f, SST_RECTANGLE, {}, 0, true,
             {{"zovscn_portal_closed", "false"}, {"zovscn_movement_cost", "12"}, {"zovscn_shape_color", "#00FF00FF"}}, ""},
            {"lamp", "ZovLight", 40, 8, 24, 24, 30.0f, SST_ELLIPSE, {}, 0, false,
             {{"zovscn_light_color", "#FF000080"}, {"zovscn_light_range_px", "96.5"}, {"zovscn_z", "-4"},
              {"note", "hello"}}, ""},
            {"path", "", 5, 5, 0, 0, 0.0f, SST_POLYLINE, {{0, 0}, {8.5f, 2.25f}, {16, -4}}, 0, true,
             {{"zovscn_movement_cost", "300"}, {"zovscn_blocks_particles", "yes"}}, ""},
            {"chest", "", 32, 10, 8, 8, 0.0f, SST_TILE, {}, 0x80000003u, true, {{"loot", "gold"}}, "templates/chest.tx"},
            {"spot", "", 3, 4, 0, 0, 0.0f, SST_POINT, {}, 0, true, {}, ""},
            // A second user of the same template: the template is written once, from the first.
            {"chest", "", 48, 30, 8, 8, 0.0f, SST_TILE, {}, 0x80000003u, true, {{"loot", "gold"}}, "templates/chest.tx"},
        };
    }

    // What a reader can give back of an object; rotations below 0.0001 degrees are not written.
    struct ObjectState {
        int id;
        std::string name, type, templatePath;
        float x, y, w, h, rotation;
        bool visible;
        uint32_t shape, gid;
        std::vector<std::pair<float, float>> points;
        std::map<std::string, std::string> properties;
        bool operator==(const ObjectState&) const = default;
    };

    static std::vector<ObjectState> objectStates(Scene& s, int layerId) {
        std::vector<ObjectState> out;
        for (SceneObject* object : objectsOf(s, layerId)) {
            const SceneObject::PIMPL& o = SceneAccess::object(*object);
            ObjectState state{o.id, o.name.c_str(), o.type.c_str(), o.templatePath.c_str(), o.x, o.y, o.width, o.height,
                              std::abs(o.rotation) > 0.0001f ? o.rotation : 0.0f, o.visible, o.shape.kind, o.tileGid,
                              {}, {}};
            for (const SDL_FPoint& p : o.shape.points) state.points.emplace_back(p.x, p.y);
            for (const auto& property : o.properties) state.properties[property.first.c_str()] = property.second.c_str();
            out.push_back(state);
        }
        std::sort(out.begin(), out.end(), [](const ObjectState& a, const ObjectState& b) { return a.id < b.id; });
        return out;
    }

    static std::string saveToText(Scene& s, const std::string& path, const std::string& archive = "") {
        unsigned char* text = nullptr;
        int size = 0;
        EXPECT_EQ(s.saveToBuffer(text, size, path.c_str(), "level", archive.c_str(), false), 0);
        std::string out(reinterpret_cast<char*>(text), size_t(size));
        CMem::free(text);
        return out;
    }
};

TEST_F(LevelSaveTest, SavedLevelReadsBackWithItsCellsObjectsAndTypes) {
    buildLevel();
    const std::string dir = freshDir("maps");
    ASSERT_EQ(scene->save((dir + "/level.old.tmx").c_str(), "level", "", false), 0) << logText();
    const std::string map = readWholeFile(dir + "/level.tmx");
    ASSERT_FALSE(map.empty());
    EXPECT_NE(logText().find("|  Assets created: 1 TileSets, 1 layers, 1 imagelayers, 1 objectgroups.\n"), std::string::npos);
    EXPECT_NE(logText().find("|  Level 'level' successfully saved to TMX ("), std::string::npos);
    EXPECT_FALSE(fs::exists(dir + "/level.old.tmx"));
    for (const char* file : {"tile_sheet.tsx", "tile_sheet.png", "sky.png", "templates/chest.tx"})
        EXPECT_TRUE(fs::exists(dir + "/" + file)) << file;

    // The types each property is written with, and the values the format prints.
    for (const char* line : {
             "<property name=\"zovscn_portal_closed\" value=\"false\" type=\"bool\"/>",
             "<property name=\"zovscn_movement_cost\" value=\"12\" type=\"int\"/>",
             "<property name=\"zovscn_movement_cost\" value=\"300\"/>",
             "<property name=\"zovscn_blocks_particles\" value=\"yes\"/>",
             "<property name=\"zovscn_shape_color\" value=\"#FF00FF00\" type=\"color\"/>",
             "<property name=\"zovscn_light_color\" value=\"#80FF0000\" type=\"color\"/>",
             "<property name=\"zovscn_light_range_px\" value=\"96.5\" type=\"float\"/>",
             "<property name=\"zovscn_z\" value=\"-4\" type=\"int\"/>",
             "<property name=\"note\" value=\"hello\"/>",
             "<property name=\"zovscn_cellgridcolor\" value=\"-16776961\" type=\"int\"/>",
             "<property name=\"zovscn_spatialgridcellsize\" value=\"16\" type=\"int\"/>",
             "1,2,3,4,0,\n2147483649,1073741826,536870915,3758096388,1,\n0,0,4,3,2</data>",
             "<polyline points=\"0.00,0.00 8.50,2.25 16.00,-4.00\"/>",
             "<object id=\"16387\" template=\"templates/chest.tx\" name=\"chest\" gid=\"2147483651\" x=\"32\" y=\"18\" "
             "width=\"8\" height=\"8\">",
             "<object id=\"16389\" template=\"templates/chest.tx\" name=\"chest\" gid=\"2147483651\" x=\"48\" y=\"38\" "
             "width=\"8\" height=\"8\">",
             "<object id=\"16384\" name=\"door\" type=\"ZovPortal\" x=\"10\" y=\"20\" width=\"16\" height=\"32\">",
             "type=\"ZovLight\" rotation=\"30\" x=\"40\" y=\"8\" width=\"24\" height=\"24\" visible=\"0\">",
             "<imagelayer id=\"2\" name=\"sky\" opacity=\"0.5019608\" visible=\"0\" parallaxx=\"0.5\" parallaxy=\"0.25\">",
             "<tileset firstgid=\"1\" source=\"tile_sheet.tsx\"/>",
         })
        EXPECT_TRUE(contains(map, line)) << line;
    const std::string chest = readWholeFile(dir + "/templates/chest.tx");
    EXPECT_TRUE(contains(chest, "<tileset firstgid=\"1\" source=\"../tile_sheet.tsx\"/>")) << chest;
    EXPECT_TRUE(contains(chest, "gid=\"2147483651\"")) << chest;
    EXPECT_TRUE(contains(readWholeFile(dir + "/tile_sheet.tsx"), "<frame tileid=\"1\" duration=\"250\"/>"));

    // A second save gives the same bytes.
    ASSERT_EQ(scene->save((dir + "/second.tmx").c_str(), "level", "", false), 0);
    EXPECT_EQ(readWholeFile(dir + "/second.tmx"), map);

    // Read back (after the original is gone, whose image names the reader would meet again).
    const std::vector<uint32_t> cells = cellsOf(*scene, 1);
    const std::vector<ObjectState> objects = objectStates(*scene, 3);
    ASSERT_EQ(objects.size(), objectSpecs().size());
    ASSERT_EQ(scenes().close(sceneId), 0);
    const int loadedId = scenes().loadFromFile((dir + "/level.tmx").c_str(), nullptr);
    ASSERT_GT(loadedId, 0) << logText();
    Scene& loaded = *scenes().get(loadedId);
    EXPECT_EQ(cellsOf(loaded, 1), cells);
    EXPECT_EQ(SceneAccess::layer(*loaded.accessLayerTile(1)).cellGridColor, 0xFF0000FFu);
    EXPECT_EQ(loaded.getLayerAlphaMod(2), 128);
    EXPECT_TRUE(objectStates(loaded, 3) == objects);

    // What was read, written out whole elsewhere, is the same map.
    const std::string reread = freshDir("reread");
    ASSERT_EQ(loaded.save((reread + "/level.tmx").c_str(), "level", "", true), 0) << logText();
    EXPECT_EQ(readWholeFile(reread + "/level.tmx"), map);
}

TEST_F(LevelSaveTest, LevelSavedIntoAnArchiveLoadsFromIt) {
    buildLevel();
    const std::string dir = freshDir("kdc");
    const std::string archive = dir + "/game.kdc";
    ASSERT_EQ(scene->save("level", "level", archive.c_str(), false), 0) << logText();
    EXPECT_FALSE(fs::exists(dir + "/level.tmx"));
    const int loadedId = scenes().load(archive.c_str(), "level.tmx", nullptr);
    ASSERT_GT(loadedId, 0) << logText();
    Scene& loaded = *scenes().get(loadedId);
    EXPECT_EQ(cellsOf(loaded, 1), cellsOf(*scene, 1));
    EXPECT_TRUE(objectStates(loaded, 3) == objectStates(*scene, 3));
    // The editor's way: the map text in memory, its documents and images in the archive.
    EXPECT_TRUE(contains(saveToText(*scene, "level", archive), "source=\"kdc://game.kdc/tile_sheet.tsx\""));
}

TEST_F(LevelSaveTest, BufferSaveWritesNothingButTheText) {
    buildLevel();
    const std::string dir = freshDir("buffer");
    const std::string text = saveToText(*scene, dir + "/level.tmx");
    EXPECT_TRUE(contains(text, "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\""));
    EXPECT_TRUE(fs::is_empty(dir));
    ASSERT_EQ(scene->save((dir + "/level.tmx").c_str(), "level", "", false), 0);
    EXPECT_EQ(readWholeFile(dir + "/level.tmx"), text + "");

    const int empty = scenes().create("Empty", 2);
    unsigned char marker = 0;
    unsigned char* out = &marker;
    int size = 7;
    EXPECT_EQ(scenes().get(empty)->saveToBuffer(out, size, "x.tmx", "", "", false), -511);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(scene->save("", "level", "", false), -511);
}

TEST_F(LevelSaveTest, WrittenFilesStayInsideTheMapsDirectory) {
    const std::string root = freshDir("tree");
    const std::string maps = root + "/maps";
    // The folders the references climb through exist, as they do for a map read from them.
    fs::create_directories(maps + "/sub");
    fs::create_directories(maps + "/ok");
    // The templates out of the map's reach exist (the saved map must load) and are left alone.
    const std::string outside = "<?xml version=\"1.0\"?>\n<template><object width=\"4\" height=\"4\"/></template>\n";
    for (const char* file : {"/outside.tx", "/escape.tx", "/absolute.tx"}) writeFile(root + file, outside);
    ASSERT_EQ(scene->createLayer("things", SLT_OBJECT, 1, 0, 0), 1);
    for (const std::string& reference : {std::string("../outside.tx"), std::string("sub/../../escape.tx"),
                                         root + "/absolute.tx", std::string("ok/../inside.tx")}) {
        auto* object = new (std::nothrow) SceneObject();
        SceneAccess::object(*object).templatePath = reference.c_str();
        ASSERT_GT(scene->accessLayerObject(1)->addObject(object), 0);
    }
    // A collection made in memory is named after the level, which must not lead elsewhere either.
    const int image = images().loadFromFile(sceneData("tile_sheet.png").c_str(), "");
    ASSERT_EQ(scene->createTileSet(image, 1), 1);

    EXPECT_EQ(scene->save((maps + "/level.tmx").c_str(), "../../evil", "", false), -2045);
    for (const char* file : {"/outside.tx", "/escape.tx", "/absolute.tx"}) EXPECT_EQ(readWholeFile(root + file), outside);
    EXPECT_TRUE(fs::exists(maps + "/inside.tx"));
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = entry.path().generic_string();
        const std::string file = entry.path().filename().string();
        if (file == "outside.tx" || file == "escape.tx" || file == "absolute.tx") continue;
        EXPECT_TRUE(path == maps || path.rfind(maps + "/", 0) == 0) << path;
        written.push_back(file);
    }
    EXPECT_NE(std::find(written.begin(), written.end(), ".._.._evil_Collection_1.tsx"), written.end());
    const std::string map = readWholeFile(maps + "/level.tmx");
    EXPECT_TRUE(contains(map, "template=\"../outside.tx\"")) << "the reference stays as read";
    EXPECT_TRUE(contains(map, "source=\".._.._evil_Collection_1.tsx\""));
    EXPECT_TRUE(contains(logText(), "Warning: template '../outside.tx' lies outside"));
}

TEST_F(LevelSaveTest, SameNamedTileSetsAndCollectionImagesGetDistinctFiles) {
    // Two image tile sets of one sheet, and a collection read from a tile set document whose
    // tiles the reader names after the set.
    ASSERT_EQ(scene->createTileSetFromFile(sceneData("tile_sheet.png").c_str(), 1, 8, 8), 1);
    const int copy = images().loadFromFile(sceneData("tile_sheet.png").c_str(), "copy");
    const int copyTile = Main::instance().tileMgr().create("tile_sheetZOVTETS99");
    ASSERT_EQ(Main::instance().tileMgr().get(copyTile)->assignImage(copy, 1), 0);
    ASSERT_TRUE(Main::instance().tileMgr().get(copyTile)->setOffset(1, 8, 8));
    ASSERT_EQ(scene->createTileSet(copyTile, 10), 10);
    const std::string source = freshDir("source");
    writeFile(source + "/things.tsx",
              "<?xml version=\"1.0\"?>\n<tileset version=\"1.10\" name=\"things\" tilewidth=\"24\" tileheight=\"16\">"
              "<tile id=\"0\"><image source=\"" + sceneData("tile_sheet.png") + "\" width=\"16\" height=\"16\"/></tile>"
              "<tile id=\"1\"><image source=\"" + sceneData("background.png") + "\" width=\"24\" height=\"16\"/></tile>"
              "</tileset>");
    ASSERT_EQ(scene->createTileSetFromFile((source + "/things.tsx").c_str(), 20, 0, 0), 20) << logText();
    ASSERT_EQ(scene->createLayer("tiles", SLT_TILE, 1, 2, 2), 1);
    scene->accessLayerTile(1)->setCellWidth(8);
    scene->accessLayerTile(1)->setCellHeight(8);

    const std::string dir = freshDir("out");
    ASSERT_EQ(scene->save((dir + "/level.tmx").c_str(), "level", "", true), 0) << logText();
    for (const char* file : {"tile_sheet.tsx", "tile_sheet_10.tsx", "tile_sheet.png", "tile_sheet_10.png", "things.tsx",
                             "tile_sheet_20.png", "background.png"})
        EXPECT_TRUE(fs::exists(dir + "/" + file)) << file;
    const int loadedId = scenes().loadFromFile((dir + "/level.tmx").c_str(), nullptr);
    ASSERT_GT(loadedId, 0) << logText();
    Scene& loaded = *scenes().get(loadedId);
    EXPECT_EQ(loaded.getTileSetType(11), STST_TILESET);
    EXPECT_EQ(loaded.getTileSetType(21), STST_COLLECTION);
}

// A template is shared by every object and map using it: saving keeps each object's own
// overrides in the map and leaves the template as it was.
TEST_F(LevelSaveTest, SavingInPlaceKeepsEveryObjectsOverridesAndLeavesTheTemplateAlone) {
    const std::string dir = freshDir("shared_template");
    const std::string ghost =
        "<?xml version=\"1.0\"?>\n<template>\n <object name=\"ghost\" width=\"16\" height=\"12\">\n"
        "  <properties><property name=\"hp\" value=\"3\"/><property name=\"kind\" value=\"spook\"/></properties>\n"
        " </object>\n</template>\n";
    writeFile(dir + "/ghost.tx", ghost);
    writeFile(dir + "/level.tmx",
              map(objectLayer("<object id=\"1\" template=\"ghost.tx\" name=\"boss\" x=\"5\" y=\"6\" width=\"40\" "
                              "visible=\"0\"><properties><property name=\"hp\" value=\"9\"/></properties></object>"
                              "<object id=\"2\" template=\"ghost.tx\" x=\"1\" y=\"2\"/>")));
    const int before = scenes().loadFromFile((dir + "/level.tmx").c_str(), nullptr);
    ASSERT_GT(before, 0);
    const std::vector<ObjectState> objects = objectStates(*scenes().get(before), 1);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].name, "boss");
    EXPECT_EQ(objects[0].properties.at("hp"), "9");
    EXPECT_EQ(objects[1].name, "ghost");
    EXPECT_EQ(objects[1].properties.at("hp"), "3");
    ASSERT_EQ(scenes().get(before)->save((dir + "/level.tmx").c_str(), "", "", false), 0);
    scenes().close(before);

    EXPECT_EQ(readWholeFile(dir + "/ghost.tx"), ghost);
    const int after = scenes().loadFromFile((dir + "/level.tmx").c_str(), nullptr);
    ASSERT_GT(after, 0);
    EXPECT_EQ(objectStates(*scenes().get(after), 1), objects);
}

// A template file made for something else, standing where the save would write one, gives the
// saved object nothing of its own: the object's template is written beside it instead.
TEST_F(LevelSaveTest, ADifferentTemplateInTheWayGivesTheSavedObjectNothing) {
    const std::string dir = freshDir("foreign_template");
    const std::string wraith =
        "<?xml version=\"1.0\"?>\n<template>\n <object name=\"wraith\" type=\"Spook\" rotation=\"30\" visible=\"0\">\n"
        "  <ellipse/><properties><property name=\"curse\" value=\"1\"/></properties>\n </object>\n</template>\n";
    writeFile(dir + "/ghost.tx", wraith);
    ASSERT_EQ(scene->createLayer("things", SLT_OBJECT, 1, 0, 0), 1);
    auto* object = new (std::nothrow) SceneObject();
    SceneObject::PIMPL& o = SceneAccess::object(*object);
    o.templatePath.assign("ghost.tx", 8);
    o.width = 16;
    o.height = 12;
    o.properties["hp"] = "9";
    ASSERT_GT(scene->accessLayerObject(1)->addObject(object), 0);
    const std::vector<ObjectState> objects = objectStates(*scene, 1);

    ASSERT_EQ(scene->save((dir + "/level.tmx").c_str(), "", "", false), 0) << logText();
    EXPECT_EQ(readWholeFile(dir + "/ghost.tx"), wraith);
    const int after = scenes().loadFromFile((dir + "/level.tmx").c_str(), nullptr);
    ASSERT_GT(after, 0) << logText();
    std::vector<ObjectState> reread = objectStates(*scenes().get(after), 1);
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_EQ(reread[0].templatePath, "ghost_2.tx");
    reread[0].templatePath = objects[0].templatePath;
    EXPECT_EQ(reread, objects);
}

// References are written relative to the map, whichever working directory the map was read from.
TEST_F(LevelSaveTest, ReferencesClimbingOutOfAMapReadThroughDotDotStillResolveAfterSaving) {
    const std::string root = freshDir("climbing");
    fs::create_directories(root + "/a/work");
    fs::create_directories(root + "/a/level");
    fs::create_directories(root + "/shared");
    fs::copy_file(sceneData("tile_sheet.png"), root + "/shared/sheet.png");
    fs::copy_file(sceneData("background.png"), root + "/shared/sky.png");
    writeFile(root + "/shared/tiles.tsx",
              "<tileset name=\"tiles\" tilewidth=\"8\" tileheight=\"8\"><image source=\"sheet.png\"/></tileset>");
    writeFile(root + "/a/level/map.tmx",
              map("<tileset firstgid=\"1\" source=\"../../shared/tiles.tsx\"/>"
                  "<layer id=\"1\" name=\"cells\" width=\"4\" height=\"3\"><data encoding=\"csv\">1,2,3,4,1,2,3,4,1,2,3,4</data></layer>"
                  "<imagelayer id=\"2\" name=\"sky\"><image source=\"../../shared/sky.png\"/></imagelayer>"));
    InDirectory beside(root + "/a/work");

    const int loaded = scenes().loadFromFile("../level/map.tmx", nullptr);
    ASSERT_GT(loaded, 0);
    const std::vector<uint32_t> cells = cellsOf(*scenes().get(loaded), 1);
    ASSERT_EQ(scenes().get(loaded)->save("../level/map.tmx", "", "", false), 0);
    scenes().close(loaded);
    const std::string saved = readWholeFile(root + "/a/level/map.tmx");
    EXPECT_TRUE(contains(saved, "source=\"../../shared/tiles.tsx\"")) << saved;
    EXPECT_TRUE(contains(saved, "source=\"../../shared/sky.png\"")) << saved;

    const int reloaded = scenes().loadFromFile("../level/map.tmx", nullptr);
    ASSERT_GT(reloaded, 0);
    EXPECT_EQ(cellsOf(*scenes().get(reloaded), 1), cells);
    EXPECT_GT(scenes().get(reloaded)->accessLayerImage(2)->getImageID(), 0);
}

// A save to files into folders that are not there yet makes them, as a write of the map makes
// them, before the map is tried from there: the level's references climb back out through
// them. A refused save takes away the folders it made.
TEST_F(LevelSaveTest, ASaveIntoFoldersNotMadeYetMakesThemOrLeavesNone) {
    const char* const kCells = "1,2,3,4,4,3,2,1,1,0,0,2";
    const char* const kUnheldCell = "1,2,3,4,4,3,2,1,9,0,0,2";
    const std::string door = objectLayer("<object id=\"1\" template=\"tpl/door.tx\" x=\"8\" y=\"8\"/>", 2);
    struct Case {
        const char* what;
        const char* cells;
        std::string objects;
        const char* mapPath;
        bool consolidate;
        bool saved;
    } cases[] = {
        {"one folder down", kCells, "", "one/level.tmx", false, true},
        {"two folders down", kCells, "", "two/saved/level.tmx", false, true},
        {"two folders down through a climb", kCells, "", "up/../climb/saved/level.tmx", false, true},
        // The tile set and its picture are written beside the map before the map is tried.
        {"refused after writing beside the map: a cell no tile set holds", kUnheldCell, "", "written/saved/level.tmx",
         true, false},
        {"refused after writing a template into a folder of its own", kUnheldCell, door, "template/saved/level.tmx",
         false, false},
    };
    const std::string root = freshDir("new_folders");
    fs::create_directories(root + "/v_pal/tpl");
    fs::copy_file(sceneData("tile_sheet.png"), root + "/v_pal/sheet.png");
    writeFile(root + "/v_pal/sheet.tsx",
              "<tileset name=\"sheet\" tilewidth=\"8\" tileheight=\"8\"><image source=\"sheet.png\"/></tileset>");
    writeFile(root + "/v_pal/tpl/door.tx",
              "<?xml version=\"1.0\"?>\n<template><object name=\"door\" width=\"8\" height=\"8\"/></template>");
    InDirectory beside(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("v_pal/level.tmx", map(std::string("<tileset firstgid=\"1\" source=\"sheet.tsx\"/>") +
                                         "<layer id=\"1\" name=\"cells\" width=\"4\" height=\"3\"><data "
                                         "encoding=\"csv\">" + c.cells + "</data></layer>" + c.objects));
        const int loaded = scenes().loadFromFile("v_pal/level.tmx", nullptr);
        ASSERT_GT(loaded, 0) << scenes().getLoadError().c_str();
        const std::vector<uint32_t> cells = cellsOf(*scenes().get(loaded), 1);
        const int saved = scenes().get(loaded)->save(c.mapPath, "lvl2", "", c.consolidate);
        scenes().close(loaded);
        const std::string top = fs::path(c.mapPath).begin()->string();
        if (!c.saved) {
            EXPECT_LT(saved, 0);
            EXPECT_FALSE(fs::exists(top)) << "the refused save left its folder behind";
            continue;
        }
        EXPECT_EQ(saved, 0) << logText();
        const int back = scenes().loadFromFile(c.mapPath, nullptr);
        EXPECT_GT(back, 0) << scenes().getLoadError().c_str();
        if (back <= 0) continue;
        EXPECT_EQ(cellsOf(*scenes().get(back), 1), cells);
        scenes().close(back);
    }
}

// Tiled reads a "file" value relative to the document holding it: saved elsewhere, it is
// rebased to lead to the same file, as the tile sets and pictures are. In an archive the kit
// finds plain names inside it alone, so there the value stays as it was read.
TEST_F(LevelSaveTest, AFileValueLeadsToTheSameFileWhereverTheLevelIsSaved) {
    struct Case {
        const char* what;
        const char* object;
        const char* mapPath;
        const char* archive;
        const char* written;
        // The value is a tile's in the tile set a/b/sh.tsx, written beside the map.
        bool inTileSet = false;
    } cases[] = {
        {"saved one folder down", "<property name=\"sound\" type=\"file\" value=\"snd/open.ogg\"/>",
         "a/down/level.tmx", "", "../snd/open.ogg"},
        {"a tile's, its set saved one folder down", "", "a/down/level.tmx", "", "../b/snd/step.wav", true},
        {"a tile's, its set saved two folders up", "", "level.tmx", "", "a/b/snd/step.wav", true},
        {"saved one folder up", "<property name=\"sound\" type=\"file\" value=\"snd/open.ogg\"/>", "level.tmx", "",
         "a/snd/open.ogg"},
        {"climbing, saved one folder down", "<property name=\"sound\" type=\"file\" value=\"../common/open.ogg\"/>",
         "a/down/level.tmx", "", "../../common/open.ogg"},
        {"given by a template in another folder, saved one folder up", "", "level.tmx", "", "a/snd/open.ogg"},
        // Values no save may change.
        {"absolute", "<property name=\"sound\" type=\"file\" value=\"/games/snd/open.ogg\"/>", "a/down/level.tmx", "",
         "/games/snd/open.ogg"},
        {"saved into an archive", "<property name=\"sound\" type=\"file\" value=\"snd/open.ogg\"/>", "level.tmx",
         "game.kdc", "snd/open.ogg"},
    };
    const std::string root = freshDir("file_values");
    fs::create_directories(root + "/a/tpl");
    writeFile(root + "/a/tpl/door.tx",
              "<?xml version=\"1.0\"?>\n<template><object name=\"door\" width=\"8\" height=\"8\"><properties>"
              "<property name=\"sound\" type=\"file\" value=\"../snd/open.ogg\"/></properties></object></template>");
    fs::create_directories(root + "/a/b");
    fs::copy_file(sceneData("tile_sheet.png"), root + "/a/b/sheet.png");
    writeFile(root + "/a/b/sh.tsx",
              "<tileset name=\"sh\" tilewidth=\"8\" tileheight=\"8\"><image source=\"sheet.png\"/>"
              "<tile id=\"0\"><properties><property name=\"sound\" type=\"file\" value=\"snd/step.wav\"/>"
              "</properties></tile></tileset>");
    InDirectory beside(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string object =
            *c.object ? std::string("<object id=\"1\" name=\"door\" x=\"8\" y=\"8\" width=\"8\" height=\"8\">"
                                    "<properties>") + c.object + "</properties></object>"
                      : std::string("<object id=\"1\" template=\"tpl/door.tx\" x=\"8\" y=\"8\"/>");
        writeFile("a/level.tmx", c.inTileSet ? map("<tileset firstgid=\"1\" source=\"b/sh.tsx\"/>"
                                                   "<layer id=\"1\" name=\"cells\" width=\"4\" height=\"3\">"
                                                   "<data encoding=\"csv\">1,0,0,0,0,0,0,0,0,0,0,0</data></layer>")
                                             : map(objectLayer(object)));
        const int loaded = scenes().loadFromFile("a/level.tmx", nullptr);
        ASSERT_GT(loaded, 0) << scenes().getLoadError().c_str();
        std::string text;
        if (*c.archive) {
            text = saveToText(*scenes().get(loaded), c.mapPath, c.archive);
        } else {
            ASSERT_EQ(scenes().get(loaded)->save(c.mapPath, "level", "", c.inTileSet), 0) << logText();
            text = readWholeFile(c.mapPath);
        }
        scenes().close(loaded);
        if (c.inTileSet) {
            // The set's document is written beside the map, under a name of the save's choosing.
            text.clear();
            for (const auto& entry : fs::directory_iterator(fs::path(c.mapPath).parent_path().empty()
                                                                ? fs::path(".")
                                                                : fs::path(c.mapPath).parent_path()))
                if (entry.path().extension() == ".tsx") text += readWholeFile(entry.path().string());
            EXPECT_TRUE(contains(text, std::string("<property name=\"sound\" type=\"file\" value=\"") + c.written + "\"/>"))
                << text;
            continue;
        }
        EXPECT_TRUE(contains(text, std::string("<property name=\"sound\" value=\"") + c.written + "\" type=\"file\"/>"))
            << text;
    }
}

namespace {

// A PNG of 16 x 16 pixels, all `rgba`, at `path`.
void writeSolidPng(const std::string& path, uint32_t rgba) {
    SDL_Surface* surface = SDL_CreateSurface(16, 16, SDL_PIXELFORMAT_RGBA32);
    SDL_FillSurfaceRect(surface, nullptr,
                        SDL_MapSurfaceRGBA(surface, Uint8(rgba >> 24), Uint8(rgba >> 16), Uint8(rgba >> 8), Uint8(rgba)));
    ImageMgr& images = Main::instance().imageMgr();
    const int image = images.loadFromSurface(surface, "solid_png");
    SDL_DestroySurface(surface);
    EXPECT_TRUE(image > 0 && images.get(image)->saveToPNG(path.c_str())) << path;
    images.close(image);
}

// Every active block of the archive file: "name|type" and its bytes.
std::map<std::string, std::string> storedBlocks(const std::string& path) {
    std::map<std::string, std::string> blocks;
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int id = archives.load(path.c_str(), AOM_READONLY);
    Archive* archive = id > 0 ? archives.get(id) : nullptr;
    for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
        Archive::Block block;
        if (archive->blockAt(i, block) != 0 || block.deleted || archive->blockLoad(block) != 0) continue;
        blocks[std::string(block.name) + "|" + block.type] = std::string(reinterpret_cast<char*>(block.data), block.size);
        archive->blockFree(block);
    }
    if (id > 0) archives.close(id);
    return blocks;
}

}  // namespace

// Two maps read from disk whose tile sets, pictures and templates share their names but not
// their content, saved into one archive: the second never replaces what the first stored, and
// what is stored already with the very same content is used again, not written twice.
TEST_F(LevelSaveTest, SavingIntoAnArchiveKeepsEveryStoredBlockThatDiffers) {
    const std::string dir = freshDir("shared_names");
    const std::string archive = dir + "/game.kdc";
    // One level of `colour` pixels: a tile set, an image layer and an object from a template,
    // all from files of the same names in a folder of its own.
    const auto level = [&](Scene& into, const std::string& folder, uint32_t colour, const char* objectName) {
        fs::create_directories(folder);
        writeSolidPng(folder + "/tiles.png", colour);
        writeSolidPng(folder + "/sky.png", ~colour | 0xFF);
        ASSERT_EQ(into.createTileSetFromFile((folder + "/tiles.png").c_str(), 1, 8, 8), 1) << logText();
        ASSERT_EQ(into.createLayer("ground", SLT_TILE, 1, 2, 2), 1);
        into.accessLayerTile(1)->setCellWidth(8);
        into.accessLayerTile(1)->setCellHeight(8);
        for (int i = 0; i < 4; ++i) into.accessLayerTile(1)->getCells()[i / 2][i % 2] = uint32_t(i + 1);
        ASSERT_EQ(into.createLayer("sky", SLT_IMAGE, 2, 0, 0), 2);
        const int sky = images().loadFromFile((folder + "/sky.png").c_str(), ("sky of " + fs::path(folder).filename().string()).c_str());
        ASSERT_TRUE(into.accessLayerImage(2)->setImage(sky));
        into.accessLayerImage(2)->setSource("sky.png", "", folder.c_str(), SSM_FILE);
        ASSERT_EQ(into.createLayer("things", SLT_OBJECT, 3, 0, 0), 3);
        auto* object = new (std::nothrow) SceneObject();
        object->setName(objectName);
        object->setSize(8, 8);
        SceneAccess::object(*object).templatePath = "crate.tx";
        ASSERT_GT(into.accessLayerObject(3)->addObject(object), 0);
    };
    ASSERT_NO_FATAL_FAILURE(level(*scene, dir + "/first", 0xFF0000FFu, "crate"));
    ASSERT_EQ(scene->save("first", "first", archive.c_str(), true), 0) << logText();
    const std::map<std::string, std::string> first = storedBlocks(archive);
    for (const char* block : {"tiles.tsx|ZOV_XML", "tiles|ZOV_IMAGE", "sky.png|ZOV_IMAGE", "crate.tx|ZOV_XML"})
        EXPECT_EQ(first.count(block), 1u) << block;

    // Saved again with nothing changed, the map's blocks are used as they stand.
    ASSERT_EQ(scene->save("again", "again", archive.c_str(), true), 0) << logText();
    std::map<std::string, std::string> again = storedBlocks(archive);
    EXPECT_EQ(again.size(), first.size() + 1) << "nothing but the map was added";
    EXPECT_EQ(again.at("again.tmx|ZOV_XML").substr(again.at("again.tmx|ZOV_XML").find("<tileset")),
              first.at("first.tmx|ZOV_XML").substr(first.at("first.tmx|ZOV_XML").find("<tileset")));

    // Another level whose files bear the same names: its own go beside the first's.
    const int otherId = scenes().create("Other", 0);
    Scene& other = *scenes().get(otherId);
    ASSERT_NO_FATAL_FAILURE(level(other, dir + "/second", 0x00FF00FFu, ""));
    ASSERT_EQ(other.save("second", "second", archive.c_str(), true), 0) << logText();
    const std::map<std::string, std::string> after = storedBlocks(archive);
    for (const auto& [block, bytes] : first) EXPECT_EQ(after.at(block), bytes) << block << " was replaced";
    const std::string secondMap = after.at("second.tmx|ZOV_XML");
    for (const char* reference : {"source=\"kdc://game.kdc/tiles_1.tsx\"", "source=\"kdc://game.kdc/sky_2.png\"",
                                  "template=\"crate_2.tx\""})
        EXPECT_TRUE(contains(secondMap, reference)) << reference << "\n" << secondMap;

    // Each map draws its own pixels.
    for (const auto& [map, red] : {std::pair<const char*, int>{"first.tmx", 255}, {"second.tmx", 0}}) {
        const int loaded = scenes().load(archive.c_str(), map, nullptr);
        ASSERT_GT(loaded, 0) << map << " " << scenes().getLoadError().c_str();
        Tile* tile = Main::instance().tileMgr().get(scenes().get(loaded)->getTileResourceID(1));
        Uint8 r = 0, g = 0, b = 0, a = 0;
        ASSERT_TRUE(tile && SDL_ReadSurfacePixel(images().get(tile->getImage())->getSurface(), 0, 0, &r, &g, &b, &a));
        EXPECT_EQ(r, red) << map;
        Image* sky = images().get(scenes().get(loaded)->accessLayerImage(2)->getImageID());
        ASSERT_TRUE(sky && SDL_ReadSurfacePixel(sky->getSurface(), 0, 0, &r, &g, &b, &a));
        EXPECT_EQ(r, 255 - red) << map;
        EXPECT_EQ(objectStates(*scenes().get(loaded), 3).at(0).name, map == std::string("first.tmx") ? "crate" : "")
            << map;
        scenes().close(loaded);
    }
}

// An image layer whose picture is named without an extension (a file "sky", or the block
// "sky" a map names when the archive stored that picture already) names it so again when it
// is saved where the picture stays, and the saved map loads.
TEST_F(LevelSaveTest, APictureNamedWithoutAnExtensionIsNamedSoAgain) {
    const std::string dir = freshDir("bare_names");
    writeSolidPng(dir + "/sky.png", 0x3366CCFFu);
    fs::copy_file(dir + "/sky.png", dir + "/sky");
    writeFile(dir + "/bare.tmx", map("<imagelayer id=\"1\" name=\"sky\"><image source=\"sky\"/></imagelayer>"));
    const int bare = scenes().loadFromFile((dir + "/bare.tmx").c_str(), nullptr);
    ASSERT_GT(bare, 0) << scenes().getLoadError().c_str();
    ASSERT_EQ(scenes().get(bare)->save((dir + "/saved.tmx").c_str(), "", "", false), 0) << logText();
    EXPECT_TRUE(contains(readWholeFile(dir + "/saved.tmx"), "/sky\"/>"));
    ASSERT_EQ(scenes().close(bare), 0);
    const int savedFile = scenes().loadFromFile((dir + "/saved.tmx").c_str(), nullptr);
    EXPECT_GT(savedFile, 0) << scenes().getLoadError().c_str();
    if (savedFile > 0) scenes().close(savedFile);

    // The archive holds the picture as "sky" (an image stored on its own), and a level from
    // disk showing the same picture is stored naming that block.
    const std::string archive = dir + "/game.kdc";
    const int stored = images().loadFromFile((dir + "/sky").c_str(), "stored sky");
    ASSERT_GT(stored, 0);
    ASSERT_EQ(images().get(stored)->save(archive.c_str(), "sky"), 0);
    images().close(stored);
    writeFile(dir + "/level.tmx", map("<imagelayer id=\"1\" name=\"sky\"><image source=\"sky.png\"/></imagelayer>"));
    const int fromDisk = scenes().loadFromFile((dir + "/level.tmx").c_str(), nullptr);
    ASSERT_GT(fromDisk, 0) << scenes().getLoadError().c_str();
    ASSERT_EQ(scenes().get(fromDisk)->save("level", "level", archive.c_str(), false), 0) << logText();
    ASSERT_EQ(scenes().close(fromDisk), 0);
    EXPECT_TRUE(contains(storedBlocks(archive).at("level.tmx|ZOV_XML"), "source=\"kdc://game.kdc/sky\""));

    // Read from the archive and stored there again, as every edit of the map stores it.
    const int fromArchive = scenes().load(archive.c_str(), "level.tmx", nullptr);
    ASSERT_GT(fromArchive, 0) << scenes().getLoadError().c_str();
    EXPECT_EQ(scenes().get(fromArchive)->save("level", "level", archive.c_str(), false), 0) << logText();
    ASSERT_EQ(scenes().close(fromArchive), 0);
    EXPECT_TRUE(contains(storedBlocks(archive).at("level.tmx|ZOV_XML"), "source=\"kdc://game.kdc/sky\""));
    const int again = scenes().load(archive.c_str(), "level.tmx", nullptr);
    EXPECT_GT(again, 0) << scenes().getLoadError().c_str();
    if (again > 0) scenes().close(again);
}

// Bytes the process has read and written through the kernel so far, copies between files
// included: what a save costs in I/O, counted rather than timed.
std::pair<long long, long long> processIo() {
    std::ifstream io("/proc/self/io");
    long long read = -1, written = -1;
    for (std::string key; io >> key;) {
        long long value = 0;
        io >> value;
        if (key == "rchar:") read = value;
        if (key == "wchar:") written = value;
    }
    return {read, written};
}

// The trial before a save into an archive costs what the level costs: a large block of the
// archive that the level does not name is neither copied nor read, while the blocks the level
// does reach in the archive (those it uses as they stand) still serve the trial.
TEST_F(LevelSaveTest, TheTrialOfAnArchiveSaveLeavesWhatTheLevelDoesNotNameUnread) {
    buildLevel();
    const std::string dir = freshDir("large");
    const std::string archive = dir + "/game.kdc";
    ASSERT_EQ(scene->save("level", "level", archive.c_str(), false), 0) << logText();

    constexpr size_t kLarge = 16u << 20;
    {
        std::vector<uint8_t> noise(kLarge);
        std::mt19937 random(7);
        for (uint8_t& byte : noise) byte = uint8_t(random());
        const int id = Main::instance().archiveMgr().load(archive.c_str(), AOM_READWRITE);
        ASSERT_GE(id, 0);
        Archive::Block block;
        block.store = ABS_RAW;
        block.data = noise.data();
        block.size = noise.size();
        std::snprintf(block.name, sizeof block.name, "%s", "unrelated_movie");
        std::snprintf(block.type, sizeof block.type, "%s", "ZOV_FILE");
        ASSERT_GE(Main::instance().archiveMgr().get(id)->blockAdd(block), 0);
        block.data = nullptr;
        Main::instance().archiveMgr().close(id);
    }
    ASSERT_GT(fs::file_size(archive), kLarge);

    const auto [readBefore, writtenBefore] = processIo();
    ASSERT_GE(readBefore, 0) << "the kernel does not count this process's I/O";
    ASSERT_EQ(scene->save("again", "again", archive.c_str(), false), 0) << logText();
    const auto [readAfter, writtenAfter] = processIo();
    EXPECT_LT(readAfter - readBefore, (long long)(kLarge / 4)) << "the save read the unrelated block";
    EXPECT_LT(writtenAfter - writtenBefore, (long long)(kLarge / 4)) << "the save copied the unrelated block";

    const std::map<std::string, std::string> blocks = storedBlocks(archive);
    EXPECT_EQ(blocks.at("unrelated_movie|ZOV_FILE").size(), kLarge);
    const std::string again = blocks.at("again.tmx|ZOV_XML");
    EXPECT_TRUE(contains(again, "source=\"kdc://game.kdc/tile_sheet.tsx\"")) << "the stored tile set was used as it stands\n"
                                                                              << again;
    for (const char* map : {"level.tmx", "again.tmx"}) {
        const int loaded = scenes().load(archive.c_str(), map, nullptr);
        ASSERT_GT(loaded, 0) << map << " " << scenes().getLoadError().c_str();
        EXPECT_EQ(cellsOf(*scenes().get(loaded), 1), cellsOf(*scene, 1)) << map;
        scenes().close(loaded);
    }
}

// A level goes into an archive with everything it needs, read from files or not, so that it
// loads from there alone; and taken out again as files elsewhere, it reaches what it needs too.
// A level that would not load from the archive leaves the archive as it was.
TEST_F(LevelSaveTest, ALevelSavedIntoAnArchiveLoadsFromItOrIsNotStoredAtAll) {
    const std::string source = freshDir("source");
    fs::copy_file(sceneData("tile_sheet.png"), source + "/sheet.png");
    fs::copy_file(sceneData("background.png"), source + "/sky.png");
    writeFile(source + "/tiles.tsx",
              "<tileset name=\"tiles\" tilewidth=\"8\" tileheight=\"8\"><image source=\"sheet.png\"/></tileset>");
    writeFile(source + "/level.tmx",
              map("<tileset firstgid=\"1\" source=\"tiles.tsx\"/>"
                  "<layer id=\"1\" name=\"cells\" width=\"4\" height=\"3\"><data encoding=\"csv\">1,2,3,4,4,3,2,1,1,0,0,2</data></layer>"
                  "<imagelayer id=\"2\" name=\"sky\"><image source=\"sky.png\"/></imagelayer>"));
    const int fromFiles = scenes().loadFromFile((source + "/level.tmx").c_str(), nullptr);
    ASSERT_GT(fromFiles, 0) << logText();
    const std::vector<uint32_t> cells = cellsOf(*scenes().get(fromFiles), 1);

    const std::string dir = freshDir("kdc");
    const std::string archive = dir + "/game.kdc";
    ASSERT_EQ(scenes().get(fromFiles)->save("stored", "stored", archive.c_str(), false), 0) << logText();
    const std::map<std::string, std::string> blocks = storedBlocks(archive);
    const std::string stored = blocks.at("stored.tmx|ZOV_XML");
    EXPECT_TRUE(contains(stored, "<tileset firstgid=\"1\" source=\"kdc://game.kdc/")) << stored;
    EXPECT_TRUE(contains(stored, "<image source=\"kdc://game.kdc/sky.png\"/>")) << stored;
    scenes().close(fromFiles);
    fs::remove_all(source);
    const int fromArchive = scenes().load(archive.c_str(), "stored.tmx", nullptr);
    ASSERT_GT(fromArchive, 0) << scenes().getLoadError().c_str();
    EXPECT_EQ(cellsOf(*scenes().get(fromArchive), 1), cells);

    // Out of the archive into another folder, the map cannot name the archive beside it.
    const std::string elsewhere = freshDir("elsewhere");
    ASSERT_EQ(scenes().get(fromArchive)->save((elsewhere + "/level.tmx").c_str(), "", "", false), 0) << logText();
    scenes().close(fromArchive);
    const int fromElsewhere = scenes().loadFromFile((elsewhere + "/level.tmx").c_str(), nullptr);
    ASSERT_GT(fromElsewhere, 0) << scenes().getLoadError().c_str();
    EXPECT_EQ(cellsOf(*scenes().get(fromElsewhere), 1), cells);
    EXPECT_GT(scenes().get(fromElsewhere)->accessLayerImage(2)->getImageID(), 0);

    // A template from outside the map's folder goes into the archive with it, under its file
    // name, as a map there reads templates from the archive alone.
    Scene& broken = *scenes().get(fromElsewhere);
    ASSERT_EQ(broken.createLayer("things", SLT_OBJECT, 3, 0, 0), 3);
    auto* crate = new (std::nothrow) SceneObject();
    crate->setName("crate");
    crate->setSize(8, 8);
    SceneAccess::object(*crate).templatePath = "../outside.tx";
    ASSERT_GT(broken.accessLayerObject(3)->addObject(crate), 0);
    ASSERT_EQ(broken.save("crated", "crated", archive.c_str(), false), 0) << logText();
    EXPECT_TRUE(contains(storedBlocks(archive).at("crated.tmx|ZOV_XML"), "template=\"outside.tx\""));
    const int crated = scenes().load(archive.c_str(), "crated.tmx", nullptr);
    ASSERT_GT(crated, 0) << scenes().getLoadError().c_str();
    EXPECT_NE(scenes().get(crated)->accessLayerObject(3)->findFirstByName("crate"), nullptr);
    scenes().close(crated);

    // A level whose particle object names an effect the archive does not hold would load
    // without the object: neither the archive that exists nor one that does not yet is written.
    auto* fire = new (std::nothrow) SceneObject();
    ASSERT_TRUE(fire->setType("ZovParticle") && fire->setProperty("zovscn_particle", "no_such_effect"));
    ASSERT_GT(broken.accessLayerObject(3)->addObject(fire), 0);
    const std::string before = readWholeFile(archive);
    for (const std::string& target : {archive, dir + "/new.kdc"}) {
        EXPECT_LT(broken.save("broken", "broken", target.c_str(), false), 0) << target;
        EXPECT_TRUE(logHas("[Scene] Error: level 'broken' was not saved to '")) << logText();
    }
    EXPECT_EQ(readWholeFile(archive), before);
    EXPECT_FALSE(fs::exists(dir + "/new.kdc"));
}

// Two maps stored in one archive read one tile set of four 8x8 tiles. The one that shows the
// first tile alone is read back, its sheet changed, and saved with everything it needs, which
// writes its tile set over the stored one: a sheet the other map still loads with (another
// colour) is written, and both maps show it; a sheet of a single tile, where the other map
// shows four, is refused with nothing of the archive written, and both maps load as before. The
// same when the other map is stored in an archive beside, naming the tile set by its address.
TEST_F(LevelSaveTest, ASaveWritesOverASharedTileSetOnlyWhenTheOtherMapsStillLoad) {
    struct Case {
        const char* what;
        int side;
        bool stored;
        bool beside;
    };
    for (const Case& c : {Case{"a sheet of another colour", 16, true, false}, Case{"a sheet of one tile", 8, false, false},
                          Case{"another colour, the other map beside", 16, true, true},
                          Case{"one tile, the other map beside", 8, false, true}}) {
        SCOPED_TRACE(c.what);
        const std::string dir = freshDir("shared_tile_set");
        const std::string archive = dir + "/game.kdc";
        writeSolidPng(dir + "/sheet.png", 0xFF0000FFu);
        writeFile(dir + "/tiles.tsx",
                  "<tileset name=\"tiles\" tilewidth=\"8\" tileheight=\"8\"><image source=\"sheet.png\"/></tileset>");
        for (const auto& [name, cells] : {std::pair<const char*, const char*>{"one", "1,1,1,1"}, {"four", "1,2,3,4"}}) {
            const std::string path = dir + "/" + name + ".tmx";
            writeFile(path, map(std::string("<tileset firstgid=\"1\" source=\"tiles.tsx\"/><layer id=\"1\" name=\"cells\" "
                                            "width=\"2\" height=\"2\"><data encoding=\"csv\">") +
                                    cells + "</data></layer>",
                                "", 2, 2));
            const int id = scenes().loadFromFile(path.c_str(), nullptr);
            ASSERT_GT(id, 0) << logText();
            ASSERT_EQ(scenes().get(id)->save(name, name, archive.c_str(), false), 0) << logText();
            scenes().close(id);
        }
        ASSERT_TRUE(contains(storedBlocks(archive).at("four.tmx|ZOV_XML"), "source=\"kdc://game.kdc/sheet.tsx\""))
            << "the maps share the tile set";
        // The other map moved into side.kdc beside, as its address keeps naming game.kdc's tile set.
        const std::string fourArchive = c.beside ? dir + "/side.kdc" : archive;
        if (c.beside) {
            ArchiveMgr& archives = Main::instance().archiveMgr();
            const int from = archives.load(archive.c_str(), AOM_READWRITE), into = archives.create(fourArchive.c_str());
            ASSERT_GT(from, 0);
            ASSERT_GT(into, 0);
            Archive::Block four;
            std::snprintf(four.name, sizeof four.name, "four.tmx");
            std::snprintf(four.type, sizeof four.type, "ZOV_XML");
            ASSERT_EQ(archives.get(from)->blockLoad(four), 0);
            EXPECT_GE(archives.get(into)->blockAdd(four), 0);
            archives.get(from)->blockFree(four);
            EXPECT_EQ(archives.get(from)->blockDelete(four), 0);
            archives.close(from);
            archives.close(into);
        }

        const int one = scenes().load(archive.c_str(), "one.tmx", nullptr);
        ASSERT_GT(one, 0) << scenes().getLoadError().c_str();
        Tile* sheet = Main::instance().tileMgr().get(scenes().get(one)->getTileResourceID(1));
        ASSERT_NE(sheet, nullptr);
        SDL_Surface* surface = SDL_CreateSurface(c.side, c.side, SDL_PIXELFORMAT_RGBA32);
        SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGBA(surface, 0, 255, 0, 255));
        const int picture = images().loadFromSurface(surface, "green sheet");
        SDL_DestroySurface(surface);
        ASSERT_EQ(sheet->assignImage(picture, 1), 0);
        ASSERT_TRUE(sheet->setOffset(1, 8, 8));
        const std::map<std::string, std::string> before = storedBlocks(archive);
        const int saved = scenes().get(one)->save("one", "one", archive.c_str(), true);
        scenes().close(one);
        if (c.stored) {
            EXPECT_EQ(saved, 0) << logText();
        } else {
            EXPECT_EQ(saved, EC_STORED_MAP_WOULD_BREAK) << logText();
            EXPECT_TRUE(logHas("[Scene] Error: level 'one' was not saved to '")) << logText();
            EXPECT_TRUE(logHas(c.beside ? "The map \"four.tmx\" of \"side.kdc\" beside it reads \"sheet"
                                        : "The map \"four.tmx\" stored there reads \"sheet"))
                << logText();
            EXPECT_TRUE(storedBlocks(archive) == before) << "nothing of the archive was written";
        }
        for (const char* name : {"one.tmx", "four.tmx"}) {
            const int loaded = scenes().load((name[0] == 'f' ? fourArchive : archive).c_str(), name, nullptr);
            ASSERT_GT(loaded, 0) << name << " " << scenes().getLoadError().c_str();
            Tile* tile = Main::instance().tileMgr().get(scenes().get(loaded)->getTileResourceID(1));
            Uint8 r = 0, g = 0, b = 0, a = 0;
            ASSERT_TRUE(tile && SDL_ReadSurfacePixel(images().get(tile->getImage())->getSurface(), 0, 0, &r, &g, &b, &a));
            EXPECT_EQ(r, c.stored ? 0 : 255) << name << " shows the sheet the archive holds";
            scenes().close(loaded);
        }
    }
}

// A property typed in the map file keeps its type through every save, to files and into an
// archive, and again from what was read back; placed from a template, it keeps the type the
// template gave it, and the template written for the map keeps it too.
TEST_F(LevelSaveTest, TypedPropertiesKeepTheirTypeThroughEverySave) {
    struct Case {
        const char* name;
        const char* type;
        const char* value;
    } cases[] = {
        {"count", "int", "42"},          {"depth", "int", "-7"},       {"speed", "float", "2.5"},
        {"open", "bool", "true"},        {"locked", "bool", "false"},  {"tint", "color", "#ff102030"},
        {"unset", "color", ""},          {"art", "file", "sky.png"},   {"target", "object", "12"},
        {"note", "", "hello"},           {"zovscn_z", "int", "3"},     {"story", "", "line1\nline2"},
        {"poem", "", "a\n\n  b\n"},
    };
    // As Tiled writes it: a value of several lines as the element's text.
    const auto line = [](const Case& c) {
        const std::string typed = *c.type ? " type=\"" + std::string(c.type) + "\"" : "";
        if (std::string(c.value).find('\n') != std::string::npos)
            return "<property name=\"" + std::string(c.name) + "\"" + typed + ">" + c.value + "</property>";
        return "<property name=\"" + std::string(c.name) + "\" value=\"" + c.value + "\"" + typed + "/>";
    };
    std::string properties;
    for (const Case& c : cases) properties += line(c);
    const std::string dir = freshDir("typed");
    writeFile(dir + "/chest.tx", "<?xml version=\"1.0\"?>\n<template><object name=\"chest\" width=\"8\" height=\"8\">"
                                 "<properties><property name=\"gold\" type=\"int\" value=\"5\"/></properties></object></template>");
    writeFile(dir + "/level.tmx",
              map(objectLayer("<object id=\"1\" name=\"thing\" x=\"8\" y=\"8\" width=\"8\" height=\"8\"><properties>" +
                              properties + "</properties></object><object id=\"2\" template=\"chest.tx\" x=\"16\" y=\"8\"/>")));
    // Each property as a written level holds it.
    // A file value saved into another folder leads to the same file; in an archive it stays.
    const auto lines = [&](const std::string& text, const std::string& file) {
        std::vector<std::string> missing;
        for (Case c : cases) {
            if (std::string(c.type) == "file") c.value = file.c_str();
            if (!contains(text, line(c))) missing.push_back(line(c));
        }
        return missing;
    };
    const std::string art = dir + "/sky.png";
    std::string from = dir + "/level.tmx";
    for (const char* way : {"first", "second"}) {
        SCOPED_TRACE(way);
        const int id = scenes().loadFromFile(from.c_str(), nullptr);
        ASSERT_GT(id, 0) << logText();
        Scene& level = *scenes().get(id);
        const std::string out = freshDir(way);
        ASSERT_EQ(level.save((out + "/level.tmx").c_str(), "level", "", true), 0) << logText();
        const std::string written = readWholeFile(out + "/level.tmx");
        EXPECT_EQ(lines(written, art), std::vector<std::string>{}) << written;
        EXPECT_TRUE(contains(readWholeFile(out + "/chest.tx"), "<property name=\"gold\" value=\"5\" type=\"int\"/>"))
            << readWholeFile(out + "/chest.tx");
        const std::string stored = saveToText(level, "level.tmx", out + "/game.kdc");
        EXPECT_EQ(lines(stored, from == dir + "/level.tmx" ? "sky.png" : art), std::vector<std::string>{}) << stored;
        scenes().close(id);
        from = out + "/level.tmx";
    }
}

namespace {

// A tile set as Tiled writes it, with what the kit does not read: the set's class, alignment,
// offset, grid, properties, wang sets and transformations; a tile's type, probability,
// properties, collision shapes. Its tile 1 is animated.
const char* const kSheetTileSet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tileset version=\"1.10\" tiledversion=\"1.11.0\" name=\"tiles\" class=\"ground\" tilewidth=\"8\" tileheight=\"8\" "
    "tilecount=\"4\" columns=\"2\" objectalignment=\"bottom\" tilerendersize=\"grid\">\n"
    " <tileoffset x=\"2\" y=\"-3\"/>\n"
    " <grid orientation=\"orthogonal\" width=\"8\" height=\"8\"/>\n"
    " <properties>\n  <property name=\"biome\" value=\"swamp\"/>\n"
    "  <property name=\"story\">line one\nline two</property>\n </properties>\n"
    " <image source=\"sheet.png\" width=\"16\" height=\"16\"/>\n"
    " <tile id=\"1\" type=\"wall\" probability=\"0.5\">\n"
    "  <properties><property name=\"solid\" type=\"bool\" value=\"true\"/></properties>\n"
    "  <objectgroup draworder=\"index\" id=\"2\"><object id=\"1\" x=\"0\" y=\"0\" width=\"8\" height=\"4\"/></objectgroup>\n"
    "  <animation><frame tileid=\"1\" duration=\"100\"/><frame tileid=\"2\" duration=\"200\"/></animation>\n"
    " </tile>\n"
    " <tile id=\"3\" probability=\"0.25\"/>\n"
    " <wangsets><wangset name=\"paths\" type=\"corner\" tile=\"-1\"><wangcolor name=\"mud\" color=\"#ff0000\" tile=\"-1\" "
    "probability=\"1\"/><wangtile tileid=\"3\" wangid=\"0,1,0,1,0,1,0,1\"/></wangset></wangsets>\n"
    " <transformations hflip=\"1\" vflip=\"0\" rotate=\"0\" preferuntransformed=\"1\"/>\n"
    "</tileset>\n";

// A collection of two pictures under ids 0 and 3; tile 3 is animated and has a collision shape.
const char* const kCollectionTileSet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tileset version=\"1.10\" name=\"things\" class=\"props\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"2\" "
    "columns=\"0\">\n"
    " <properties><property name=\"kind\" value=\"furniture\"/></properties>\n"
    " <tileoffset x=\"0\" y=\"4\"/>\n"
    " <grid orientation=\"orthogonal\" width=\"1\" height=\"1\"/>\n"
    " <tile id=\"0\" type=\"chair\" probability=\"0.75\"><image source=\"red.png\" width=\"16\" height=\"16\"/></tile>\n"
    " <tile id=\"3\" type=\"lamp\"><properties><property name=\"light\" type=\"int\" value=\"7\"/></properties>"
    "<image source=\"blue.png\" width=\"16\" height=\"16\"/><objectgroup draworder=\"index\"><object id=\"1\" x=\"4\" "
    "y=\"4\"><ellipse/></object></objectgroup><animation><frame tileid=\"3\" duration=\"150\"/><frame tileid=\"0\" "
    "duration=\"50\"/></animation></tile>\n"
    "</tileset>\n";

// Everything the fixtures above hold that the kit does not read, as lines: an element with the
// attributes it has of these and its text, then its children.
void describeElement(XML& xml, const std::string& indent, std::string& out) {
    static const char* const kAttributes[] = {"name",  "value", "type",     "x",    "y",      "width",  "height",
                                              "id",    "draworder", "orientation", "probability", "color", "tile",
                                              "tileid", "wangid", "hflip", "vflip", "rotate", "preferuntransformed"};
    Kestrova::string name, text;
    xml.nodeGetName(name);
    out += indent + name.c_str();
    for (const char* attribute : kAttributes)
        if (xml.hasAttribute(attribute))
            out += std::string(" ") + attribute + "=" + xml.getAttributeString(attribute, "").c_str();
    if (xml.getText(text)) out += " \"" + std::string(text.c_str()) + "\"";
    out += "\n";
    if (!xml.nodeChild()) return;
    do describeElement(xml, indent + " ", out);
    while (xml.nodeNext());
    xml.nodeParent();
}

// What a tile set document holds of the kit's unread parts, by tile id, with the number of
// `tile` elements of each id and its animation.
std::string keptParts(XML& tsx) {
    std::string out;
    if (!tsx.nodeFirst()) return "no document";
    for (const char* attribute : {"tiledversion", "class", "objectalignment", "tilerendersize"})
        if (tsx.hasAttribute(attribute))
            out += std::string("tileset ") + attribute + "=" + tsx.getAttributeString(attribute, "").c_str() + "\n";
    std::map<int, std::string> tiles;
    std::map<int, int> elements;
    if (tsx.nodeChild()) {
        do {
            Kestrova::string name;
            tsx.nodeGetName(name);
            if (name == "image") continue;
            if (name != "tile") {
                describeElement(tsx, "", out);
                continue;
            }
            const int id = tsx.getAttributeInt("id", -1);
            ++elements[id];
            std::string& tile = tiles[id];
            for (const char* attribute : {"type", "class", "probability"})
                if (tsx.hasAttribute(attribute))
                    tile += std::string(" ") + attribute + "=" + tsx.getAttributeString(attribute, "").c_str() + "\n";
            if (!tsx.nodeChild()) continue;
            std::string animation;
            do {
                tsx.nodeGetName(name);
                if (name == "animation")
                    describeElement(tsx, " ", animation);
                else if (name != "image")
                    describeElement(tsx, " ", tile);
            } while (tsx.nodeNext());
            tsx.nodeParent();
            tile += animation;
        } while (tsx.nodeNext());
    }
    for (const auto& [id, tile] : tiles)
        out += "tile " + std::to_string(id) + " in " + std::to_string(elements[id]) + " element(s)\n" + tile;
    return out;
}

std::string keptPartsOfText(const std::string& text) {
    XMLMgr& documents = Main::instance().xmlMgr();
    const int id = documents.loadFromBuffer(text.data(), int(text.size()), "kept parts");
    if (id <= 0) return "not XML: " + text;
    const std::string out = keptParts(*documents.get(id));
    documents.close(id);
    return out;
}

}  // namespace

// A tile set read from a document of Tiled's keeps what the kit does not read of it (the set's
// class, properties, offset, grid and wang sets; each tile's type, probability, properties and
// collision shapes) in the document every save writes for it: to files, into a new archive,
// over its own stored document, and beside another set's document under its name. Each tile is
// one element, its animation with the rest; saved again unchanged, nothing new is written.
TEST_F(LevelSaveTest, TileSetsKeepWhatTheKitDoesNotReadThroughEverySave) {
    enum class Route { FILES, NEW_ARCHIVE, OWN_DOCUMENT, NAME_TAKEN };
    struct Case {
        const char* what;
        Route route;
    };
    const std::string expectedSheet = keptPartsOfText(kSheetTileSet);
    const std::string expectedCollection = keptPartsOfText(kCollectionTileSet);
    ASSERT_NE(expectedSheet.find("tile 1 in 1 element(s)\n type=wall"), std::string::npos) << expectedSheet;
    ASSERT_NE(expectedCollection.find(" ellipse"), std::string::npos) << expectedCollection;
    const std::string other = "<tileset name=\"other\" tilewidth=\"4\" tileheight=\"4\"><image source=\"x.png\"/></tileset>";
    for (const Case& c : {Case{"saved to files", Route::FILES}, Case{"saved into a new archive", Route::NEW_ARCHIVE},
                          Case{"saved over its own stored document", Route::OWN_DOCUMENT},
                          Case{"saved where another set's document has its name", Route::NAME_TAKEN}}) {
        SCOPED_TRACE(c.what);
        const std::string dir = freshDir("kept_tile_set_parts");
        writeSolidPng(dir + "/sheet.png", 0x336699FFu);
        writeSolidPng(dir + "/red.png", 0xFF0000FFu);
        writeSolidPng(dir + "/blue.png", 0x0000FFFFu);
        writeFile(dir + "/tiles.tsx", kSheetTileSet);
        writeFile(dir + "/things.tsx", kCollectionTileSet);
        const std::string level =
            map("<tileset firstgid=\"1\" source=\"tiles.tsx\"/><tileset firstgid=\"10\" source=\"things.tsx\"/>"
                "<layer id=\"1\" name=\"cells\" width=\"4\" height=\"3\"><data encoding=\"csv\">"
                "1,2,3,4,10,13,0,0,0,0,0,0</data></layer>");
        writeFile(dir + "/level.tmx", level);
        const std::string archive = dir + "/out/game.kdc";
        std::filesystem::create_directories(dir + "/out");
        XMLMgr& documents = Main::instance().xmlMgr();
        // The map and its tile sets stored in the archive as they are on disk.
        const auto store = [&](const std::string& name, const std::string& text) {
            const int id = documents.loadFromBuffer(text.data(), int(text.size()), "stored");
            ASSERT_GT(id, 0) << name;
            EXPECT_EQ(documents.get(id)->save(archive.c_str(), name.c_str()), 0) << name;
            documents.close(id);
        };
        if (c.route == Route::OWN_DOCUMENT) {
            ASSERT_NO_FATAL_FAILURE(store("level.tmx", level));
            ASSERT_NO_FATAL_FAILURE(store("tiles.tsx", kSheetTileSet));
            ASSERT_NO_FATAL_FAILURE(store("things.tsx", kCollectionTileSet));
            for (const char* picture : {"sheet.png", "red.png", "blue.png"}) {
                const int image = images().loadFromFile((dir + "/" + picture).c_str(), picture);
                ASSERT_GT(image, 0);
                EXPECT_EQ(images().get(image)->save(archive.c_str(), picture), 0);
                images().close(image);
            }
        }
        if (c.route == Route::NAME_TAKEN) {
            ASSERT_NO_FATAL_FAILURE(store("tiles.tsx", other));
            ASSERT_NO_FATAL_FAILURE(store("things.tsx", other));
        }
        const std::map<std::string, std::string> before = storedBlocks(archive);
        const bool toFiles = c.route == Route::FILES;
        const std::string mapFile = dir + "/out/level.tmx";
        const auto saveFrom = [&](bool fromOut) {
            const int id = fromOut ? (toFiles ? scenes().loadFromFile(mapFile.c_str(), nullptr)
                                              : scenes().load(archive.c_str(), "level.tmx", nullptr))
                           : c.route == Route::OWN_DOCUMENT ? scenes().load(archive.c_str(), "level.tmx", nullptr)
                                                            : scenes().loadFromFile((dir + "/level.tmx").c_str(), nullptr);
            ASSERT_GT(id, 0) << logText();
            const int saved = toFiles ? scenes().get(id)->save(mapFile.c_str(), "level", "", true)
                                      : scenes().get(id)->save("level", "level", archive.c_str(), true);
            scenes().close(id);
            ASSERT_EQ(saved, 0) << logText();
        };
        ASSERT_NO_FATAL_FAILURE(saveFrom(false));

        // The written tile sets, as the written map names them.
        const auto written = [&](const std::string& name) {
            return toFiles ? readWholeFile(dir + "/out/" + name) : storedBlocks(archive)[name + "|ZOV_XML"];
        };
        std::map<int, std::string> tileSets;
        const int mapId = documents.loadFromBuffer(written("level.tmx").data(), int(written("level.tmx").size()), "saved map");
        ASSERT_GT(mapId, 0);
        XML& saved = *documents.get(mapId);
        if (saved.nodeFirst() && saved.nodeChild()) {
            do {
                Kestrova::string name;
                if (!saved.nodeGetName(name) || name != "tileset") continue;
                const std::string source = saved.getAttributeString("source", "").c_str();
                tileSets[saved.getAttributeInt("firstgid", 0)] = source.substr(source.rfind('/') + 1);
            } while (saved.nodeNext());
        }
        documents.close(mapId);
        ASSERT_EQ(tileSets.size(), 2u);
        if (c.route == Route::OWN_DOCUMENT) {
            EXPECT_EQ(tileSets[1], "tiles.tsx");
            EXPECT_EQ(tileSets[10], "things.tsx");
        }
        if (c.route == Route::NAME_TAKEN) {
            EXPECT_NE(tileSets[1], "tiles.tsx");
            EXPECT_NE(tileSets[10], "things.tsx");
            EXPECT_EQ(storedBlocks(archive)["tiles.tsx|ZOV_XML"], before.at("tiles.tsx|ZOV_XML"));
            EXPECT_EQ(storedBlocks(archive)["things.tsx|ZOV_XML"], before.at("things.tsx|ZOV_XML"));
        }
        EXPECT_EQ(keptPartsOfText(written(tileSets[1])), expectedSheet) << written(tileSets[1]);
        EXPECT_EQ(keptPartsOfText(written(tileSets[10])), expectedCollection) << written(tileSets[10]);

        // Read back and saved again unchanged, the same documents stand and nothing new is
        // written. (A collection stored under a name of its own is named after it from then on.)
        const std::map<std::string, std::string> first = storedBlocks(archive);
        const std::string sheetText = written(tileSets[1]), collectionText = written(tileSets[10]);
        ASSERT_NO_FATAL_FAILURE(saveFrom(true));
        std::vector<std::string> names, namesBefore;
        for (const auto& block : storedBlocks(archive)) names.push_back(block.first);
        for (const auto& block : first) namesBefore.push_back(block.first);
        EXPECT_EQ(names, namesBefore) << "no new block";
        EXPECT_EQ(written(tileSets[1]), sheetText);
        if (c.route != Route::NAME_TAKEN) {
            EXPECT_TRUE(storedBlocks(archive) == first) << "nothing of the archive written again";
            EXPECT_EQ(written(tileSets[10]), collectionText);
        }
        EXPECT_EQ(keptPartsOfText(written(tileSets[10])), expectedCollection) << written(tileSets[10]);
    }
}
