// Universal VTT maps imported into the Scenes tab: the TMX the builder generates, the Scene it
// loads in place of the tab's, the dialog's checks and the summary it shows, and failures that
// leave the tab as it was.
#include <Kestrova/Image.h>
#include <Kestrova/SceneLayer.h>
#include <tinyxml2.h>

#include <functional>
#include <vector>

#include "../scenes_tab/scenes_fixture.h"
#include "importers/uvtt_reader.h"
#include "scenes/scene_import_settings.h"
#include "scenes/scene_uvtt_builder.h"
#include "uvtt_files.h"

namespace {

using namespace Kestrova;
using uvtt_test::mapJson;
using uvtt_test::pointsJson;

// Fixture for tests that put a map file on disk and then take one of two routes. stagedText()
// stops at the generated TMX, which shows ids, names and properties exactly. The tab's
// importUvtt() runs the whole import and is judged by the resulting Scene and report. Tests that
// need a real image build their maps around one shared picture, so sizes are expressed through its
// cell size and not as fixed numbers.
class UvttSceneTest : public ScenesTabTest {
protected:
    // The base SetUp() runs first because the tests rely on its kit and tab. The fatal check on
    // the cell size guards the two divisions below it, and googletest skips the test body when
    // SetUp() fails this way. The cell divides the picture, so both quotients are exact.
    void SetUp() override {
        ScenesTabTest::SetUp();
        picture = uvtt_test::loadPicture();
        ASSERT_GT(picture.cell, 0) << "the example picture could not be read";
        cellsX = picture.width / picture.cell;
        cellsY = picture.height / picture.cell;
    }
    // Runs even after a failed test, so the temporary maps do not pile up. A path that no longer
    // exists is not an error for remove().
    void TearDown() override {
        for (const std::string& path : written) std::filesystem::remove(path);
        ScenesTabTest::TearDown();
    }

    // The JSON goes to disk as given, which lets tests write broken text such as "[" too. The path
    // is remembered for TearDown() and returned as a copy, so later calls that grow the list do
    // not affect it.
    std::string write(const std::string& json) {
        written.push_back(uvtt_test::writeFile(uniqueTempPath("map") + ".dd2vtt", json));
        return written.back();
    }
    // The picture's own map: one grid cell is the largest square that divides the picture.
    std::string pictureMap(const std::string& members, const std::string& image = "") {
        // An empty image argument means the real picture, not a map without one; tests that want
        // no image call mapJson() directly. A given text is placed between the quotes unchanged,
        // so it can be a data URI, bad Base64 or text with JSON escapes.
        const std::string embedded = image.empty() ? uvtt_test::base64(picture.bytes) : image;
        return mapJson(cellsX, cellsY, picture.cell, "\"image\":\"" + embedded + "\"" + (members.empty() ? "" : ",") + members);
    }
    // The settings the dialog would hand over for `path` after its probe.
    SceneImportSettings settingsFor(const std::string& path, bool newScene, const std::string& name = "") {
        // The probe must come before the tile size is set, because it fills uvttPixelsPerGrid.
        // With one tile per grid cell, the picture divides evenly and needs no padding. A test
        // that wants other tiles or another map mode changes the settings afterwards. The check is
        // non-fatal because googletest's fatal assertions cannot be used in a function that
        // returns a value.
        SceneImportSettings settings(newScene);
        settings.sourceKind = SceneImportSettings::SOURCE_UVTT;
        settings.sourcePath = path.c_str();
        settings.name = name.c_str();
        string error;
        EXPECT_TRUE(tab()->readUvttSummary(settings.sourcePath, settings, error)) << error.c_str();
        settings.tileWidth = settings.tileHeight = settings.uvttPixelsPerGrid;
        return settings;
    }
    // The text the builder would load for `settings` against `scene`.
    std::string stagedText(Scene& scene, const SceneImportSettings& settings, bool newScene) {
        // Goes through the same two steps, parse and then stage, without touching the tab. The
        // length comes from staged.size and not from a terminator, and the text is copied while
        // staged is still alive. A failure is reported and gives an empty string, which the
        // caller's XML parse then rejects.
        UvttDocument doc;
        string error;
        EXPECT_EQ(parseUvttDocument(settings.sourcePath, doc, error), 0) << error.c_str();
        UvttSceneText staged;
        EXPECT_EQ(stageUvttSceneText(scene, settings, newScene, doc, staged, error), 0) << error.c_str();
        return staged.text ? std::string(reinterpret_cast<const char*>(staged.text), size_t(staged.size)) : "";
    }
    // A new empty Scene, as the New Scene command makes one.
    Scene* emptyScene(const char* name) {
        // An id of zero or below counts as failure and becomes null. The caller has to close the
        // Scene or pass it to importUvtt().
        const int id = kit().sceneMgr().create(name, 0);
        return id > 0 ? kit().sceneMgr().get(id) : nullptr;
    }
    // "name#id" of every object group of a TMX text.
    static std::string groups(const tinyxml2::XMLDocument& tmx) {
        // Walks only the direct children of the map, in document order, so the result also fixes
        // the order of the groups. Tile and image layers do not appear, which is why a gap in the
        // ids can be correct.
        std::string out;
        for (const tinyxml2::XMLElement* g = tmx.RootElement()->FirstChildElement("objectgroup"); g;
             g = g->NextSiblingElement("objectgroup"))
            out += std::string(out.empty() ? "" : " ") + g->Attribute("name") + "#" + g->Attribute("id");
        return out;
    }
    // "name:type=value" of every property of an object ("-" for no type).
    static std::string properties(const tinyxml2::XMLElement* object) {
        // An object without a properties element gives an empty string. The order of the
        // properties is kept, so the comparisons fix it as well. A bool reads as
        // "zovscn_light_shadows:bool=false", and an untyped colour as
        // "zovscn_light_color:-=#FFFFFFFF".
        std::string out;
        const tinyxml2::XMLElement* list = object->FirstChildElement("properties");
        for (const tinyxml2::XMLElement* p = list ? list->FirstChildElement("property") : nullptr; p;
             p = p->NextSiblingElement("property")) {
            const char* type = p->Attribute("type");
            out += std::string(out.empty() ? "" : " ") + p->Attribute("name") + ":" + (type ? type : "-") + "=" +
                   p->Attribute("value");
        }
        return out;
    }
    // Turns the kit's string into a std::string, which compares directly with a literal and prints
    // readably in a failed check.
    std::string layerName(Scene& scene, int slot) {
        string name;
        scene.getLayerName(slot, name);
        return name.c_str();
    }

