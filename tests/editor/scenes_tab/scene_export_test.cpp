// Exporting maps, tile sets and templates from the Scenes tab as Tiled files beside the
// archive: an integrated tile set of Debian's Tiled examples comes out pixel for pixel with
// sources that name the files beside it, a map brings its tile sets and templates, and names
// an archive from elsewhere chose never write outside the archive's folder.
#include <Kestrova/Image.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneObject.h>
#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "scene_files_fixture.h"
#include "tabs/export_file_name.h"
#include "tiled_examples.h"

namespace {

using namespace Kestrova;

constexpr int FULL = 4;
constexpr int SINGLE = 8;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of the first `attribute="..."` after `after` in `text`.
std::string attributeAfter(const std::string& text, const std::string& after, const std::string& attribute) {
    const size_t at = text.find(after);
    if (at == std::string::npos) return "<no " + after + ">";
    const size_t start = text.find(attribute + "=\"", at);
    if (start == std::string::npos) return "<no " + attribute + ">";
    const size_t value = start + attribute.size() + 2;
    return text.substr(value, text.find('"', value) - value);
}

// The `source` of every `image` element of the text, in order.
std::vector<std::string> sourcesOf(const std::string& text) {
    std::vector<std::string> sources;
    for (size_t at = text.find("<image"); at != std::string::npos; at = text.find("<image", at + 1))
        sources.push_back(attributeAfter(text.substr(at), "<image", "source"));
    return sources;
}

// The picture's pixels as RGBA bytes, row after row; empty when it cannot be read.
std::vector<uint8_t> rgbaPixels(const std::string& path, int& width, int& height) {
    Main& kit = Main::instance();
    const int id = kit.imageMgr().loadFromFile(path.c_str(), "");
    Image* image = id > 0 ? kit.imageMgr().get(id) : nullptr;
    SDL_Surface* rgba = image && image->getSurface() ? SDL_ConvertSurface(image->getSurface(), SDL_PIXELFORMAT_RGBA32)
                                                     : nullptr;
    std::vector<uint8_t> bytes;
    if (rgba) {
        width = rgba->w;
        height = rgba->h;
        for (int y = 0; y < rgba->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
            bytes.insert(bytes.end(), row, row + size_t(rgba->w) * 4);
        }
        SDL_DestroySurface(rgba);
    }
    if (id > 0) kit.imageMgr().close(id);
    return bytes;
}

class SceneExport : public SceneFilesTest {
protected:
    int exportSelected(const std::string& name, const std::vector<Answer>& answers, std::vector<std::string>& said) {
        status->listsChanged = true;
        app->updateFrame();
        openBlock(name);
        return answering(answers, said, [&] { return tab()->exportItem(status->filePath); });
    }
    std::string inner(const std::string& file) const { return archiveFolder + "/" + file; }
};

TEST_F(SceneExport, TheIntegratedDesertTileSetComesOutPixelEqualWithBareSources) {
    const std::string examples = tiledExamplesFolder();
    if (!std::filesystem::is_regular_file(examples + "/desert.tsx")) GTEST_SKIP() << kNoTiledExamples;
    const std::string sheet = std::string(examples) + "/tmw_desert_spacing.png";
    // As a full integration leaves it: the picture a block of its own, the tile set pointing
    // at it by a kdc:// address of the archive.
    storePicture(sheet, "tmw_desert_spacing.png");
    std::string tileSet = fileText(std::string(examples) + "/desert.tsx");
    const std::string original = "source=\"tmw_desert_spacing.png\"";
    ASSERT_NE(tileSet.find(original), std::string::npos);
    tileSet.replace(tileSet.find(original), original.size(), "source=\"" + kdc("tmw_desert_spacing.png") + "\"");
    storeBlock("desert.tsx", "ZOV_XML", tileSet);
    openTab();

    std::vector<std::string> said;
    ASSERT_EQ(exportSelected("desert.tsx", {row(FULL), key(SDLK_O)}, said), 0) << logText();
    EXPECT_EQ(said[0], "Export Tiled TileSet|");
    const std::string written = fileText(inner("desert.tsx"));
    EXPECT_EQ(attributeAfter(written, "<image", "source"), "tmw_desert_spacing.png");
    EXPECT_NE(written.find("<wangtile tileid=\"47\" wangid=\"0,1,0,1,0,1,0,1\"/>"), std::string::npos)
        << "the rest of the tile set is kept";
    EXPECT_EQ(loadBlock("desert.tsx"), tileSet) << "the archive keeps its own reference";

    int width = 0, height = 0, exportedWidth = 0, exportedHeight = 0;
    const std::vector<uint8_t> expected = rgbaPixels(sheet, width, height);
    const std::vector<uint8_t> exported = rgbaPixels(inner("tmw_desert_spacing.png"), exportedWidth, exportedHeight);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(exportedWidth, width);
    EXPECT_EQ(exportedHeight, height);
    EXPECT_TRUE(exported == expected) << "the exported sheet differs from the original";

    // TSX Only writes the tab's text as it is, after asking about the file with its whole path.
    ASSERT_EQ(exportSelected("desert.tsx", {row(SINGLE), key(SDLK_Y), key(SDLK_O)}, said), 0);
    EXPECT_EQ(said[1], "Export file|The file \"" + inner("desert.tsx") + "\" already exists.\nDo you want to overwrite it?");
    EXPECT_EQ(attributeAfter(fileText(inner("desert.tsx")), "<image", "source"), kdc("tmw_desert_spacing.png"));
}

TEST_F(SceneExport, AMapBringsItsTileSetsAndTemplatesAndTemplatesLandAtTheirExactPaths) {
    storeSheet("tile_sheet.png");
    storeBlock("tiles.tsx", "ZOV_XML", tileSetText("tiles", {"tile_sheet.png"}));
    storeBlock("objs/tree.tx", "ZOV_XML",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <object name=\"tree\" width=\"8\" "
               "height=\"8\"/>\n</template>\n");
    storeBlock("level.v2.tmx", "ZOV_XML", mapText(4, 4, "  <object id=\"1\" template=\"objs/tree.tx\" x=\"4\" y=\"4\"/>\n"));
    openTab();

    std::vector<std::string> said;
    ASSERT_EQ(exportSelected("level.v2.tmx", {row(FULL), key(SDLK_O)}, said), 0) << logText();
    // The scene writer names the map after its name up to the first dot.
    const std::string map = fileText(inner("level.tmx"));
    const std::string tileSetFile = attributeAfter(map, "<tileset", "source");
    EXPECT_EQ(tileSetFile.find_first_of("/\\:"), std::string::npos) << tileSetFile;
    const std::string tileSet = fileText(inner(tileSetFile));
    const std::string picture = attributeAfter(tileSet, "<image", "source");
    EXPECT_EQ(picture.find_first_of("/\\:"), std::string::npos) << picture;
    EXPECT_TRUE(std::filesystem::is_regular_file(inner(picture))) << picture;
    EXPECT_EQ(attributeAfter(map, "<object", "template"), "objs/tree.tx");
    EXPECT_NE(fileText(inner("objs/tree.tx")).find("<template>"), std::string::npos);
    app->onAction(CtrlBase::ID_NEW, 0);  // the preview's scene has the name the file would load under
    const int reloaded = kit().sceneMgr().loadFromFile(inner("level.tmx").c_str(), nullptr);
    EXPECT_GT(reloaded, 0) << "the exported map loads again\n" << logText();
    if (reloaded > 0) kit().sceneMgr().close(reloaded);

    // A template alone is written to exactly its name, with nothing left under another one.
    std::filesystem::remove_all(inner("objs"));
    ASSERT_EQ(exportSelected("objs/tree.tx", {key(SDLK_O)}, said), 0);
    EXPECT_NE(fileText(inner("objs/tree.tx")).find("<object name=\"tree\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(inner("objs/tree.tx.xml")));

    // TMX Only writes what the editor shows, unsaved edits included.
    openBlock("level.v2.tmx");
    editLine("name=\"things\"", "name=\"renamed\"");
    ASSERT_EQ(answering({row(SINGLE), key(SDLK_O)}, said, [&] { return tab()->exportItem(status->filePath); }), 0);
    EXPECT_NE(fileText(inner("level.v2.tmx")).find("name=\"renamed\""), std::string::npos);
}

// A particle effect stored in an archive reaches no map file: Export Full writes the map
// without the objects that draw one, the kit loads the written map, and the last box says where
// each effect stays: this archive, or the other KDC by the name the map gives it. An effect of
// the kit's presets goes along.
TEST_F(SceneExport, EffectsOfArchivesStayThereSaidWhereAndTheWrittenMapLoads) {
    storeSheet("tile_sheet.png");
    storeBlock("tiles.tsx", "ZOV_XML", tileSetText("tiles", {"tile_sheet.png"}));
    const int otherId = kit().archiveMgr().create(inner("other.kdc").c_str());
    ASSERT_GT(otherId, 0);
    for (const auto& [archiveId, effect] : {std::pair{status->archiveId, "sparks"}, std::pair{otherId, "ember"}}) {
        const int emitter = kit().particleMgr().create(effect);
        ASSERT_GT(emitter, 0);
        ASSERT_TRUE(kit().particleMgr().get(emitter)->applyPreset(PEP_SMOKE));
        ASSERT_EQ(kit().particleMgr().get(emitter)->save(archiveId, effect), 0);
        kit().particleMgr().close(emitter);
    }
    kit().archiveMgr().close(otherId);
    const std::string native = "<properties><property name=\"zovscn_version\" type=\"int\" value=\"10\"/></properties>\n";
    std::string map = mapText(4, 4,
                              "  <object id=\"1\" name=\"fire\" type=\"ZovParticle\" x=\"8\" y=\"8\">\n"
                              "   <properties><property name=\"zovscn_particle\" value=\"sparks\"/></properties>\n"
                              "  </object>\n"
                              "  <object id=\"2\" name=\"torch\" type=\"ZovParticle\" x=\"16\" y=\"8\">\n"
                              "   <properties><property name=\"zovscn_particle_preset\" value=\"FIRE\"/></properties>\n"
                              "  </object>\n"
                              "  <object id=\"3\" name=\"glow\" type=\"ZovParticle\" x=\"24\" y=\"8\">\n"
                              "   <properties><property name=\"zovscn_particle\" value=\"kdc://other.kdc/ember\"/></properties>\n"
                              "  </object>\n");
    map.insert(map.find('>', map.find("<map")) + 2, native);  // a map of the kit's own, loaded strictly
    storeBlock("fx.tmx", "ZOV_XML", map);
    openTab();
    std::vector<std::string> said;
    ASSERT_EQ(exportSelected("fx.tmx", {row(FULL), key(SDLK_O)}, said), 0) << logText();
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("Left out, as a map file cannot load an effect kept in a KDC"), std::string::npos)
        << said.back();
    EXPECT_NE(said.back().find("the particle effect \"sparks\" of the object \"fire\", kept in this KDC"),
              std::string::npos)
        << said.back();
    EXPECT_NE(said.back().find("the particle effect \"ember\" of the object \"glow\", kept in the KDC \"other.kdc\""),
              std::string::npos)
        << said.back();
    const std::string written = fileText(inner("fx.tmx"));
    EXPECT_EQ(written.find("sparks"), std::string::npos) << written;
    EXPECT_EQ(written.find("ember"), std::string::npos) << written;
    EXPECT_NE(tab()->getSceneText().find("sparks"), Kestrova::string::npos) << "the tab's map keeps its effect";
    app->onAction(CtrlBase::ID_NEW, 0);  // the preview's scene has the name the file would load under
    const int reloaded = kit().sceneMgr().loadFromFile(inner("fx.tmx").c_str(), nullptr);
    ASSERT_GT(reloaded, 0) << "the exported map loads\n" << logText();
    Scene* loaded = kit().sceneMgr().get(reloaded);
    EXPECT_EQ(loaded->accessLayerObject(2)->findFirstByName("fire"), nullptr);
    EXPECT_EQ(loaded->accessLayerObject(2)->findFirstByName("glow"), nullptr);
    SceneObject* torch = loaded->accessLayerObject(2)->findFirstByName("torch");
    ASSERT_NE(torch, nullptr);
    EXPECT_NE(torch->getParticleEmitter(), nullptr);
    kit().sceneMgr().close(reloaded);
    EXPECT_NE(loadBlock("fx.tmx").find("sparks"), std::string::npos) << "the stored map keeps its effect";
}

// A template document beside the export that would give the map's objects what they lack is
// left as it is, and the map's own template is written under a free name: the last box names
// every file the export wrote, that one included.
TEST_F(SceneExport, TheLastBoxNamesEveryFileWrittenATemplateUnderAFreeNameIncluded) {
    storeSheet("tile_sheet.png");
    storeBlock("tiles.tsx", "ZOV_XML", tileSetText("tiles", {"tile_sheet.png"}));
    storeBlock("crate.tx", "ZOV_XML",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <object name=\"crate\" width=\"8\" "
               "height=\"8\"/>\n</template>\n");
    storeBlock("level.tmx", "ZOV_XML", mapText(4, 4, "  <object id=\"1\" template=\"crate.tx\" x=\"4\" y=\"4\"/>\n"));
    const std::string theirs =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <object name=\"crate\" type=\"Heavy\" width=\"8\" "
        "height=\"8\">\n  <properties><property name=\"weight\" type=\"int\" value=\"9\"/></properties>\n </object>\n"
        "</template>\n";
    std::ofstream(inner("crate.tx"), std::ios::binary) << theirs;
    openTab();
    const std::vector<std::string> before = filesInTree();

    std::vector<std::string> said;
    ASSERT_EQ(exportSelected("level.tmx", {row(FULL), key(SDLK_O)}, said), 0) << logText();
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(fileText(inner("crate.tx")), theirs) << "a template there is left as it is";
    EXPECT_EQ(attributeAfter(fileText(inner("level.tmx")), "<object", "template"), "crate_2.tx");
    std::vector<std::string> written;
    for (const std::string& file : filesInTree())
        if (std::find(before.begin(), before.end(), file) == before.end()) written.push_back(file);
    ASSERT_FALSE(written.empty());
    for (const std::string& file : written) {
        const std::string named = std::filesystem::relative(folder + "/" + file, archiveFolder).string();
        EXPECT_NE(said[1].find(named), std::string::npos) << named << " is not named in\n" << said[1];
    }
    EXPECT_NE(said[1].find("\ncrate_2.tx"), std::string::npos) << said[1];
    EXPECT_EQ(said[1].find("\ncrate.tx"), std::string::npos) << "the template left as it was is named\n" << said[1];
}

// Two maps whose tile sets the archive keeps apart under one title ("tiles") export into one
// folder side by side: each exported map draws its own picture, a file that holds what it would
// be written with is not asked about, and one that would change is asked about by its path.
TEST_F(SceneExport, MapsExportedIntoOneFolderKeepTheTileSetsTheirArchiveKeepsApart) {
    const std::string sheetFile = std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png";
    const std::string otherFile = std::string(KESTROVA_TEST_DATA) + "/scene/background.png";
    storePicture(sheetFile, "tile_sheet.png");
    storePicture(otherFile, "tile_sheet_1.png");
    storeBlock("tiles.tsx", "ZOV_XML", tileSetText("tiles", {"tile_sheet.png"}));
    storeBlock("tiles_1.tsx", "ZOV_XML", tileSetText("tiles", {"tile_sheet_1.png"}));
    std::string second = mapText(4, 4, "");
    second.replace(second.find("tiles.tsx"), 9, "tiles_1.tsx");
    storeBlock("first.tmx", "ZOV_XML", mapText(4, 4, ""));
    storeBlock("second.tmx", "ZOV_XML", second);
    openTab();

    std::vector<std::string> said;
    ASSERT_EQ(exportSelected("second.tmx", {row(FULL), key(SDLK_O)}, said), 0) << logText();
    ASSERT_EQ(exportSelected("first.tmx", {row(FULL), key(SDLK_O)}, said), 0) << logText();
    // Each exported map, followed to its picture, shows the picture its archive gave it.
    app->onAction(CtrlBase::ID_NEW, 0);  // the preview's scene has the name the file would load under
    for (const auto& [map, source] : {std::pair{"first.tmx", sheetFile}, std::pair{"second.tmx", otherFile}}) {
        const std::string tileSet = attributeAfter(fileText(inner(map)), "<tileset", "source");
        const std::string picture = attributeAfter(fileText(inner(tileSet)), "<image", "source");
        int width = 0, height = 0, exportedWidth = 0, exportedHeight = 0;
        const std::vector<uint8_t> expected = rgbaPixels(source, width, height);
        EXPECT_TRUE(rgbaPixels(inner(picture), exportedWidth, exportedHeight) == expected)
            << map << " draws " << picture << ", not the picture its archive keeps for it";
        const int reloaded = kit().sceneMgr().loadFromFile(inner(map).c_str(), nullptr);
        EXPECT_GT(reloaded, 0) << map << " does not load again\n" << logText();
        if (reloaded > 0) kit().sceneMgr().close(reloaded);
    }

    // Exported again as it is, only the map itself is asked about.
    ASSERT_EQ(exportSelected("second.tmx", {row(FULL), key(SDLK_Y), key(SDLK_O)}, said), 0) << logText();
    // With its picture changed in the archive, the picture file is asked about by its path;
    // No leaves every file as it was.
    storePicture(otherFile, "tile_sheet.png");
    const std::vector<std::string> files = filesInTree();
    std::vector<std::string> before;
    for (const std::string& file : files) before.push_back(fileText(folder + "/" + file));
    EXPECT_EQ(exportSelected("first.tmx", {row(FULL), key(SDLK_Y), key(SDLK_N)}, said), -1);
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[2], "Export file|The file \"" + inner("tiles.png") + "\" already exists.\nDo you want to overwrite it?");
    EXPECT_EQ(filesInTree(), files);
    for (size_t i = 0; i < files.size() && i < before.size(); ++i) {
        if (files[i].find(".kdc") != std::string::npos) continue;
        EXPECT_EQ(fileText(folder + "/" + files[i]), before[i]) << files[i];
    }
}

// A tile set export writes each picture it names once, and two pictures that would take one
// file name keep files of their own: neither export asks about a file it wrote itself.
TEST_F(SceneExport, ATileSetExportWritesEachPictureOnceAndEveryPictureToAFileOfItsOwn) {
    const std::string sheetFile = std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png";
    const std::string otherFile = std::string(KESTROVA_TEST_DATA) + "/scene/background.png";
    storePicture(sheetFile, "a/x.png");
    storePicture(otherFile, "b/x.png");
    storeBlock("twice.tsx", "ZOV_XML", tileSetText("twice", {"a/x.png", "a/x.png"}));
    storeBlock("apart.tsx", "ZOV_XML", tileSetText("apart", {"a/x.png", "b/x.png"}));
    openTab();
    std::vector<std::string> said;
    ASSERT_EQ(exportSelected("twice.tsx", {row(FULL), key(SDLK_O)}, said), 0) << logText();
    EXPECT_EQ(sourcesOf(fileText(inner("twice.tsx"))), (std::vector<std::string>{"x.png", "x.png"}));
    std::filesystem::remove(inner("x.png"));
    ASSERT_EQ(exportSelected("apart.tsx", {row(FULL), key(SDLK_O)}, said), 0) << logText();
    const std::vector<std::string> sources = sourcesOf(fileText(inner("apart.tsx")));
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_NE(sources[0], sources[1]);
    int width = 0, height = 0;
    for (const auto& [source, picture] : {std::pair{sources[0], sheetFile}, std::pair{sources[1], otherFile}})
        EXPECT_TRUE(rgbaPixels(inner(source), width, height) == rgbaPixels(picture, width, height)) << source;
}

// Names that hold dots and spaces, as layers added to a map store them ("vault.tmx_crypt Map"),
// come out whole with only the extension put in place, the exported files name one another by
// them, and the last box lists every file written and waits to be read.
TEST_F(SceneExport, DottedStoredNamesComeOutWholeAndTheLastBoxListsEveryFileWritten) {
    const std::string sheetFile = std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png";
    const std::string otherFile = std::string(KESTROVA_TEST_DATA) + "/scene/background.png";
    storePicture(sheetFile, "vault.tmx_crypt Map");
    storePicture(otherFile, "vault.tmx_tilespic");
    storeBlock("vault.tmx_crypt Map.tsx", "ZOV_XML", tileSetText("crypt", {kdc("vault.tmx_crypt Map")}));
    storeBlock("vault.tmx_tilespic.tsx", "ZOV_XML", tileSetText("tilespic", {kdc("vault.tmx_tilespic")}));
    std::string map = mapText(4, 4, "");
    map.replace(map.find("tiles.tsx"), 9, "vault.tmx_crypt Map.tsx");
    const std::string second = "<tileset firstgid=\"5\" source=\"" + kdc("vault.tmx_tilespic.tsx") + "\"/>\n ";
    map.insert(map.find("<layer"), second);
    storeBlock("vault.tmx", "ZOV_XML", map);
    openTab();

    std::vector<std::string> said;
    ASSERT_EQ(exportSelected("vault.tmx", {row(FULL), key(SDLK_O)}, said), 0) << logText();
    const std::vector<std::string> expected{"outer/inner/game.kdc",
                                            "outer/inner/vault.tmx",
                                            "outer/inner/vault.tmx_crypt Map.png",
                                            "outer/inner/vault.tmx_crypt Map.tsx",
                                            "outer/inner/vault.tmx_tilespic.png",
                                            "outer/inner/vault.tmx_tilespic.tsx"};
    EXPECT_EQ(filesInTree(), expected);
    const std::string written = fileText(inner("vault.tmx"));
    EXPECT_EQ(attributeAfter(written, "<tileset", "source"), "vault.tmx_crypt Map.tsx");
    EXPECT_EQ(attributeAfter(written, "firstgid=\"5\"", "source"), "vault.tmx_tilespic.tsx");
    int width = 0, height = 0;
    for (const auto& [tileSet, picture] : {std::pair{"vault.tmx_crypt Map", sheetFile}, std::pair{"vault.tmx_tilespic", otherFile}}) {
        const std::string source = attributeAfter(fileText(inner(std::string(tileSet) + ".tsx")), "<image", "source");
        EXPECT_EQ(source, std::string(tileSet) + ".png");
        EXPECT_TRUE(rgbaPixels(inner(source), width, height) == rgbaPixels(picture, width, height)) << source;
    }
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "TileMap: export|TileMap saved to \"" + inner("vault.tmx") +
                           "\".\nWritten with it:\nvault.tmx_crypt Map.png\nvault.tmx_crypt Map.tsx\n"
                           "vault.tmx_tilespic.png\nvault.tmx_tilespic.tsx");

