// Layer attributes and properties, object layers, objects, the application's factory and
// object templates as a level gives them.
#include "level_fixture.h"

using namespace Kestrova;

namespace {

// Adds nothing to SceneObject; its distinct type lets a dynamic_cast show that an object came from
// the factory.
class Enemy : public SceneObject {};

// Stands in for an application's factory. It knows one type, "Enemy", and answers null for the
// rest, so the tests can also see what the loader does when a factory declines.
struct Factory : ISceneObjectFactory {
    SceneObject* createObject(const string& type) override {
        asked.push_back(type);
        return type == "Enemy" ? new (std::nothrow) Enemy() : nullptr;
    }
    // Types in the order the loader asked for them. A comparison with the full list also catches a
    // type asked twice, or one that should not have been asked at all.
    std::vector<string> asked;
};

// Pastes both arguments in unescaped, so callers write complete attributes with their quotes and
// well-formed child elements.
std::string object(const std::string& attributes, const std::string& children = "") {
    return "<object " + attributes + ">" + children + "</object>";
}

}  // namespace

TEST_F(LevelTest, LayerAttributesAndPropertiesSetTheLayer) {
    struct Case {
        const char* attributes;
        // Opacity is scaled to 0..255 and rounded: 0.5 * 255 = 127.5 gives 128, and 0.48 * 255 =
        // 122.4 gives 122. Values outside 0..1 end at the nearest limit, so -1 gives 0 and 2 gives
        // 255.
        int alpha;
        // The whole mask is compared, so a stray flag fails too. visible="0" takes away only
        // SLF_RENDER: a hidden layer keeps updating and keeps its alpha of 255.
        uint32_t features;
    } cases[] = {
        {"opacity=\"0.5\"", 128, SLF_RENDER | SLF_UPDATE},
        {"opacity=\"0.48\"", 122, SLF_RENDER | SLF_UPDATE},
        {"opacity=\"0.49\"", 128, SLF_RENDER | SLF_UPDATE},
        {"opacity=\"-1\"", 0, SLF_RENDER | SLF_UPDATE},
        {"opacity=\"2\" repeaty=\"1\"", 255, SLF_RENDER | SLF_UPDATE | SLF_REPEAT_Y},
        {"visible=\"0\"", 255, SLF_UPDATE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const int id = loadText(map("<objectgroup id=\"1\" name=\"o\" " + std::string(c.attributes) + "/>"),
                                levelData("attributes.tmx"));
        ASSERT_GT(id, 0);
        EXPECT_EQ(scenes().get(id)->getLayerAlphaMod(1), c.alpha);
        EXPECT_EQ(uint32_t(scenes().get(id)->getLayerFeatures(1)), c.features);
        scenes().close(id);
    }
    // Mixes good values with ones the loader must refuse. zovscn_speed_x comes twice and the later
    // 2.5 wins; "yes" is not accepted as a bool; zovscn_speed_y has no value at all.
    const std::string properties =
        "<properties>"
        "<property name=\"zovscn_speed_x\" type=\"float\" value=\"1\"/>"
        "<property name=\"zovscn_speed_x\" type=\"float\" value=\"2.5\"/>"
        "<property name=\"zovscn_position_x\" type=\"float\" value=\"40\"/>"
        "<property name=\"zovscn_autoscroll\" type=\"bool\" value=\"yes\"/>"
        "<property name=\"zovscn_pause\" type=\"bool\" value=\"1\"/>"
        "<property name=\"zovscn_smoothscroll\" type=\"bool\" value=\"false\"/>"
        "<property name=\"zovscn_cellgridcolor\" type=\"int\" value=\"-16776961\"/>"
        "<property name=\"zovscn_spatialgridcellsize\" type=\"int\" value=\"0\"/>"
        "<property name=\"zovscn_draworder_mode\" value=\"feet\"/>"
        "<property name=\"zovscn_speed_y\"/>"
        "</properties>";
    const int id = loadText(map("<objectgroup id=\"1\" name=\"o\" draworder=\"index\">" + properties + "</objectgroup>"),
                            levelData("properties.tmx"));
    ASSERT_GT(id, 0);
    SceneLayerObject& layer = *scenes().get(id)->accessLayerObject(1);
    const SceneLayer::PIMPL& l = SceneAccess::layer(layer);
    EXPECT_FLOAT_EQ(l.camera.params.autoscrollSpeedX, 2.5f);
    // The loaded position has to reach the other stored copies as well; if only one were set, they
    // would differ by 40 right after loading.
    EXPECT_FLOAT_EQ(l.position.x, 40.0f);
    EXPECT_FLOAT_EQ(l.drawn.x, 40.0f);
    EXPECT_FLOAT_EQ(l.older.x, 40.0f);
    // The refused zovscn_autoscroll leaves the camera mode alone, although a scroll speed was set.
    EXPECT_EQ(l.camera.mode, SCM_MANUAL);
    // "1" is read as true and adds SLF_PAUSED, while "false" for smooth scrolling adds no flag.
    EXPECT_EQ(l.features, uint32_t(SLF_RENDER | SLF_UPDATE | SLF_PAUSED));
    // The colour is stored as a signed 32-bit integer: -16776961 + 4294967296 = 4278190335, which
    // is 0xFF0000FF.
    EXPECT_EQ(l.cellGridColor, 0xFF0000FFu);
    // A cell size of 0 is not taken over; the grid has 64 instead.
    EXPECT_EQ(SceneAccess::objects(layer).grid.getCellSize(), 64);
    EXPECT_EQ(SceneAccess::objects(layer).renderOrderMode, 2);
    EXPECT_FLOAT_EQ(layer.getTotalWidth(), 32.0f);
    // An unreadable value and an absent one share the same message, so "yes" is also reported as
    // missing.
    for (const char* line : {"[SceneMgr] Warning: property 'zovscn_autoscroll' on layer 'o' is missing 'value' and was ignored.\n",
                             "[SceneMgr] Warning: property 'zovscn_speed_y' on layer 'o' is missing 'value' and was ignored.\n"})
        EXPECT_TRUE(logHas(line)) << line;
}

// The API refuses these values; a map must not bring them in either.
TEST_F(LevelTest, NonFiniteOpacityParallaxPositionsAndSpeedsFromAMapAreIgnored) {
    // 1e999 is too large for a float or a double, so it must be refused just like a spelled-out
    // nan or inf. The finite speed_y of 3 shows that one bad property does not discard its
    // neighbours.
    const std::string properties =
        "<properties>"
        "<property name=\"zovscn_position_x\" type=\"float\" value=\"nan\"/>"
        "<property name=\"zovscn_position_y\" type=\"float\" value=\"1e999\"/>"
        "<property name=\"zovscn_speed_x\" type=\"float\" value=\"-inf\"/>"
        "<property name=\"zovscn_speed_y\" type=\"float\" value=\"3\"/>"
        "</properties>";
    const int id = loadText(
        map("<objectgroup id=\"1\" name=\"o\" opacity=\"nan\" parallaxx=\"nan\" parallaxy=\"inf\">" + properties +
            "</objectgroup>"),
        levelData("non_finite.tmx"));
    ASSERT_GT(id, 0);
    Scene& level = *scenes().get(id);
    // Starting from 0 makes sure that the 1.0 expected below was written by the call.
    float px = 0, py = 0;
    ASSERT_EQ(level.getLayerParallaxRatio(1, &px, &py), 0);
    EXPECT_EQ(px, 1.0f);
    EXPECT_EQ(py, 1.0f);
    const SceneLayer::PIMPL& l = SceneAccess::layer(*level.accessLayerObject(1));
    // NaN compares unequal to everything, itself included, so an exact comparison with 0 also
    // catches a NaN that slipped through.
    for (float value : {l.position.x, l.position.y, l.drawn.x, l.drawn.y, l.older.x, l.previous.y})
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(l.camera.params.autoscrollSpeedX, 0.0f);
    EXPECT_EQ(l.camera.params.autoscrollSpeedY, 3.0f);
    EXPECT_EQ(l.alphaMod, 255);
    for (const char* line : {"[SceneMgr] Warning: opacity of layer 'o' is not a finite number and was ignored.\n",
                             "[SceneMgr] Warning: parallax of layer 'o' is not a finite number and was ignored.\n",
                             "[SceneMgr] Warning: property 'zovscn_position_x' on layer 'o' is not a finite number and was ignored.\n",
                             "[SceneMgr] Warning: property 'zovscn_position_y' on layer 'o' is not a finite number and was ignored.\n",
                             "[SceneMgr] Warning: property 'zovscn_speed_x' on layer 'o' is not a finite number and was ignored.\n"})
        EXPECT_TRUE(logHas(line)) << line;
}

TEST_F(LevelTest, ObjectsAreMadeReadOrSkipped) {
    Factory factory;
    // Eleven objects, of which four are skipped: a negative width, an id already in use, a
    // polyline whose points are not x,y pairs, and a negative id. The last object has no id and
    // must be given one.
    const std::string objects =
        object("id=\"1\" name=\"foe\" type=\"Enemy\" x=\"1\" y=\"2\" width=\"3\" height=\"4\" rotation=\"90\"") +
        object("id=\"2\" name=\"ghost\" class=\"Ghost\" visible=\"0\"") +
        object("id=\"3\" name=\"smoke\" type=\"ZovParticle\"") +
        object("id=\"4\" name=\"bad\" width=\"-1\"") +
        object("id=\"1\" name=\"twin\"") +
        object("id=\"6\" name=\"zigzag\"", "<polyline points=\"0,0,10,0\"/>") +
        object("id=\"7\" name=\"round tile\" gid=\"2\" x=\"0\" y=\"100\" height=\"32\"", "<ellipse/>") +
        object("id=\"8\" name=\"line\"", "<polyline points=\" 0,0\t32.5,0  32.5,-8 \"/><text>hi</text>") +
        object("id=\"9\" name=\"spot\" x=\"5\" width=\"5\" height=\"5\"", "<point/>") +
        object("id=\"-3\" name=\"negative\"") + object("name=\"auto\"");
    const int id = loadText(map("<tileset firstgid=\"1\" source=\"tiles.tsx\"/>" + objectLayer(objects)),
                            levelData("objects.tmx"), "", &factory);
    ASSERT_GT(id, 0);
    Scene& level = *scenes().get(id);
    EXPECT_EQ(level.getObjectFactory(), &factory);
    // The type may come from either "type" or "class". ZovParticle is made without asking the
    // factory, and objects with no type are not asked about either.
    EXPECT_EQ(factory.asked, (std::vector<string>{"Enemy", "Ghost"}));
    // The indices below follow the order in the map, with skipped objects leaving no gap: made[3]
    // is "round tile", the seventh object written.
    const std::vector<SceneObject*> made = objectsOf(level, 1);
    ASSERT_EQ(made.size(), 7u);
    EXPECT_NE(dynamic_cast<Enemy*>(made[0]), nullptr);
    EXPECT_FLOAT_EQ(made[0]->getRotationDeg(), 90.0f);
    EXPECT_FLOAT_EQ(made[0]->getHeight(), 4.0f);
    // The factory returned null for this type, yet the object is still made and keeps its type
    // name.
    EXPECT_EQ(made[1]->getType(), "Ghost");
    EXPECT_FALSE(made[1]->isVisible());
    EXPECT_EQ(made[2]->getType(), "ZovParticle");
    EXPECT_EQ(made[3]->getShape().kind, SST_ELLIPSE);
    // A tile object's y in the map is its bottom edge, so the top is 100 - 32 = 68.
    EXPECT_FLOAT_EQ(made[3]->getY(), 68.0f);
    EXPECT_EQ(made[4]->getShape().kind, SST_POLYLINE);
    // Points may be separated by runs of spaces or tabs, with more at either end. The text element
    // that follows does not replace the polyline.
    ASSERT_EQ(made[4]->getShape().points.size(), 3u);
    EXPECT_FLOAT_EQ(made[4]->getShape().points[2].y, -8.0f);
    EXPECT_EQ(made[5]->getShape().kind, SST_POINT);
    // A point has no extent, so the width of 5 from the map is dropped.
    EXPECT_FLOAT_EQ(made[5]->getWidth(), 0.0f);
    EXPECT_EQ(made[6]->getName(), "auto");
    // The generated id lies above 9, the highest in the map, so it cannot clash with a given one.
    EXPECT_GT(made[6]->getID(), 9);
    for (const char* line : {"Warning: object 'bad' has invalid geometry. Object skipped.\n",
                             "Warning: object 'twin' (ID 1) was skipped.\n",
                             "Warning: object 'zigzag' has invalid geometry. Object skipped.\n",
                             "Warning: object 'negative' (ID -3) was skipped.\n",
                             "ObjectLayer 'objects' with ID '1' loaded (7 objects).\n"})
        EXPECT_TRUE(logHas(line)) << line;
    scenes().close(id);

    // Skipped objects make a strict load fail with the loader's code.
    const int strict =
        loadText(map(nativeProperties() + objectLayer(object("id=\"1\"") + object("id=\"1\""))), levelData("twins.tmx"));
    // The same repeated id only caused a warning in the map above; here the whole load fails with
    // a negative code in place of a scene id.
    EXPECT_EQ(strict, -1274);
}

TEST_F(LevelTest, TemplatesGiveWhatTheMapObjectDoesNotSay) {
    const std::string dir = freshDir("templates");
    // The gid is 0x80000003: tile 3 with the top flip bit set. The tile set's folder differs from
    // the one the map uses, and the two must still be matched.
    writeFile(dir + "/flipped.tx",
              "<template><tileset firstgid=\"1\" source=\"../art/tiles.tsx\"/>"
              "<object type=\"Crate\" gid=\"2147483651\" width=\"8\" height=\"8\">"
              "<properties><property name=\"zovscn_light_color\" type=\"color\" value=\"#FF112233\"/>"
              "<property name=\"note\" type=\"color\" value=\"#FF112233\"/></properties></object></template>");
    writeFile(dir + "/untiled.tx", "<template><tileset firstgid=\"1\" source=\"other.tsx\"/><object/></template>");
    writeFile(dir + "/late.tx", "<template><object/><tileset firstgid=\"1\" source=\"tiles.tsx\"/></template>");
    writeFile(dir + "/embedded.tx", "<template><tileset firstgid=\"1\"/><object/></template>");
    writeFile(dir + "/empty.tx", "<template><tileset firstgid=\"1\" source=\"tiles.tsx\"/></template>");
    writeFile(dir + "/wrong.tx", "<map/>");
    writeFile(dir + "/twice.tx", "<template><object/><object/></template>");
    writeFile(dir + "/huge.tx", "<template><object width=\"-4\"/></template>");
    Factory factory;
    // Objects 1 and 2 share a template, the second overriding its type and width. Each of the
    // others names a template that cannot be used.
    const std::string objects =
        object("id=\"1\" template=\"flipped.tx\" x=\"10\" y=\"50\"") +
        object("id=\"2\" template=\"flipped.tx\" type=\"Enemy\" x=\"0\" y=\"0\" width=\"16\"") +
        object("id=\"3\" name=\"u\" template=\"untiled.tx\"") + object("id=\"4\" name=\"l\" template=\"late.tx\"") +
        object("id=\"5\" name=\"e\" template=\"embedded.tx\"") + object("id=\"6\" name=\"n\" template=\"empty.tx\"") +
        object("id=\"7\" name=\"w\" template=\"wrong.tx\"") + object("id=\"8\" name=\"g\" template=\"gone.tx\"") +
        object("id=\"9\" name=\"t\" template=\"twice.tx\"") + object("id=\"10\" name=\"h\" template=\"huge.tx\"");
    // The first id of 101 differs from the template's 1, so a gid copied over unchanged would
    // show: 3 - 1 + 101 = 103.
    const int id = loadText(map("<tileset firstgid=\"101\" source=\"" + levelData("tiles.tsx") + "\"/>" + objectLayer(objects)),
                            dir + "/level.tmx", "", &factory);
    ASSERT_GT(id, 0);
    const std::vector<SceneObject*> made = objectsOf(*scenes().get(id), 1);
    ASSERT_EQ(made.size(), 2u);
    // Global id 3 of the template's set, with its flip, moves to the map's 103.
    const SceneObject::PIMPL& crate = part(*made[0]);
    EXPECT_EQ(crate.tileGid, 0x80000000u | 103u);
    EXPECT_EQ(crate.type, "Crate");
    EXPECT_FLOAT_EQ(crate.x, 10.0f);
    // The map object gives no height, so the template's 8 must be merged in before the bottom edge
    // is turned into the top: 50 - 8 = 42.
    EXPECT_FLOAT_EQ(crate.y, 42.0f);
    // The light colour has its alpha moved from the front to the end. "note" has the same type and
    // value but stays as written, so the type alone does not trigger the conversion.
    EXPECT_EQ(crate.properties.at("zovscn_light_color"), "#112233FF");
    EXPECT_EQ(crate.properties.at("note"), "#FF112233");
    EXPECT_EQ(crate.templatePath, "flipped.tx");
    EXPECT_NE(dynamic_cast<Enemy*>(made[1]), nullptr);
    EXPECT_FLOAT_EQ(made[1]->getWidth(), 16.0f);
    // The width of 16 comes from the map object; the height it leaves out comes from the template.
    EXPECT_FLOAT_EQ(made[1]->getHeight(), 8.0f);
    // The factory is asked with the merged type: "Crate" comes from the template, while "Enemy" on
    // the map object replaces it before the call.
    EXPECT_EQ(factory.asked, (std::vector<string>{"Crate", "Enemy"}));
    // Each unusable template logs its own reason. The last line comes from the object that wanted
    // the template, and names both.
    for (const char* line :
         {"Warning: template 'untiled.tx' requires tileset 'other.tsx' which is not loaded in the map. Aborting template load.\n",
          "Error: invalid template 'late.tx'. <tileset> must come before <object>.\n",
          "Error: invalid template 'embedded.tx'. Embedded tilesets are not supported.\n",
          "Warning: invalid template format in 'empty.tx'. No <object> found.\n",
          "Warning: template file 'wrong.tx' has no <template> root.\n", "Warning: could not load template 'gone.tx'.\n",
          "Error: invalid template 'twice.tx'. Only one <object> is allowed.\n",
          "Error: invalid geometry in template 'huge.tx'.\n",
          "Error: could not load template 'untiled.tx' for object 'u'. Object skipped.\n"})
        EXPECT_TRUE(logHas(line)) << line;
}