    // Loaded anew for each test. Its bytes are embedded in the maps, and its width, height and
    // cell give the expected pixel values.
    uvtt_test::Picture picture;
    // Size of the picture in grid cells, used as the map size in the JSON and as the expected
    // width of a tile layer with one tile per cell.
    int cellsX = 0;
    int cellsY = 0;
    // Paths of the maps written by the running test, removed in TearDown().
    std::vector<std::string> written;
};

// One wall drawn as a closed ring, one open door, one light.
std::string smallMapMembers() {
    // Coordinates are in grid cells, so the expected pixels are these numbers times the cell size.
    // The ring repeats its first point at the end, giving five points, and the door adds two,
    // which makes the seven geometry points of the report. The light colour 80FF8000 has alpha
    // first: alpha 80, red FF, green 80, blue 00. Its unequal bytes expose a wrong byte order.
    return "\"line_of_sight\":[" + pointsJson({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}) +
           "],\"portals\":[{\"bounds\":" + pointsJson({{0, 2.5}, {0.5, 2.5}}) +
           ",\"closed\":false}],\"lights\":[{\"position\":{\"x\":2,\"y\":1.5},\"range\":2,\"color\":\"80FF8000\","
           "\"shadows\":false}],\"environment\":{\"baked_lighting\":false,\"ambient_light\":\"FF202020\"},"
           "\"software\":\"TestMapper\"";
}

// Checks the same small map at three stages: the staged TMX, the Scene held by the tab after the
// import, and the text written when that Scene is serialised. A fault can thus be placed before
// the load, in the load or in the writer.
TEST_F(UvttSceneTest, SmallMapGeneratesTheExpectedTmxAndBecomesTheTabsScene) {
    const std::string path = write(pictureMap(smallMapMembers()));
    SceneImportSettings settings = settingsFor(path, true);
    // Light blocking is left at its default, which the expected properties and the report both
    // show as enabled.
    settings.uvttBlockParticles = settings.uvttBlockMovement = true;
    const int ppg = picture.cell;
    const std::string px = std::to_string(ppg), twice = std::to_string(2 * ppg);

    Scene* fresh = emptyScene("dungeon.tmx");
    ASSERT_TRUE(fresh);
    tinyxml2::XMLDocument tmx;
    const std::string text = stagedText(*fresh, settings, true);
    ASSERT_EQ(tmx.Parse(text.c_str(), text.size()), tinyxml2::XML_SUCCESS) << text;
    const tinyxml2::XMLElement* map = tmx.RootElement();
    EXPECT_STREQ(map->Name(), "map");
    EXPECT_TRUE(map->FirstChild()->ToComment());
    EXPECT_STREQ(map->Attribute("orientation"), "orthogonal");
    EXPECT_EQ(map->IntAttribute("width"), cellsX);
    EXPECT_EQ(map->IntAttribute("tilewidth"), ppg);
    // Both counters name the next unused id. Layers 1 to 3 and objects 1 to 3 are taken, so each
    // one is 4. Object ids run on across the groups: wall and door in one, light in the next.
    EXPECT_EQ(map->IntAttribute("nextlayerid"), 4);
    EXPECT_EQ(map->IntAttribute("nextobjectid"), 4);
    EXPECT_EQ(groups(tmx), "Map Bootstrap#1 Occluders#2 Lights#3");
    // The bootstrap group has no objects and only occupies slot 1. After the full import below,
    // that slot holds the tile layer made from the picture.
    EXPECT_FALSE(map->FirstChildElement("objectgroup")->FirstChildElement());

    const tinyxml2::XMLElement* occluders = map->FirstChildElement("objectgroup")->NextSiblingElement("objectgroup");
    const tinyxml2::XMLElement* wall = occluders->FirstChildElement("object");
    const tinyxml2::XMLElement* door = wall->NextSiblingElement("object");
    const tinyxml2::XMLElement* light = occluders->NextSiblingElement("objectgroup")->FirstChildElement("object");
    struct Expected {
        const tinyxml2::XMLElement* object;
        int id;
        const char* name;
        const char* type;
        std::string x, y, properties, shape, points;
    };
    // Properties shared by wall and door when all three kinds of blocking are on. Blocked movement
    // is written as a cost of 255, not as a flag.
    const std::string blocking =
        "zovscn_occludes_light:bool=true zovscn_blocks_particles:bool=true zovscn_movement_cost:int=255";
    // The position is the first point and the shape's points are offsets from it. The ring from
    // (1,1) to (3,3) thus sits at one cell and spans two, and its repeated last point is dropped
    // because a polygon closes itself. The door stays an open polyline from (0,2.5) to (0.5,2.5),
    // so its second point is half a cell to the right. The light's file colour 80FF8000 becomes
    // #FF800080, with alpha moved to the end.
    const std::vector<Expected> objects = {
        {wall, 1, "Occluder 1", "ZovOccluder", px, px, blocking, "polygon",
         "0,0 " + twice + ",0 " + twice + "," + twice + " 0," + twice},
        {door, 2, "Portal 1", "ZovPortal", "0", uvtt_test::number(2.5 * ppg),
         "zovscn_portal_closed:bool=false " + blocking, "polyline", "0,0 " + uvtt_test::number(0.5 * ppg) + ",0"},
        {light, 3, "Light 1", "ZovLight", twice, uvtt_test::number(1.5 * ppg),
         "zovscn_light_range_px:float=" + twice +
             " zovscn_light_intensity:float=1 zovscn_light_color:-=#FF800080 zovscn_light_shadows:bool=false",
         "point", ""},
    };
    for (const Expected& e : objects) {
        // Fatal, because the checks that follow dereference the object.
        ASSERT_TRUE(e.object) << e.name;
        EXPECT_EQ(e.object->IntAttribute("id"), e.id) << e.name;
        EXPECT_STREQ(e.object->Attribute("name"), e.name);
        EXPECT_STREQ(e.object->Attribute("type"), e.type) << e.name;
        EXPECT_EQ(e.object->Attribute("x"), e.x) << e.name;
        EXPECT_EQ(e.object->Attribute("y"), e.y) << e.name;
        EXPECT_EQ(properties(e.object), e.properties) << e.name;
        // The shape is the last child because the properties come before it. A point has no points
        // attribute and is compared as an empty string.
        const tinyxml2::XMLElement* shape = e.object->LastChildElement();
        EXPECT_STREQ(shape->Name(), e.shape.c_str()) << e.name;
        EXPECT_EQ(shape->Attribute("points") ? shape->Attribute("points") : "", e.points) << e.name;
    }
    // Staging leaves this Scene with the test, so it is closed before a second one of the same
    // name is created for the real import.
    kit().sceneMgr().close(fresh->getID());

    // The whole import through the tab, then the text the kit's writer stores.
    openTab();
    Scene* scene = emptyScene("dungeon.tmx");
    std::string report;
    string reportText, errorText;
    // The import can exchange the Scene behind this pointer, so everything after it goes through
    // scene as the call left it and not through a pointer or id saved earlier.
    ASSERT_EQ(tab()->importUvtt(scene, settings, true, reportText, errorText), 0) << errorText.c_str();
    ASSERT_TRUE(scene);
    EXPECT_EQ(tab()->getSceneId(), scene->getID());
    EXPECT_STREQ(scene->getName().c_str(), "dungeon.tmx");
    EXPECT_EQ(scene->getLayerType(1), SLT_TILE);
    EXPECT_EQ(layerName(*scene, 1), "Map");
    EXPECT_EQ(scene->accessLayerTile(1)->getWidth(), cellsX);
    EXPECT_EQ(layerName(*scene, 2), "Occluders");
    // The wall and the door share the Occluders layer, hence two objects. The light has a layer of
    // its own.
    EXPECT_EQ(scene->accessLayerObject(2)->getObjectCount(), 2);
    EXPECT_FLOAT_EQ(scene->accessLayerObject(2)->getTotalWidth(), float(picture.width));
    EXPECT_EQ(layerName(*scene, 3), "Lights");
    // The map's ambient colour FF202020 has alpha first, while the Scene keeps alpha in the lowest
    // byte, giving 0x202020FF.
    EXPECT_EQ(scene->getLightingAmbient(), 0x202020FFu);
    report = reportText.c_str();
    // Searching backwards from position 0 can match only at the very start. The path after
    // "Source: " differs from run to run and is left out of the comparison; the pieces below cover
    // the rest.
    EXPECT_EQ(report.rfind("UVTT Scene was imported.\n\nSource: ", 0), 0u) << report;
    for (const std::string& line :
         {std::string("Generator: TestMapper\nFormat: 0.3\nMap grid: ") + std::to_string(cellsX) + "x" +
              std::to_string(cellsY) + " (" + px + " px/grid)",
          std::string("Map layer: Map (#1)\nLayer type: tile\nOccluders: 1 imported\nPortals: 1 imported\nLights: 1 "
                      "imported\nGeometry points: 7\nSkipped empty/one-point paths: 0\nBlocking: light enabled, "
                      "particles enabled, movement enabled\nBaked lighting: no\nAmbient lighting: imported")})
        EXPECT_NE(report.find(line), std::string::npos) << report;

    unsigned char* saved = nullptr;
    int size = 0;
    ASSERT_EQ(scene->serializeToBuffer(saved, size, "dungeon.tmx", "dungeon.tmx", "", false), 0);
    tinyxml2::XMLDocument stored;
    ASSERT_EQ(stored.Parse(reinterpret_cast<const char*>(saved), size_t(size)), tinyxml2::XML_SUCCESS);
    // The buffer comes from the serialiser and is released with the kit's own allocator. tinyxml2
    // parses a copy of the text, so the document stays valid afterwards.
    CMem::free(saved);
    // Found by group name and not by position, since the stored text also contains the other
    // layers. The same light colour appears in three forms: 80FF8000 in the map, #FF800080 in the
    // staged text and #80FF8000 with type color here.
    const tinyxml2::XMLElement* storedLight = nullptr;
    for (const tinyxml2::XMLElement* g = stored.RootElement()->FirstChildElement("objectgroup"); g;
         g = g->NextSiblingElement("objectgroup"))
        if (std::string(g->Attribute("name")) == "Lights") storedLight = g->FirstChildElement("object");
    ASSERT_TRUE(storedLight);
    // Tiled's colour properties put alpha first.
    EXPECT_NE(properties(storedLight).find("zovscn_light_color:color=#80FF8000"), std::string::npos)
        << properties(storedLight);
}

// Adding to an existing Scene must leave its layers and object ids alone. The test covers the
// choice of slots, the name prefix and the numbering, then the replacement of the tab's Scene, and
// lastly a new Scene that receives no map layer.
TEST_F(UvttSceneTest, LayersTakeTheFreeSlotsAfterTheTarget) {
    // Slots 1 to 3 taken; object ids run up to 41 although the map says 30.
    storeBlock("keep.tmx", "ZOV_XML",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" "
               "height=\"2\" tilewidth=\"8\" tileheight=\"8\" nextlayerid=\"9\" nextobjectid=\"30\">\n <tileset "
               "firstgid=\"1\" source=\"kdc://" +
                   archiveName +
                   "/tiles.tsx\"/>\n <layer id=\"1\" name=\"Ground\" width=\"2\" height=\"2\"><data "
                   "encoding=\"csv\">1,2,2,1</data></layer>\n <objectgroup id=\"2\" name=\"things\"><object id=\"41\" "
                   "x=\"1\" y=\"1\"/></objectgroup>\n <objectgroup id=\"3\" name=\"more\"/>\n</map>\n");
    const std::string members = "\"line_of_sight\":[" + pointsJson({{0, 0}, {1, 0}}) + "],\"lights\":[{\"position\":{\"x\":1,\"y\":1},\"range\":1}]";
    const std::string withPicture = write(pictureMap(members));
    const std::string lightsOnly = write(mapJson(4, 4, 8, "\"lights\":[{\"position\":{\"x\":1,\"y\":1},\"range\":0}]"));

    openTab();
    openBlock("keep.tmx");
    ASSERT_TRUE(scene());
    SceneImportSettings add = settingsFor(withPicture, false, "Cave");
    // The first free slot. The map, occluders and lights take 4, 5 and 6 in that order, and the
    // settings' name "Cave" is put before each layer name.
    add.targetLayer = 4;
    unsigned char* serialised = nullptr;
    int serialisedSize = 0;
    // The live Scene is written out first to learn its own next layer id. The staged text must not
    // go below that value, nor below 7, the first id after the new lights layer.
    ASSERT_EQ(scene()->serializeToBuffer(serialised, serialisedSize, "keep.tmx", "keep.tmx", "", false), 0);
    tinyxml2::XMLDocument before;
    ASSERT_EQ(before.Parse(reinterpret_cast<const char*>(serialised), size_t(serialisedSize)), tinyxml2::XML_SUCCESS);
    CMem::free(serialised);
    tinyxml2::XMLDocument tmx;
    std::string text = stagedText(*scene(), add, false);
    ASSERT_EQ(tmx.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    // Number 4 is missing from the groups because it is kept for the map layer, which is not an
    // object group.
    EXPECT_EQ(groups(tmx), "things#2 more#3 Cave Occluders#5 Cave Lights#6");
    EXPECT_EQ(tmx.RootElement()->IntAttribute("nextlayerid"),
              std::max(7, before.RootElement()->IntAttribute("nextlayerid", 1)));
    // Numbering follows the highest object id found, 41, and not the map's stated 30. The wall
    // becomes 42 and the light 43, which leaves 44. Starting from 30 would in time repeat an id
    // already in use.
    EXPECT_EQ(tmx.RootElement()->IntAttribute("nextobjectid"), 44);
    const tinyxml2::XMLElement* firstNew =
        tmx.RootElement()->LastChildElement("objectgroup")->PreviousSiblingElement()->FirstChildElement("object");
    EXPECT_EQ(firstNew->IntAttribute("id"), 42);

    // The id and name are saved before the import, because it closes the old Scene and points
    // current at the replacement. The replacement has a new id but keeps the old name and the old
    // layers.
    const int oldId = tab()->getSceneId();
    Scene* current = scene();
    const std::string oldName = current->getName().c_str();
    string report, error;
    ASSERT_EQ(tab()->importUvtt(current, add, false, report, error), 0) << error.c_str();
    EXPECT_NE(tab()->getSceneId(), oldId);
    EXPECT_FALSE(kit().sceneMgr().get(oldId));
    EXPECT_EQ(current->getName().c_str(), oldName);
    EXPECT_EQ(layerName(*current, 4), "Cave Map");
    EXPECT_EQ(layerName(*current, 5), "Cave Occluders");
    EXPECT_EQ(layerName(*current, 6), "Cave Lights");
    EXPECT_EQ(layerName(*current, 2), "things");
    EXPECT_NE(std::string(report.c_str()).find("Map layer: Cave Map (#4)"), std::string::npos) << report.c_str();
    // The map layer's picture and tile set are named after the map they were added to.
    unsigned char* stored = nullptr;
    int storedSize = 0;
    ASSERT_EQ(current->serializeToBuffer(stored, storedSize, "keep.tmx", "keep.tmx", archivePath.c_str(), true), 0);
    const std::string storedText(reinterpret_cast<const char*>(stored), size_t(storedSize));
    CMem::free(stored);
    EXPECT_EQ(storedText.find("__uvtt"), std::string::npos) << storedText;

    // A new Scene of lights alone: no bootstrap group, the lights in slot 2.
    SceneImportSettings lights = settingsFor(lightsOnly, true);
    // Mode 2 leaves the map out, while 0 makes a tile layer and 1 an image layer. Slot 1 then
    // stays empty instead of getting a bootstrap group, but the lights do not move up into it.
    lights.uvttMapMode = 2;
    Scene* fresh = emptyScene("lights.tmx");
    text = stagedText(*fresh, lights, true);
    // Parsing again discards the document's earlier content, so pointers taken from it before,
    // such as firstNew, must not be used after this.
    ASSERT_EQ(tmx.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(groups(tmx), "Lights#2");
    EXPECT_EQ(tmx.RootElement()->IntAttribute("nextlayerid"), 3);
    // The light states only a position and a range of 0, which is accepted. The rest are defaults:
    // intensity 1, opaque white and shadows on.
    EXPECT_EQ(properties(tmx.RootElement()->FirstChildElement("objectgroup")->FirstChildElement("object")),
              "zovscn_light_range_px:float=0 zovscn_light_intensity:float=1 zovscn_light_color:-=#FFFFFFFF "
              "zovscn_light_shadows:bool=true");
    kit().sceneMgr().close(fresh->getID());
}

TEST_F(UvttSceneTest, OccludersWithoutBlockingHaveNoPropertiesAndMergedPortalsAreCounted) {
    // The two door segments meet at (1,0), so merging can join them. The second wall has a single
    // point and cannot form a line; it is skipped and counted. The portals come first in the JSON,
    // yet the walls are still written first.
    const std::string doors = "\"portals\":[{\"bounds\":" + pointsJson({{0, 0}, {1, 0}}) + "},{\"bounds\":" +
                              pointsJson({{1, 0}, {2, 0}}) + "}],\"line_of_sight\":[" + pointsJson({{0, 1}, {1, 1}}) +
                              "," + pointsJson({{3, 3}}) + "]";
    const std::string path = write(mapJson(4, 4, 8, doors));
    SceneImportSettings settings = settingsFor(path, true);
    settings.uvttMapMode = 2;
    settings.uvttMergePortals = true;
    settings.uvttBlockLight = settings.uvttBlockParticles = settings.uvttBlockMovement = false;
    Scene* fresh = emptyScene("doors.tmx");
    tinyxml2::XMLDocument tmx;
    const std::string text = stagedText(*fresh, settings, true);
    ASSERT_EQ(tmx.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* wall = tmx.RootElement()->FirstChildElement("objectgroup")->FirstChildElement("object");
    // With no blocking at all the properties element is left out entirely, not written empty. A
    // portal still has its closed state, which is true when the map does not give one.
    EXPECT_FALSE(wall->FirstChildElement("properties"));
    EXPECT_STREQ(wall->FirstChildElement("polyline")->Attribute("points"), "0,0 8,0");
    const tinyxml2::XMLElement* door = wall->NextSiblingElement("object");
    EXPECT_EQ(properties(door), "zovscn_portal_closed:bool=true");
    // With 8 pixels per cell, the segments 0 to 1 and 1 to 2 become one line through 0, 8 and 16.
    // The shared point appears once.
    EXPECT_STREQ(door->FirstChildElement("polyline")->Attribute("points"), "0,0 8,0 16,0");
    EXPECT_FALSE(door->NextSiblingElement("object"));

    string report, error;
    openTab();
    // Staging neither closed nor replaced this Scene, so it is looked up by its id and used again
    // for the full import.
    Scene* scene = kit().sceneMgr().get(fresh->getID());
    ASSERT_EQ(tab()->importUvtt(scene, settings, true, report, error), 0) << error.c_str();
    const std::string shown = report.c_str();
    EXPECT_NE(shown.find("Portals: 1 imported from 2 source segments"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Skipped empty/one-point paths: 1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Map layer: not imported"), std::string::npos) << shown;
}

// Runs the dialog's check and then the import for each way of embedding and placing the picture.
// It also compares the number of open images after each case, so a picture left open is noticed in
// the case that caused it.
TEST_F(UvttSceneTest, PicturesAreDecodedPaddedAndPlacedAsTheModeAsks) {
    const std::string plain = uvtt_test::base64(picture.bytes);
    // Line breaks in the Base64 text are skipped.
    std::string wrapped;
    // The doubled backslash puts the two characters \n into the file. They are a JSON escape, so
    // the line break exists only once the JSON has been read.
    for (size_t i = 0; i < plain.size(); i += 76) wrapped += plain.substr(i, 76) + "\\n";
    struct Case {
        const char* what;
        std::string image;
        int mapMode;
        int tile;
        bool pad;
        eSceneLayerType type;
        int columns;
    };
    // Larger than two cells, so the last column may be only partly covered and is padded. The
    // expected column count rounds up: a cell of 32 gives tiles of 70, and a picture 256 wide then
    // needs (256 + 69) / 70 = 4 columns.
    const int padTile = picture.cell * 2 + 6;
    // The image layer case has tile size 0 and still passes the check, as tiles play no part in
    // that mode. Its column count is not read.
    const std::vector<Case> cases = {
        {"plain Base64 as tiles", plain, 0, picture.cell, false, SLT_TILE, cellsX},
        {"data URI as an image layer", "data:image/png;base64," + plain, 1, 0, false, SLT_IMAGE, 0},
        {"wrapped text padded to larger tiles", wrapped, 0, padTile, true, SLT_TILE,
         (picture.width + padTile - 1) / padTile},
    };
    openTab();
    // Taken once, before the first case, so a picture left behind in one case would also show in
    // the following ones.
    const int images = kit().imageMgr().getCount();
    for (const Case& c : cases) {
        SceneImportSettings settings = settingsFor(write(pictureMap("", c.image)), true);
        settings.uvttMapMode = c.mapMode;
        settings.tileWidth = settings.tileHeight = c.tile;
        settings.padToTile = c.pad;
        string error;
        ASSERT_TRUE(tab()->validateUvttImport(nullptr, settings, true, error)) << c.what << ": " << error.c_str();
        Scene* scene = emptyScene("picture.tmx");
        string report;
        ASSERT_EQ(tab()->importUvtt(scene, settings, true, report, error), 0) << c.what << ": " << error.c_str();
        EXPECT_EQ(scene->getLayerType(1), c.type) << c.what;
        if (c.type == SLT_TILE) {
            EXPECT_EQ(scene->accessLayerTile(1)->getWidth(), c.columns) << c.what;
        } else {
            EXPECT_FLOAT_EQ(scene->accessLayerImage(1)->getTotalWidth(), float(picture.width)) << c.what;
        }
        // Closed before counting, because the Scene's own map picture would otherwise still be
        // among the open images.
        kit().sceneMgr().close(scene->getID());
        // The decoded and the padded picture were closed again.
        EXPECT_EQ(kit().imageMgr().getCount(), images) << c.what;
    }
}

// Each case fails at its own point in the import, some while parsing, some on the lights and some
// on the picture. Afterwards the tab must still hold the same Scene, with the target slot empty
// and no half-built Scene left in the manager.
TEST_F(UvttSceneTest, FailedImportsLeaveTheTabsSceneAsItWas) {
    // Left open on purpose, without the closing brace and bracket, so that each case can append a
    // field or end it at once. The range case cuts off the final 1 and adds 1000, which turns the
    // range into 1000.
    const std::string light = "\"lights\":[{\"position\":{\"x\":1,\"y\":1},\"range\":1";
    // A picture of another size than the grid: the map claims one more cell across.
    const std::string wrongSize = mapJson(cellsX + 1, cellsY, picture.cell, "\"image\":\"" + uvtt_test::base64(picture.bytes) + "\"");
    struct Case {
        const char* what;
        std::string json;
        int code;
        const char* message;
    };
    // The two size cases embed AAAA, which is no picture, and still expect the size error, so the
    // limits are checked before anything is decoded. 1024 by 1024 cells with tiles of one pixel
    // give 1048576 tiles, four times the limit of 262144.
    const std::vector<Case> cases = {
        {"picture of another size", wrongSize, -509,
         "UVTT embedded image dimensions do not match its resolution metadata."},
        {"intensity above 1", pictureMap(light + ",\"intensity\":1.2}]"), -510,
         "UVTT light intensity must be a finite value between 0 and 1."},
        {"light colour of 3 digits", pictureMap(light + ",\"color\":\"#FFF\"}]"), -510,
         "UVTT light color must use RRGGBB or AARRGGBB hexadecimal format."},
        {"shadows as text", pictureMap(light + ",\"shadows\":\"yes\"}]"), -510,
         "UVTT light shadows field must be boolean."},
        {"range beyond twice the map", pictureMap(light.substr(0, light.size() - 1) + "1000}]"), -510,
         "UVTT light converts to an unsupported pixel value."},
        {"light without range", pictureMap("\"lights\":[{\"position\":{\"x\":1,\"y\":1}}]"), -510,
         "UVTT light contains an invalid position or range."},
        {"light not an object", pictureMap("\"lights\":[[]]"), -510, "UVTT light must be an object."},
        {"wall outside the map", pictureMap("\"line_of_sight\":[" + pointsJson({{0, 0}, {-2, 0}}) + "]"), -510,
         "UVTT geometry lies outside the supported map bounds."},
        {"picture text that is not Base64", pictureMap("", "A"), -1279,
         "UVTT embedded image base64 data could not be decoded."},
        {"picture bytes that are no picture", pictureMap("", uvtt_test::base64("not a picture at all")), 1,
         "UVTT embedded image could not be loaded."},
        {"no picture", mapJson(cellsX, cellsY, picture.cell), -1791, "UVTT does not contain an embedded map image."},
        {"picture wider than 16384", mapJson(16385, 1, 1, "\"image\":\"AAAA\""), -507,
         "UVTT embedded image exceeds the supported import size."},
        {"too many tiles", mapJson(1024, 1024, 1, "\"image\":\"AAAA\""), -506,
         "UVTT tile conversion exceeds the supported 262144-cell limit."},
        {"unreadable file", "[", -1277, "UVTT JSON could not be parsed at byte 1: unexpected end of data"},
    };
    openTab();
    storeBlock("keep.tmx", "ZOV_XML", mapText(4, 4, ""));
    // The block is stored after the tab was opened, so the lists are marked as changed and one
    // frame is run before the block is opened by name.
    status->listsChanged = true;
    app->updateFrame();
    openBlock("keep.tmx");
    ASSERT_TRUE(scene());
    const int keptId = tab()->getSceneId();
    for (const Case& c : cases) {
        const std::string path = write(c.json);
        // Filled by hand instead of through settingsFor(), because a file such as "[" would fail
        // the probe. The import thus has to find each fault itself, without the dialog's checks
        // before it.
        SceneImportSettings settings(false);
        settings.sourcePath = path.c_str();
        settings.name = "Fail";
        settings.targetLayer = 3;
        // One-pixel tiles are used only for the case about too many tiles. The others use the
        // picture's cell, so that the tile count does not hide the fault they are about.
        settings.tileWidth = settings.tileHeight = c.code == -506 ? 1 : picture.cell;
        Scene* current = scene();
        string report, error;
        const int code = tab()->importUvtt(current, settings, false, report, error);
        // The image manager's own code for bytes it cannot decode.
        if (c.code == 1)
            EXPECT_LT(code, 0) << c.what;
        else
            EXPECT_EQ(code, c.code) << c.what;
        EXPECT_STREQ(error.c_str(), c.message) << c.what;
        EXPECT_EQ(tab()->getSceneId(), keptId) << c.what;
        // The pointer was passed to the import, which can exchange it. After a failure it must
        // still be the tab's Scene.
        EXPECT_EQ(current, scene()) << c.what;
        EXPECT_EQ(scene()->getLayerType(3), SLT_NONE) << c.what;
        EXPECT_EQ(kit().sceneMgr().getCount(), 1) << c.what;
    }

    // In New Scene mode a failure leaves no Scene behind, and the tab holds none.
    SceneImportSettings settings(true);
    settings.sourcePath = write(wrongSize).c_str();
    settings.tileWidth = settings.tileHeight = picture.cell;
    Scene* fresh = emptyScene("new.tmx");
    // The id is saved first, because the failed import closes the Scene and sets the pointer to
    // null. The count of one that remains is the Scene kept from the cases above.
    const int freshId = fresh->getID();
    string report, error;
    EXPECT_EQ(tab()->importUvtt(fresh, settings, true, report, error), -509);
    EXPECT_FALSE(fresh);
    EXPECT_FALSE(kit().sceneMgr().get(freshId));
    EXPECT_EQ(kit().sceneMgr().getCount(), 1);
}

TEST_F(UvttSceneTest, NewerFormatsAreImportedWithAWarning) {
    // The opening brace of the finished map text is cut off and replaced by one followed by the
    // format member.
    const std::string path = write("{\"format\":2.5," + mapJson(4, 4, 8, "\"lights\":[{\"position\":{\"x\":1,\"y\":1},\"range\":1}]").substr(1));
    SceneImportSettings settings = settingsFor(path, true);
    settings.uvttMapMode = 2;
    openTab();
    Scene* scene = emptyScene("newer.tmx");
    string report, error;
    ASSERT_EQ(tab()->importUvtt(scene, settings, true, report, error), 0) << error.c_str();
    // The newer format does not stop the import, which returns 0, so the log is the place where
    // the warning can be seen.
    EXPECT_NE(logText().find("[EditorZov] Warning: UVTT format 2.5 is newer than the supported 0.x/1.x formats; "
                             "compatible fields will be imported."),
              std::string::npos);
}

// Every case starts from settings the probe has filled, then changes what it needs to reach one
// check. This shows which message the user gets and that small corrections, such as turning on
// padding, make the same settings acceptable.
TEST_F(UvttSceneTest, DialogChecksRefuseWhatCannotBeImported) {
    storeBlock("taken.tmx", "ZOV_XML",
               "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
               "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"Cave Lights\"/>\n</map>\n");
    // The portal list is malformed on purpose, but the light and the picture are good. The
    // unchanged settings are still accepted, because the probe switches portal import off for such
    // a file.
    const std::string full = write(pictureMap("\"lights\":[{\"position\":{\"x\":1,\"y\":1},\"range\":1}],\"portals\":[5]"));
    const std::string bare = write(mapJson(4, 4, 8, "\"line_of_sight\":[[]]"));
    openTab();
    openBlock("taken.tmx");
    ASSERT_TRUE(scene());
    struct Case {
        const char* what;
        std::function<void(SceneImportSettings&)> change;
        bool newScene;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"accepted", [](SceneImportSettings&) {}, true, ""},
        {"no summary", [](SceneImportSettings& s) { s.uvttValid = false; }, true, "UVTT metadata is not valid."},
        {"summary of another file",
         [](SceneImportSettings& s) {
             // A summary belongs to the file named in uvttProbePath. When that differs from the
             // source path the settings are refused, and the text in uvttError is what the user
             // sees.
             s.uvttProbePath = "other.uvtt";
             s.uvttError = "UVTT root must be a JSON object.";
         },
         true, "UVTT root must be a JSON object."},
        {"file gone", [&](SceneImportSettings& s) { s.sourcePath = s.uvttProbePath = (full + ".gone").c_str(); }, true,
         "UVTT source file does not exist."},
        {"map mode 3", [](SceneImportSettings& s) { s.uvttMapMode = 3; }, true, "UVTT map import mode is invalid."},
        {"map without picture", [](SceneImportSettings& s) { s.uvttHasImage = false; }, true,
         "UVTT has no embedded image. Select Do not import for the map."},
        {"malformed portals wanted", [](SceneImportSettings& s) { s.uvttImportPortals = true; }, true,
         "UVTT portal geometry is malformed. Disable portal import to import the other valid content."},
        {"picture too large", [](SceneImportSettings& s) { s.uvttPixelWidth = 16385; }, true,
         "UVTT map image exceeds the supported 16384-pixel dimension or 16-megapixel limit. Select Do not import for "
         "the map."},
        {"tile size 0", [](SceneImportSettings& s) { s.tileWidth = 0; }, true,
         "UVTT tile layer requires a tile width and height greater than zero."},
        {"tiles not dividing the picture", [](SceneImportSettings& s) { s.tileWidth += 1; }, true,
         "UVTT map pixels are not divisible by the override tile size. Enable padding or change the tile size."},
        {"but padded", [](SceneImportSettings& s) { s.tileWidth += 1, s.padToTile = true; }, true, ""},
        {"nothing chosen",
         [](SceneImportSettings& s) {
             // Occluder import is not switched off here. It does not count, because this map has
             // no walls, and the malformed portals were already disabled by the probe.
             s.uvttMapMode = 2;
             s.uvttImportLights = false;
         },
         true, "Select at least one UVTT map, occluder, portal, or light category to import."},
        {"lights name taken", [](SceneImportSettings& s) { s.name = "Cave"; }, false,
         "UVTT Lights layer name is already in use."},
        {"another prefix", [](SceneImportSettings& s) { s.name = "Mine"; }, false, ""},
        {"target slot taken", [](SceneImportSettings& s) { s.targetLayer = 1; }, false,
         "Target layer is already occupied. Select an empty slot or create a new layer."},
    };
    for (const Case& c : cases) {
        SceneImportSettings settings = settingsFor(full, c.newScene);
        // Free in taken.tmx, whose only group sits in slot 1. The change runs afterwards, so the
        // last case can still choose the occupied slot.
        settings.targetLayer = 2;
        c.change(settings);
        string error;
        // The expected result follows from the message: an empty one means the settings are
        // accepted. A new Scene has no layers to clash with, so null is passed for it.
        EXPECT_EQ(tab()->validateUvttImport(c.newScene ? nullptr : scene(), settings, c.newScene, error),
                  *c.message == '\0')
            << c.what;
        EXPECT_STREQ(error.c_str(), c.message) << c.what;
    }
    // The map's one wall is an empty path. The check goes by the number of walls in the summary,
    // not by whether they would yield any objects, so the import is allowed.
    SceneImportSettings empty = settingsFor(bare, true);
    empty.uvttMapMode = 2;
    string error;
    EXPECT_TRUE(tab()->validateUvttImport(nullptr, empty, true, error)) << "an empty wall still counts";
}

TEST_F(UvttSceneTest, SummaryCountsAndAbsorbsMalformedPortals) {
    const std::string segments = "\"portals\":[{\"bounds\":" + pointsJson({{0, 0}, {1, 0}}) + "},{\"bounds\":" +
                                 pointsJson({{1, 0}, {2, 0}}) + "}]";
    // The probe only counts. AAAA is not a picture, the light has no position and both walls are
    // empty, yet all of them are accepted. The pixel size is calculated from the grid: 8 times 32
    // is 256 and 6 times 32 is 192.
    const std::string good = write(mapJson(8, 6, 32, "\"software\":\"Arkenforge\",\"image\":\"AAAA\",\"lights\":[{}],"
                                                     "\"line_of_sight\":[[],[]]," +
                                                         segments));
    SceneImportSettings settings(true);
    string error;
    ASSERT_TRUE(tab()->readUvttSummary(good.c_str(), settings, error)) << error.c_str();
    EXPECT_TRUE(settings.uvttValid);
    EXPECT_TRUE(settings.uvttPortalsValid);
    EXPECT_STREQ(settings.uvttProbePath.c_str(), good.c_str());
    EXPECT_STREQ(settings.uvttGenerator.c_str(), "Arkenforge");
    EXPECT_EQ(settings.uvttPixelWidth, 256);
    EXPECT_EQ(settings.uvttPixelHeight, 192);
    EXPECT_EQ(settings.uvttWallCount, 2);
    EXPECT_EQ(settings.uvttPortalSegmentCount, 2);
    // The two segments share the point (1,0), so they would merge into one portal. The summary
    // carries both numbers.
    EXPECT_EQ(settings.uvttMergedPortalCount, 1);
    EXPECT_EQ(settings.uvttLightCount, 1);
    EXPECT_TRUE(settings.uvttHasImage);

    // One value is not a list at all, the other is a list whose entry is not an object. Neither
    // fails the probe, since the rest of the map can still be imported.
    for (const std::string& portals : {std::string("\"portals\":\"doors\""), std::string("\"portals\":[7]")}) {
        const std::string path = write(mapJson(8, 6, 32, portals));
        SceneImportSettings malformed(true);
        // Switched on beforehand to show that the probe clears it, and not merely that it is off
        // by default.
        malformed.uvttMergePortals = true;
        ASSERT_TRUE(tab()->readUvttSummary(path.c_str(), malformed, error)) << portals;
        EXPECT_TRUE(error.empty());
        EXPECT_TRUE(malformed.uvttValid);
        EXPECT_FALSE(malformed.uvttPortalsValid);
        EXPECT_FALSE(malformed.uvttImportPortals);
        EXPECT_FALSE(malformed.uvttMergePortals);
        EXPECT_EQ(malformed.uvttMergedPortalCount, 0);
    }

    const std::string broken = write("{");
    // The settings still hold the good summary from above, so this also shows that a failed probe
    // withdraws it. The error is returned and kept in the settings as well, where the dialog's
    // check can find it.
    ASSERT_FALSE(tab()->readUvttSummary(broken.c_str(), settings, error));
    EXPECT_FALSE(settings.uvttValid);
    EXPECT_EQ(settings.uvttError, error);
}

}  // namespace