    // A tile set exported alone names its picture the same way.
    for (const char* file : {"vault.tmx_crypt Map.png", "vault.tmx_crypt Map.tsx"}) std::filesystem::remove(inner(file));
    ASSERT_EQ(exportSelected("vault.tmx_crypt Map.tsx", {row(FULL), key(SDLK_O)}, said), 0) << logText();
    EXPECT_EQ(sourcesOf(fileText(inner("vault.tmx_crypt Map.tsx"))), std::vector<std::string>{"vault.tmx_crypt Map.png"});
    EXPECT_TRUE(rgbaPixels(inner("vault.tmx_crypt Map.png"), width, height) == rgbaPixels(sheetFile, width, height));
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1], "TileMap: export|TileMap saved to \"" + inner("vault.tmx_crypt Map.tsx") +
                           "\".\nWritten with it:\nvault.tmx_crypt Map.png");
}

// The file written, the question about replacing it and the name the user reads are one.
TEST_F(SceneExport, TmxOnlyWritesTheFileItNamesWhateverItsLetterCase) {
    for (const char* name : {"Level.TMX", "./x.tmx"}) storeBlock(name, "ZOV_XML", mapText(2, 2, ""));
    openTab();
    for (const auto& [name, file] : {std::pair{"Level.TMX", "Level.TMX"}, std::pair{"./x.tmx", "x.tmx"}}) {
        std::vector<std::string> said;
        ASSERT_EQ(exportSelected(name, {row(SINGLE), key(SDLK_O)}, said), 0) << name;
        std::vector<std::string> expected{"outer/inner/" + std::string(file), "outer/inner/game.kdc"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(filesInTree(), expected);
        ASSERT_EQ(exportSelected(name, {row(SINGLE), key(SDLK_Y), key(SDLK_O)}, said), 0) << name;
        EXPECT_EQ(said[1],
                  "Export file|The file \"" + inner(file) + "\" already exists.\nDo you want to overwrite it?");
        EXPECT_NE(fileText(inner(file)).find("<map "), std::string::npos) << name;
        std::filesystem::remove(inner(file));
    }
}

TEST_F(SceneExport, NamesFromTheArchiveStayBelowItsFolder) {
    const struct {
        const char* name;
        const char* confined;  // null: refused
    } names[] = {
        {"level.tmx", "level.tmx"}, {"maps/level.tmx", "maps/level.tmx"}, {"maps\\level.tmx", "maps/level.tmx"},
        {"../../x.tmx", nullptr},   {"/abs.tsx", nullptr},               {"\\abs.tsx", nullptr},
        {"a/../../b", nullptr},     {"a/./b.tx", "a/b.tx"},              {"a//b.tx", nullptr},
        {"maps/", nullptr},         {"C:x.tmx", nullptr},                {"C:/x.tmx", nullptr},
        {"", nullptr},              {"..", nullptr},                     {"./x.tmx", "x.tmx"},
        {".", nullptr},             {"./", nullptr},                     {"./.", nullptr},
    };
    for (const auto& n : names) {
        string out = "untouched";
        EXPECT_EQ(confinedExportName(n.name, out), n.confined != nullptr) << n.name;
        EXPECT_EQ(std::string(out.c_str()), n.confined ? n.confined : "untouched") << n.name;
    }
    string out;
    EXPECT_FALSE(confinedExportName(string("a\0b.tmx", 7), out)) << "a NUL";

    // Through the tab, in a tree whose archive sits one folder down.
    storeSheet("../../../sheet.png");
    storeSheet("/abs.png");
    for (const char* name : {"../../x.tmx", "/abs.tsx", "a/../../b.tx", "..\\..\\y.tx"})
        storeBlock(name, "ZOV_XML", tileSetText("hostile", {"x.png"}));
    storeBlock("evil.tsx", "ZOV_XML", tileSetText("evil", {kdc("../../../sheet.png"), kdc("/abs.png")}));
    storeBlock("../tiles.tsx", "ZOV_XML", tileSetText("tiles", {kdc("../../../sheet.png")}));
    storeBlock("../../t.tx", "ZOV_XML", "<template><object width=\"8\" height=\"8\"/></template>");
    std::string map = mapText(2, 2, "  <object id=\"1\" template=\"../../t.tx\" x=\"1\" y=\"1\"/>\n");
    map.replace(map.find("tiles.tsx"), 9, "../tiles.tsx");
    storeBlock("m.tmx", "ZOV_XML", map);
    openTab();

    std::vector<std::string> said;
    for (const char* name : {"../../x.tmx", "/abs.tsx", "a/../../b.tx", "..\\..\\y.tx"})
        EXPECT_EQ(exportSelected(name, {}, said), -1) << name;
    EXPECT_EQ(filesInTree(), std::vector<std::string>{"outer/inner/game.kdc"});

    ASSERT_EQ(exportSelected("evil.tsx", {row(FULL), key(SDLK_O)}, said), 0) << logText();
    EXPECT_EQ(filesInTree(), (std::vector<std::string>{"outer/inner/abs.png", "outer/inner/evil.tsx", "outer/inner/game.kdc", "outer/inner/sheet.png"}));
    // The template climbs out of the map's folder, so its document is not written, and the map
    // would not load without it: nothing is written, and a note says why.
    EXPECT_EQ(exportSelected("m.tmx", {row(FULL)}, said), -1);
    for (const std::string& file : filesInTree()) EXPECT_EQ(file.rfind("outer/inner/", 0), 0u) << file;
    EXPECT_FALSE(std::filesystem::exists(inner("m.tmx")));
    EXPECT_EQ(frontBoxText(), "TileMap export|Could not export the TileMap whole.\nCould not load template '../../t.tx' "
                              "for object ''. Object skipped.");
}

}  // namespace
