// The map element and the verdict of a load: refused maps, strict and lenient loads, native
// map properties.
#include "level_fixture.h"

using namespace Kestrova;

namespace {

// Twelve values fill the 4 x 3 map of the fixture. Only the first and the last cell hold a tile,
// number 1, so the layer depends on the tile set that starts at 1 and on no other.
const std::string kTiles = "<layer id=\"1\" name=\"ground\"><data encoding=\"csv\">1,0,0,0,0,0,0,0,0,0,0,1</data></layer>";
const std::string kTileSet = "<tileset firstgid=\"1\" source=\"tiles.tsx\"/>";
// No cell of kTiles reaches number 50, so the missing file costs a tile set but no layer.
const std::string kMissingTileSet = "<tileset firstgid=\"50\" source=\"gone.tsx\"/>";

// Takes a copy of the text and replaces the first "1.10" in it. The text must contain that
// version: if find came back empty-handed, replace would throw.
std::string withVersion(std::string text, const char* version) {
    text.replace(text.find("1.10"), 4, version);
    return text;
}

}  // namespace

TEST_F(LevelTest, MapsAreRefusedOrJudgedStrictlyOrLeniently) {
    // An expected value of 1 stands for any positive scene ID, and a null line means that the log
    // is not checked. The native properties make a load strict: the same missing tile set, render
    // order or unknown tile that gives a warning in a plain map refuses a native one. The sizes
    // 4096 x 4096 and 4097 x 4096 stand on either side of the cell limit.
    struct Case {
        const char* what;
        std::string text;
        bool native;
        int expected;  // 1 for a scene
        const char* line;
    } cases[] = {
        {"no map root", "<?xml version=\"1.0\"?><tileset/>", false, -1279, nullptr},
        {"isometric",
         "<map orientation=\"isometric\" width=\"4\" height=\"3\" tilewidth=\"8\" tileheight=\"8\">" + kTiles + "</map>",
         false, -2301, "Error: unsupported orientation 'isometric' (only orthogonal is supported).\n"},
        {"no height", "<map orientation=\"orthogonal\" width=\"4\" tilewidth=\"8\" tileheight=\"8\"/>", false, -1275,
         "Error: TMX missing mandatory dimensions.\n"},
        {"too many cells", map(kTiles, "", 4097, 4096), false, -1275, "Error: invalid or oversized TMX dimensions.\n"},
        {"largest map", map(objectLayer(), "", 4096, 4096), false, 1, nullptr},
        {"no layers", map(kTileSet), false, -1274, "Error: TMX load failed - no layers could be loaded.\n\n"},
        {"layers only in a group", map(kTileSet + "<group id=\"9\">" + kTiles + "</group>"), false, -1274,
         "group found (ignored)\n"},
        {"lenient missing tile set", map(kTileSet + kMissingTileSet + kTiles), false, 1,
         "Warning: TMX loaded with missing resources (1/2 TileSets, 1/1 layers, 0/0 imagelayers, 0/0 objectgroups).\n\n"},
        {"strict missing tile set", map(nativeProperties() + kTileSet + kMissingTileSet + kTiles), true, -1274,
         "Error: strict TMX load failed due to unsupported or missing content (1/2 TileSets, 1/1 layers, 0/0 "
         "imagelayers, 0/0 objectgroups).\n\n"},
        {"lenient left-up", map(kTileSet + kTiles, " renderorder=\"left-up\""), false, 1,
         "Warning: unsupported render order found (only right-down is supported)\n"},
        {"strict left-up", map(nativeProperties() + kTileSet + kTiles, " renderorder=\"left-up\""), true, -2300, nullptr},
        {"lenient unknown tile", map(kTiles), false, 1,
         "Warning: layer 'ground' has invalid tile references, rendering disabled.\n"},
        {"strict unknown tile", map(nativeProperties() + kTiles), true, -1274, nullptr},
        {"missing layer id", map(kTileSet + kTiles + "<layer name=\"x\"><data encoding=\"csv\">0</data></layer>"), false,
         1, "Error: layer missing mandatory attributes (id/name).\n"},
        {"unknown node", map(kTileSet + kTiles + "<wobble/>"), false, 1,
         "Warning: unknown TMX node 'wobble' found (ignored).\n"},
        {"gaps in layer ids", map(kTileSet + kTiles + objectLayer("", 5)), false, 1,
         "Warning: detected non-continuous layer ID numbering, which is not optimal\n"},
        {"version 1.11", withVersion(map(kTileSet + kTiles), "1.11"), false, 1,
         "Warning: TMX version '1.11' is outside tested range (1.0-1.10).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counting before the load allows the check below to cover both outcomes: a refused load
        // must leave nothing behind, and an accepted one is closed again.
        const int before = scenes().getCount();
        const int result = loadText(c.text, levelData("case.tmx"));
        if (c.expected == 1) {
            ASSERT_GT(result, 0);
            // Every case loads under the same file name, and a scene takes its name from the file.
            // Left open, this scene would make the next load fail because its name is in use.
            scenes().close(result);
        } else {
            EXPECT_EQ(result, c.expected);
        }
        EXPECT_EQ(scenes().getCount(), before) << "a refused load leaves no scene";
        if (c.line) {
            EXPECT_TRUE(logHas(c.line)) << c.line;
        }
    }
    // Versions 1.10 and 1.0 are within the tested range; the driver's lines carry the prefix.
    EXPECT_FALSE(logHas("'1.10' is outside"));
    EXPECT_TRUE(logHas("|  Map size: (4x3) tiles - Tile size: (8x8) pixels\n"));
}

TEST_F(LevelTest, LayerSlotsAndNamesFollowTheMap) {
    // The layers have the IDs 1, 2 and 5, and each goes to the slot of its own ID, so slot 3 stays
    // empty. The scene's name ends at the first dot of the file name: "level.old.tmx" gives
    // "level", not "level.old".
    const int id = loadText(map(kTileSet + kTiles + objectLayer("", 2) + objectLayer("", 5)), "maps/level.old.tmx");
    ASSERT_GT(id, 0);
    Scene& level = *scenes().get(id);
    EXPECT_EQ(level.getName(), "level");
    EXPECT_EQ(level.getLayerType(2), SLT_OBJECT);
    EXPECT_EQ(level.getLayerType(5), SLT_OBJECT);
    EXPECT_EQ(level.getLayerType(3), SLT_NONE);
    // The same level again while the first is open: its name is in use.
    EXPECT_EQ(loadText(map(kTileSet + kTiles), "maps/level.tmx"), -2047);
}

// Tiled draws a map's layers in the order its file lists them, and keeps each layer's id when
// the user moves it: each layer sits in the slot its id names and is drawn where the map lists
// it, on the screen, in an exported picture, and again after the map is saved and read back.
// A layer made later, in a slot the map left free or one it emptied, is drawn after the map's.
TEST_F(LevelTest, LayersAreDrawnInTheMapsOrderWhateverTheirIds) {
    // In most rows the order of the file and the order of the IDs disagree about the top layer.
    // With {3, 2, 1}, drawing by slot would leave tile 3 on top, while the map's order leaves tile
    // 1. The first row, where both agree, is the plain case.
    struct Case {
        std::vector<int> ids;  // in file order; the layer of id k shows tile k
        int onTop;             // the id whose tile shows
    } cases[] = {
        {{1, 2, 3}, 3},
        {{3, 2, 1}, 1},
        {{2, 3, 1}, 1},
        {{4, 1, 2}, 2},
        {{1, 4, 2}, 2},
    };
    const std::string dir = freshDir("layer_order");
    const std::string sheet = sceneData("tile_sheet.png");
    for (const Case& c : cases) {
        std::string layers, label = "ids";
        for (int id : c.ids) {
            // Each layer covers the map's single cell with the tile of its own ID, so the colour
            // seen there tells which layer was drawn last.
            layers += "<layer id=\"" + std::to_string(id) + "\" name=\"l" + std::to_string(id) +
                      "\" width=\"1\" height=\"1\"><data encoding=\"csv\">" + std::to_string(id) + "</data></layer>";
            label += ' ';
            label += std::to_string(id);
        }
        const std::string text = map("<tileset firstgid=\"1\" name=\"s\" tilewidth=\"8\" tileheight=\"8\"><image source=\"" +
                                         sheet + "\"/></tileset>" + layers,
                                     "", 1, 1);
        const int loaded = loadText(text, dir + "/order.tmx");
        ASSERT_GT(loaded, 0) << label;
        // What each route shows in the map's one cell: the red of the tile on top.
        const auto onTop = [&](int sceneId, const std::string& route) {
            Scene& level = *scenes().get(sceneId);
            SDL_Rect viewport{0, 0, 64, 48};
            level.setViewport(&viewport);
            level.update(0);
            // Without this, a pixel left by an earlier picture could pass for one drawn now.
            clearScreen();
            EXPECT_EQ(level.render(0, 0), 0) << label << route;
            // The tile covers pixels 0 to 7 both ways, so (4, 4) lies inside it, away from its
            // edges. Index 0 is the red value.
            const int screenRed = screenPixels(SDL_Rect{4, 4, 1, 1})[0];
            const int picture = images().create("exported");
            // Layer 0 is no slot; here it asks for the whole scene, which is why the result can be
            // compared with the screen.
            EXPECT_EQ(level.exportLayerToImage(0, picture), 0) << label << route;
            // The picture is one 8-pixel tile wide with four bytes to a pixel, so row 4, column 4
            // starts at (4 * 8 + 4) * 4 = byte 144, which is its red.
            const int exportedRed = rgbaOf(images().get(picture)->getSurface())[(4 * 8 + 4) * 4];
            images().close(picture);
            // The export and the screen must agree on every route, so the one value returned
            // stands for both.
            EXPECT_EQ(exportedRed, screenRed) << label << route << ", exported";
            return screenRed;
        };
        const int expected = onTop(loaded, "");
        {
            // The same tile alone, to know its colour.
            const int alone = loadText(map("<tileset firstgid=\"1\" name=\"s\" tilewidth=\"8\" tileheight=\"8\"><image source=\"" +
                                               sheet + "\"/></tileset><layer id=\"1\" name=\"a\" width=\"1\" height=\"1\">"
                                               "<data encoding=\"csv\">" + std::to_string(c.onTop) + "</data></layer>",
                                           "", 1, 1),
                                       dir + "/alone.tmx");
            ASSERT_GT(alone, 0);
            // The colour to expect is measured through the same lambda instead of being written
            // down, so the test does not depend on the colours in the sheet. Both scenes can be
            // open together because "order" and "alone" are different names.
            EXPECT_EQ(expected, onTop(alone, ", the tile alone")) << label;
            scenes().close(alone);
        }
        // Drawing in file order must not move the layers: each one is still found under its own
        // ID.
        for (int id : c.ids) EXPECT_EQ(scenes().get(loaded)->getLayerType(id), SLT_TILE) << label;
        ASSERT_EQ(scenes().get(loaded)->save((dir + "/saved.tmx").c_str(), "saved", "", true), 0) << label;
        scenes().close(loaded);
        // The loaded scene is closed by now, so what is drawn next can only come from the saved
        // file, which must have kept the order as well as the IDs.
        const int again = scenes().loadFromFile((dir + "/saved.tmx").c_str(), nullptr);
        ASSERT_GT(again, 0) << label;
        EXPECT_EQ(onTop(again, ", saved and read back"), expected) << label;
        // A layer made in a slot the map emptied is drawn after the map's layers.
        Scene& level = *scenes().get(again);
        // The last ID in the file belongs to the top layer. Closing it leaves the second layer on
        // top and frees a slot whose number says nothing about the drawing order.
        ASSERT_TRUE(level.closeLayer(c.ids.back()));
        const int made = level.createLayer("made", SLT_TILE, c.ids.back(), 1, 1);
        ASSERT_EQ(made, c.ids.back()) << label;
        // A layer made by hand does not take its cell size from the map, so both dimensions are
        // set here.
        level.accessLayerTile(made)->setCellWidth(8);
        level.accessLayerTile(made)->setCellHeight(8);
        // The new layer shows the first layer's tile. With {1, 2, 3}, layer 3 is closed and its
        // slot remade with tile 1; were the new layer not drawn last, tile 2 would show instead.
        level.accessLayerTile(made)->setCellValue(0, 0, unsigned(c.ids.front()));
        // A created layer starts without features and is not drawn until Render is set. The tile
        // set that came with the map allows it to be switched on.
        level.setLayerFeatures(made, SLF_RENDER, true);
        const int madeRed = onTop(again, ", a layer made later");
        scenes().close(again);
        // The path of the earlier single-tile map can be used again because that scene was closed,
        // which freed the name "alone".
        const int firstAlone = loadText(map("<tileset firstgid=\"1\" name=\"s\" tilewidth=\"8\" tileheight=\"8\"><image source=\"" +
                                                sheet + "\"/></tileset><layer id=\"1\" name=\"a\" width=\"1\" height=\"1\">"
                                                "<data encoding=\"csv\">" + std::to_string(c.ids.front()) + "</data></layer>",
                                            "", 1, 1),
                                        dir + "/alone.tmx");
        ASSERT_GT(firstAlone, 0);
        EXPECT_EQ(madeRed, onTop(firstAlone, ", the first tile alone")) << label;
        scenes().close(firstAlone);
    }
}

TEST_F(LevelTest, NativeMapPropertiesApplyOnlyToNativeMaps) {
    // These mix good values with bad ones. An intensity of 2 is out of range and is ignored with a
    // warning, and "yes" does not count as true for a bool. The viewport has an x and a width but
    // no height, so that the default for the missing part can be seen.
    const std::string properties =
        "<property name=\"zovscn_name\" value=\"castle\"/>"
        "<property name=\"zovscn_viewport_x\" type=\"int\" value=\"10\"/>"
        "<property name=\"zovscn_viewport_width\" type=\"int\" value=\"20\"/>"
        "<property name=\"zovscn_lighting_ambient\" type=\"color\" value=\"#80FF0000\"/>"
        "<property name=\"zovscn_lighting_ambient_intensity\" type=\"float\" value=\"2\"/>"
        "<property name=\"zovscn_lighting_enabled\" type=\"bool\" value=\"true\"/>"
        "<property name=\"zovscn_effects_enabled\" type=\"bool\" value=\"yes\"/>"
        "<property name=\"zovscn_creation_date\" value=\"Mon Jan  5 10:00:00 2026\"/>";
    // The properties stand after the layer, yet the map is native before the layer is read.
    const std::string body = kTileSet + objectLayer() + "<layer id=\"2\" name=\"ground\"><data encoding=\"csv\">" +
                             "1,0,0,0,0,0,0,0,0,0,0,1</data></layer>";
    // The version property is what makes the map native; the other properties do not do so by
    // themselves. The value 41 is read as v4.1, newer than the engine's v4.0, which brings a
    // warning and not a refusal.
    const int native = loadText(map(body + "<properties><property name=\"zovscn_version\" type=\"int\" value=\"41\"/>" +
                                    properties + "</properties>"),
                                levelData("native.tmx"));
    ASSERT_GT(native, 0);
    Scene& castle = *scenes().get(native);
    EXPECT_EQ(castle.getName(), "castle");
    // The area drawn: the map's viewport, narrowed to the 32 x 24 pixels its layers cover.
    SDL_Rect viewport{};
    castle.getViewport(&viewport);
    EXPECT_EQ(viewport.x, 10);
    EXPECT_EQ(viewport.w, 20);
    // No height was given, so it comes from the layers: 3 rows of 8 pixels. The width of 20
    // starting at 10 ends at 30, inside the 32 pixels of the map, and is kept as asked.
    EXPECT_EQ(viewport.h, 24);
    // The file writes the colour with alpha first, #80FF0000, while the scene holds it with alpha
    // last: 80 moves from the front to the end.
    EXPECT_EQ(castle.getLightingAmbient(), 0xFF000080u);
    // The refused value of 2 leaves the intensity at 1.
    EXPECT_FLOAT_EQ(castle.getLightingAmbientIntensity(), 1.0f);
    EXPECT_TRUE(castle.isLightingEnabled());
    EXPECT_FALSE(castle.isEffectsEnabled());
    EXPECT_EQ(castle.getCreationDate(), "Mon Jan  5 10:00:00 2026");
    EXPECT_EQ(castle.getLayerFeatures(2) & SLF_UPDATE, 0u) << "native tile layers update only when asked";
    EXPECT_NE(castle.getLayerFeatures(1) & SLF_UPDATE, 0u) << "object layers always update";
    for (const char* line : {"Warning: map version (v4.1) is newer than engine version (v4.0).\n",
                             "Warning: ignoring invalid zovscn_lighting_ambient_intensity value.\n",
                             "TMX successfully loaded", " (Native DIZUDUZO format).\n\n"})
        EXPECT_TRUE(logHas(line)) << line;

    // The same body and properties without the version. The map counts as plain, so each property
    // checked below must have had no effect: the name comes from the file, the viewport covers all
    // 32 pixels of the width, and the ambient colour is full white.
    const int plain = loadText(map(body + "<properties>" + properties + "</properties>"), levelData("plain.tmx"));
    ASSERT_GT(plain, 0);
    Scene& level = *scenes().get(plain);
    EXPECT_EQ(level.getName(), "plain");
    level.getViewport(&viewport);
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.w, 32);
    EXPECT_FALSE(level.isLightingEnabled());
    EXPECT_EQ(level.getLightingAmbient(), 0xFFFFFFFFu);
    // In a plain map, tile layers update by default. In the native map above, the same layer did
    // not, since nothing there asked for it.
    EXPECT_NE(level.getLayerFeatures(2) & SLF_UPDATE, 0u);
}

// A caller shows the user why a level was refused: the first problem the reader met, in a
// sentence, or the refusal itself when nothing before it said why.
TEST_F(LevelTest, ARefusedLoadSaysWhyInASentence) {
    const std::string missingPicture = "<imagelayer id=\"2\" name=\"sky\"><image source=\"nowhere/sky.png\"/></imagelayer>";
    const std::string unnamedLayer = "<layer id=\"1\"><data encoding=\"csv\">0</data></layer>";
    // Documents and pictures that are there but refused: their reason is the load's.
    const std::string refused = freshDir("refused");
    writeFile(refused + "/latin.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"Caf\xE9\" tilewidth=\"8\" tileheight=\"8\"/>\n");
    writeFile(refused + "/cut.tsx", "<tileset name=\"cut\" tilewidth=\"8\"");
    // The PNG signature is there but no complete header follows. The file is therefore recognised
    // as a PNG and fails on its header, which gives a different reason from a file that does not
    // exist.
    writeFile(refused + "/damaged.png", "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0");
    // The picture's name is relative to the tile set's own file, so it is looked for in this
    // directory and not beside the map.
    writeFile(refused + "/sheet.tsx", "<tileset name=\"sheet\" tilewidth=\"8\" tileheight=\"8\"><image source=\"damaged.png\"/></tileset>");
    // This differs from the previous set only in its spacing. Both must give the same reason, so a
    // sheet with gaps between its tiles may not lose the cause of the failure.
    writeFile(refused + "/spaced.tsx", "<tileset name=\"spaced\" tilewidth=\"8\" tileheight=\"8\" spacing=\"1\">"
                                       "<image source=\"damaged.png\"/></tileset>");
    writeFile(refused + "/blind.tsx",
              "<tileset name=\"blind\" tilewidth=\"8\" tileheight=\"8\"><image source=\"gone.png\"/></tileset>");
    writeFile(refused + "/blind_spaced.tsx",
              "<tileset name=\"blind_spaced\" tilewidth=\"8\" tileheight=\"8\" spacing=\"1\">"
              "<image source=\"gone.png\"/></tileset>");
    // Here the tile names its own picture instead of being cut from a sheet, and a missing file
    // must be reported in the same words.
    writeFile(refused + "/blind_tiles.tsx",
              "<tileset name=\"blind_tiles\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"1\">"
              "<tile id=\"0\"><image source=\"gone.png\" width=\"8\" height=\"8\"/></tile></tileset>");
    writeFile(refused + "/latin.tx", "<?xml version=\"1.0\"?>\n<template><object name=\"Caf\xE9\"/></template>\n");
    // The set starts at 50, which no cell of kTiles uses. Its failure therefore leaves the layer
    // whole, and a lenient load goes on while still giving the reason.
    const auto refusedTileSet = [&](const char* file) {
        return "<tileset firstgid=\"50\" source=\"" + refused + "/" + file + "\"/>";
    };
    // There is no full stop at the end because this text is placed inside longer sentences, which
    // add their own.
    const std::string notUtf8 =
        "line 2: the document is not UTF-8 and declares no encoding: save it as UTF-8 or declare its encoding (the "
        "byte 0xE9, which is not UTF-8)";
    // Whether a map loads and whether it has a reason are separate questions. A lenient load can
    // succeed and still name what it went without; only a load with nothing to report has an empty
    // reason. When several things go wrong, the first one met is expected: a map whose only layer
    // has no ID is refused for the missing attribute, not for having no layers.
    struct Case {
        const char* what;
        std::string text;
        bool loads;
        std::string reason;
    } cases[] = {
        {"no map root", "<?xml version=\"1.0\"?><tileset/>", false,
         "The document is not a map: it has no <map> element."},
        {"isometric",
         "<map orientation=\"isometric\" width=\"4\" height=\"3\" tilewidth=\"8\" tileheight=\"8\">" + kTiles + "</map>",
         false, "Unsupported orientation 'isometric' (only orthogonal is supported)."},
        {"layers without ids", map(kTileSet + unnamedLayer), false, "Layer missing mandatory attributes (id/name)."},
        {"strict missing tile set", map(nativeProperties() + kTileSet + kMissingTileSet + kTiles), false,
         "Could not load external TSX file 'gone.tsx'."},
        {"strict left-up", map(nativeProperties() + kTileSet + kTiles, " renderorder=\"left-up\""), false,
         "Unsupported render order found (only right-down is supported)."},
        {"strict unknown tile", map(nativeProperties() + kTiles), false,
         "Tile '1' in layer 'ground' not found in loaded TileSets."},
        {"strict missing picture", map(nativeProperties() + kTileSet + kTiles + missingPicture), false,
         "Could not load image '" + levelData("nowhere/sky.png") + "' for layer 'sky': the file does not exist."},
        {"strict particle preset in other letters",
         map(nativeProperties() + kTileSet + kTiles +
             objectLayer("<object id=\"1\" name=\"torch\" type=\"ZovParticle\"><properties><property "
                         "name=\"zovscn_particle_preset\" value=\"fire\"/></properties></object>",
                         2)),
         false, "Particle preset 'fire' of object 'torch' is not a built-in preset: preset names match exactly, as 'FIRE'."},
        // A lenient load goes on without what it could not read, and says what that was.
        {"lenient missing tile set", map(kTileSet + kMissingTileSet + kTiles), true,
         "Could not load external TSX file 'gone.tsx'."},
        {"tile set not UTF-8", map(kTileSet + refusedTileSet("latin.tsx") + kTiles), true,
         "External TSX file 'latin.tsx' could not be read as an XML document: " + notUtf8 + "."},
        {"tile set cut short", map(kTileSet + refusedTileSet("cut.tsx") + kTiles), true,
         "External TSX file 'cut.tsx' could not be read as an XML document: line 1: a tag is not "
         "closed or not well written (XML_ERROR_PARSING_ELEMENT, XMLElement name=tileset)."},
        {"damaged sheet", map(kTileSet + refusedTileSet("sheet.tsx") + kTiles), true,
         "Could not load image file '" + refused + "/damaged.png': the PNG picture is damaged: its header cannot be "
         "read or declares more than the data holds."},
        {"damaged spaced sheet", map(kTileSet + refusedTileSet("spaced.tsx") + kTiles), true,
         "Could not load image file '" + refused + "/damaged.png': the PNG picture is damaged: its header cannot be "
         "read or declares more than the data holds."},
        {"missing sheet", map(kTileSet + refusedTileSet("blind.tsx") + kTiles), true,
         "Could not load image file '" + refused + "/gone.png': the file does not exist."},
        {"missing spaced sheet", map(kTileSet + refusedTileSet("blind_spaced.tsx") + kTiles), true,
         "Could not load image file '" + refused + "/gone.png': the file does not exist."},
        {"missing collection tile", map(kTileSet + refusedTileSet("blind_tiles.tsx") + kTiles), true,
         "Could not load image file '" + refused + "/gone.png': the file does not exist."},
        {"strict damaged picture",
         map(nativeProperties() + kTileSet + kTiles + "<imagelayer id=\"2\" name=\"sky\"><image source=\"" + refused +
             "/damaged.png\"/></imagelayer>"),
         false,
         "Could not load image '" + refused + "/damaged.png' for layer 'sky': the PNG picture is damaged: its header "
         "cannot be read or declares more than the data holds."},
        {"strict template not UTF-8",
         map(nativeProperties() + kTileSet + kTiles +
             objectLayer("<object id=\"1\" template=\"" + refused + "/latin.tx\" x=\"1\" y=\"1\"/>", 2)),
         false, "Template '" + refused + "/latin.tx' could not be read as an XML document: " + notUtf8 + "."},
        {"everything there", map(kTileSet + kTiles), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int result = loadText(c.text, levelData("case.tmx"));
        EXPECT_EQ(result > 0, c.loads) << logText();
        if (result > 0) scenes().close(result);
        // The reason is read after the scene is closed, so closing must not erase it. The last
        // case expects an empty text after a row of failures, which means that each load has to
        // start with a clean reason.
        EXPECT_EQ(std::string(scenes().getLoadError().c_str()), c.reason);
    }
    // A level that is no XML document at all, by each load: the reader's reason, with its line.
    const auto notXml = [](const std::string& path, const std::string& why) {
        return "'" + path + "' could not be read as an XML document: " + why + ".";
    };
    const std::string absent = levelData("absent.tmx");
    EXPECT_LT(scenes().loadFromFile(absent.c_str(), nullptr), 0);
    // An absent file is reported in the XML library's own words, with line number 0, since no line
    // was ever read.
    EXPECT_EQ(std::string(scenes().getLoadError().c_str()),
              notXml(absent, "Error=XML_ERROR_FILE_NOT_FOUND ErrorID=3 (0x3) Line number=0: filename=" + absent));
    const struct {
        const char* what;
        std::string text;
        std::string why;
    } unreadable[] = {
        {"cut short", "<map",
         "line 1: a tag is not closed or not well written (XML_ERROR_PARSING_ELEMENT, XMLElement name=map)"},
        {"Latin-1 on line 2", "<?xml version=\"1.0\"?>\n<map name=\"Caf\xE9\"/>\n",
         "line 2: the document is not UTF-8 and declares no encoding: save it as UTF-8 or declare its encoding (the "
         "byte 0xE9, which is not UTF-8)"},
        {"Latin-1 on line 3 of lines ended by CR", "<?xml version=\"1.0\"?>\r<map>\r<!-- Caf\xE9 -->\r</map>\r",
         "line 3: the document is not UTF-8 and declares no encoding: save it as UTF-8 or declare its encoding (the "
         "byte 0xE9, which is not UTF-8)"},
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(loadText(c.text, levelData("broken.tmx")), 0);
        EXPECT_EQ(std::string(scenes().getLoadError().c_str()), notXml(levelData("broken.tmx"), c.why));
    }
    // A level's scene takes its file's name: a saved level loaded again while the scene it was
    // saved from is open is refused, and the reason says what to do.
    const int running = loadText(map(kTileSet + kTiles), levelData("case.tmx"));
    ASSERT_GT(running, 0);
    // The copy goes into another directory but keeps the file name "case.tmx". Its scene would
    // therefore be called "case" as well, like the one still open.
    const std::string saved = freshDir("saved") + "/case.tmx";
    ASSERT_EQ(scenes().get(running)->save(saved.c_str(), "", "", false), 0) << logText();
    EXPECT_EQ(scenes().loadFromFile(saved.c_str(), nullptr), EC_REFUSED);
    EXPECT_EQ(std::string(scenes().getLoadError().c_str()),
              "A scene named 'case' is open already. A level's scene takes the name of its file up to the first "
              "dot: close that scene (SceneMgr::close) or rename it (SceneMgr::setName) before this level loads.");
    // Closing the first scene frees the name. The same file then loads, which shows that the name
    // alone stood in the way.
    ASSERT_EQ(scenes().close(running), 0);
    const int reloaded = scenes().loadFromFile(saved.c_str(), nullptr);
    EXPECT_GT(reloaded, 0) << scenes().getLoadError().c_str();
    scenes().close(reloaded);
    // A map naming an encrypted archive loads while the game holds that archive open with its
    // key; otherwise the reason says whether the game gave no key or one that does not open it.
    const std::string keyed = refused + "/secret.kdc";
    ArchiveMgr& archives = Main::instance().archiveMgr();
    // The archive is built in steps: create it, store the tile set in it, set the key, encrypt,
    // and close.
    const int secret = archives.create(keyed.c_str(), 0);
    ASSERT_GT(secret, 0);
    const std::string secretSet = "<tileset name=\"s\" tilewidth=\"8\" tileheight=\"8\"><image source=\"" +
                                  sceneData("tile_sheet.png") + "\"/></tileset>";
    XMLMgr& xml = Main::instance().xmlMgr();
    // The tile set exists only as text, so it is first loaded as a document, which can then be
    // saved into the archive under the name the map will use.
    const int secretDocument = xml.loadFromBuffer(secretSet.data(), int(secretSet.size()), "secret set");
    ASSERT_EQ(xml.get(secretDocument)->save(secret, "tiles.tsx"), 0);
    xml.close(secretDocument);
    // The key is given as bytes with a length and must be in place before the archive is
    // encrypted.
    ASSERT_EQ(archives.get(secret)->setKey(reinterpret_cast<const uint8_t*>("pw"), 2), 0);
    ASSERT_EQ(archives.get(secret)->encrypt(), 0);
    // The archive has to be closed here. Left open under its key, it would serve the map in the
    // first case below, where the game is meant to have given none.
    ASSERT_EQ(archives.close(secret), 0);
    const std::string needsKey = map("<tileset firstgid=\"1\" source=\"kdc://secret.kdc/tiles.tsx\"/>" + kTiles);
    // The beginning shared by both refusals. The rows below add whether no key was given or the
    // key given was wrong.
    const std::string names = "The archive '" + keyed + "' that 'kdc://secret.kdc/tiles.tsx' names is encrypted and ";
    // The rows run in order. The last repeats the first after the right key has been used, so that
    // a key remembered from an archive since closed would show up as a load that wrongly succeeds.
    const struct {
        const char* what;
        const char* key;  // null: the game opens nothing
        int opened;       // what the game's open of the archive answers
        std::string why;  // empty: the map loads
    } keys[] = {
        {"no key", nullptr, 0,
         names + "the game gave no key for it: open it with its key (ArchiveMgr::load) and keep it open while the "
                 "level loads."},
        {"a wrong key", "px", EC_WRONG_KEY,
         names + "the key the game gave does not open it: open it with its right key (ArchiveMgr::load) and keep it "
                 "open while the level loads."},
        {"the right key", "pw", 1, ""},
        {"no key after the right one", nullptr, 0,
         names + "the game gave no key for it: open it with its key (ArchiveMgr::load) and keep it open while the "
                 "level loads."},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        // Without a key the game opens nothing and the holder is 0. Both keys are two characters
        // long, which is the length passed.
        const int holder =
            k.key ? archives.load(keyed.c_str(), AOM_READONLY, reinterpret_cast<const uint8_t*>(k.key), 2) : 0;
        // A positive value in the table stands for any archive ID; zero and error codes must match
        // exactly.
        if (k.opened > 0) {
            ASSERT_GT(holder, 0);
        } else {
            ASSERT_EQ(holder, k.opened);
        }
        // The map is given a path beside the archive, because the archive in a kdc URI is looked
        // for in the directory of the referring file.
        const int level = loadText(needsKey, refused + "/keyed.tmx");
        if (k.why.empty()) {
            EXPECT_GT(level, 0) << scenes().getLoadError().c_str();
        } else {
            EXPECT_EQ(std::string(scenes().getLoadError().c_str()), k.why);
        }
        if (level > 0) scenes().close(level);
        // The archive is closed only after the load, which needs it open throughout. Closing it
        // here also makes sure that the next row starts without it.
        if (holder > 0) archives.close(holder);
    }
    // An archive that never opened is the reason, not the document it was to hold.
    const std::string noArchive = levelData("absent.kdc");
    // The document's name is given too, but the archive itself cannot be opened, so the code and
    // the reason must speak of the archive and leave "level.tmx" out.
    EXPECT_EQ(scenes().load(noArchive.c_str(), "level.tmx", nullptr), -767);
    EXPECT_EQ(std::string(scenes().getLoadError().c_str()),
              "The archive '" + noArchive + "' could not be opened: EC_FILE_OPEN (code -767).");
}
