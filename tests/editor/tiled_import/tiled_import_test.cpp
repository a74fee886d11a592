// Tiled tile sets, templates and maps brought in from disk through the Scenes tab's commands:
// the real example files of Debian's Tiled package, and small hand-made ones for the refusals.
#include <Kestrova/Image.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/Tile.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>

#include <regex>
#include <set>

#include "tiled_import_fixture.h"

namespace {

using namespace Kestrova;

// Pulls the `source` value out of each `<image ...>` tag with a regex, in the order of the text,
// repeats and empty values kept. Callers rely on this: some compare the count with the file's,
// others the exact list. The values come back as written, so "art/../art/tiles.png" is not
// shortened. An `<imagelayer ...>` tag without a `source` attribute gives nothing, as the pattern
// cannot run past its '>'.
std::vector<std::string> sourcesOf(const std::string& text) {
    std::vector<std::string> sources;
    const std::regex image("<image[^>]*source=\"([^\"]*)\"");
    // The iterator refers to `text` and `image` without copying them, so both must outlive the
    // loop. That is why the regex is a named local and not a temporary in the call.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), image); it != std::sregex_iterator(); ++it)
        sources.push_back((*it)[1]);
    return sources;
}

// Swaps the first occurrence of `from` in a copy of the text; later ones stay. When `from` does
// not occur, the running test is marked as failed but goes on with the text unchanged, as
// EXPECT_NE does not leave the function.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // std::string::replace throws std::out_of_range for a position of npos, so a text without
    // `from` must skip it.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The document the tab shows, built from data and size, not from a C string, so that it compares
// byte for byte with fileText() and loadBlock().
std::string getText(CtrlScenes* tab) {
    const Kestrova::string text = tab->getSceneText();
    return std::string(text.data(), text.size());
}

// Ids of the widgets clicked in the import's mode box. They go into the second field of an Answer,
// with key 0 in the first: answeringAll() clicks when that second field is not 0 and presses the
// key otherwise.
constexpr int FULL_INTEGRATION = 4;
constexpr int TSX_ONLY = 8;

// Integrates an image collection and a spaced sheet, one after the other into the same archive.
// Each is checked twice: first by its blocks and the addresses written into the stored tile set,
// then by drawing a map with the files on disk and again with the stored tile set and comparing
// the two frames.
TEST_F(TiledImportTest, IntegratedTileSetsStoreEachPictureOnceAndTheirMapsDrawAsFromDisk) {
    if (examples().empty()) GTEST_SKIP() << kNoTiledExamples;
    struct Case {
        std::vector<std::string> copies;  // copied from the examples
        // Both paths are relative to `folder`. copyExamples() keeps only the last part of what it
        // copies, so "sticker-knight/map" arrives as "map" and its tile set is "map/objs.tsx".
        std::string tileSet, map;         // in the test's folder
    };
    const Case cases[] = {
        {{"sticker-knight/map"}, "map/objs.tsx", "map/sandbox.tmx"},                    // image collection
        {{"desert.tsx", "desert.tmx", "tmw_desert_spacing.png"}, "desert.tsx", "desert.tmx"},  // spaced sheet
    };
    // Opened once for both cases, so the second import meets the blocks the first one stored.
    // Counts of blocks are therefore taken as differences within a case.
    openTab();
    for (const Case& c : cases) {
        for (const std::string& copy : c.copies) copyExamples(copy);
        const std::string tileSetPath = folder + "/" + c.tileSet;
        // The block is named after the bare file name: "map/objs.tsx" is stored as "objs.tsx".
        const std::string tileSetName = std::filesystem::path(tileSetPath).filename().string();
        const std::vector<std::string> onDisk = sourcesOf(fileText(tileSetPath));
        // With no picture in the file, the count and address checks below would hold without
        // testing anything.
        ASSERT_FALSE(onDisk.empty()) << c.tileSet;
        // Has to be read before the import: the archive may already hold pictures, its own or
        // those of the case before.
        const std::vector<std::string> imagesBefore = activeBlocks("ZOV_IMAGE");

        dialogAnswer() = tileSetPath;
        std::vector<std::string> seen;
        // One answer, a click on the full mode. A successful integration of new names asks nothing
        // more, so no second answer is scripted.
        ASSERT_EQ(answeringAll({{0, FULL_INTEGRATION}}, seen, [&] { return tab()->importTileSet(); }), 0)
            << c.tileSet << "\n" << logText();

        // One image block per distinct picture, and every reference an address of them.
        const std::set<std::string> distinct(onDisk.begin(), onDisk.end());
        const std::vector<std::string> images = activeBlocks("ZOV_IMAGE");
        // Repeated sources count once here. If a file names three pictures in five tags, three
        // blocks must be added, while the stored tile set must still hold five sources.
        EXPECT_EQ(images.size(), imagesBefore.size() + distinct.size()) << c.tileSet;
        const std::vector<std::string> stored = sourcesOf(loadBlock(tileSetName));
        EXPECT_EQ(stored.size(), onDisk.size()) << c.tileSet;
        const std::string prefix = "kdc://" + archiveName + "/";
        for (const std::string& source : stored) {
            // rfind() with position 0 can match only at the very start, so this is a test for the
            // prefix. It is an ASSERT because the next line cuts prefix.size() characters off and
            // takes the rest for a block name.
            ASSERT_EQ(source.rfind(prefix, 0), 0u) << source;
            EXPECT_NE(std::find(images.begin(), images.end(), source.substr(prefix.size())), images.end()) << source;
        }
        // The tab shows the stored tile set.
        EXPECT_EQ(getText(tab()), loadBlock(tileSetName));
        Kestrova::string shownName, kind;
        widget<WidgetTextEdit>(CtrlBase::ID_NAME_FIELD)->getText(shownName);
        widget<WidgetLabel>(CtrlScenes::ID_TYPE)->getText(kind);
        EXPECT_EQ(std::string(shownName.c_str()), tileSetName);
        EXPECT_STREQ(kind.c_str(), "Tiled TileSet");

        // The map drawn with the stored tile set shows what it shows from disk. Its objects made
        // from templates go: the templates name the tile set on disk.
        const std::string mapPath = folder + "/" + c.map + ".plain.tmx";
        // The cleaned map is written beside the original, so its relative paths still lead to the
        // same files. The pattern removes only objects closed in their own tag with "/>": since it
        // cannot cross a '>', an object with child elements stays whole.
        writeFile(mapPath, std::regex_replace(fileText(folder + "/" + c.map), std::regex("<object [^>]*template=[^>]*/>"), ""));
        const std::string viaArchive = replaced(fileText(mapPath), "source=\"" + tileSetName + "\"",
                                                "source=\"kdc://" + archiveName + "/" + tileSetName + "\"");
        // Both scenes come from the same map text. They differ only in where the tile set is read
        // from, so a differing pixel points at the stored tile set or its pictures.
        const int fromDisk = kit().sceneMgr().loadFromFile(mapPath.c_str(), nullptr);
        const int fromArchive = kit().sceneMgr().loadFromBuffer(viaArchive.data(), int(viaArchive.size()),
                                                                "through_archive.tmx", status->filePath, nullptr);
        // The ids are checked before drawing because the scenes they name are dereferenced
        // straight away below.
        ASSERT_GT(fromDisk, 0) << logText();
        ASSERT_GT(fromArchive, 0) << logText();
        SDL_Surface* disk = drawScene(*kit().sceneMgr().get(fromDisk));
        SDL_Surface* archived = drawScene(*kit().sceneMgr().get(fromArchive));
        ASSERT_TRUE(disk && archived);
        const auto [differing, drawn] = compareFrames(disk, archived);
        EXPECT_EQ(differing, 0) << c.map;
        // Two empty frames would also show no difference, so the number of pixels drawn has to be
        // checked as well.
        EXPECT_GT(drawn, 10000) << c.map << " drew almost nothing";
        // The frames belong to the test, the scenes to the kit: the first are destroyed here, the
        // second closed by id. Closing them also keeps the first case's scenes from staying open
        // during the second.
        SDL_DestroySurface(disk);
        SDL_DestroySurface(archived);
        kit().sceneMgr().close(fromDisk);
        kit().sceneMgr().close(fromArchive);
    }
}

// Takes a template and then a tile set into the tab as plain text and compares the block index
// with the one from the start. Only the Save at the end may add a block.
TEST_F(TiledImportTest, TemplatesAndTileSetsTakenAsTextLeaveTheArchiveAlone) {
    if (examples().empty()) GTEST_SKIP() << kNoTiledExamples;
    openTab();
    const std::string map = copyExamples("sticker-knight/map");
    // Read before the first import, so that one comparison further down covers both the template
    // and the tile set.
    const std::vector<std::string> before = blockIndex();

    // A template never offers the mode choice.
    dialogAnswer() = map + "/templates/hero.tx";
    // Called outside answeringAll(), with no answer waiting, because this import is expected to
    // finish without a box.
    ASSERT_EQ(tab()->importTileSet(), 0);
    EXPECT_EQ(getText(tab()), fileText(map + "/templates/hero.tx"));
    Kestrova::string shownName, kind;
    widget<WidgetTextEdit>(CtrlBase::ID_NAME_FIELD)->getText(shownName);
    widget<WidgetLabel>(CtrlScenes::ID_TYPE)->getText(kind);
    EXPECT_STREQ(shownName.c_str(), "hero.tx");
    EXPECT_STREQ(kind.c_str(), "Tiled Template");

    // "TSX Only" is named after its file, whatever the name field showed before. The template
    // taken as text is in no block yet: the import asks before it goes.
    widget<WidgetTextEdit>(CtrlBase::ID_NAME_FIELD)->setText("mine.tsx");
    dialogAnswer() = map + "/objs.tsx";
    std::vector<std::string> seen;
    // The answers come in the order of the boxes: the click picks the mode, then Y lets the
    // unsaved template go. Swapped, the key would meet the mode box.
    ASSERT_EQ(answeringAll({{0, TSX_ONLY}, {SDLK_Y, 0}}, seen, [&] { return tab()->importTileSet(); }), 0);
    // An ASSERT, as the next line reads seen[1], which exists only if the second box appeared.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[1].find("Unsaved changes in the Scenes tab"), std::string::npos) << seen[1];
    EXPECT_EQ(getText(tab()), fileText(map + "/objs.tsx"));
    widget<WidgetTextEdit>(CtrlBase::ID_NAME_FIELD)->getText(shownName);
    EXPECT_STREQ(shownName.c_str(), "objs.tsx");
    EXPECT_EQ(blockIndex(), before);

    // Saving stores it under that name.
    app->onAction(CtrlBase::ID_SAVE, 0);
    // What is stored must be the file's text byte for byte, with its relative picture paths. Only
    // full integration turns those into addresses of the archive.
    EXPECT_EQ(loadBlock("objs.tsx"), fileText(map + "/objs.tsx"));
    // loadBlock() gives "<missing>" for a name without a block. The name typed into the field
    // before the import must not have been used for the save.
    EXPECT_EQ(loadBlock("mine.tsx"), "<missing>");
}

// A document taken as text belongs to no block until it is saved: it is named after its file,
// never after the item open before, and a save over another stored document asks first.
// A document the kit would not read in its encoding is refused by every import that reads a map,
// tile set or template from a file, in a box that gives the line and the byte, as the XML tab
// says it; nothing is stored and the tab keeps what it showed. One that declares an encoding
// the kit reads comes in as its UTF-8 form.
TEST_F(TiledImportTest, ADocumentNotInTheEncodingItDeclaresIsRefusedByEveryImport) {
    // Runs the same faulty byte through both tile set modes, a template and a map, then reads the
    // tile set again with its encoding declared. The refusals must leave the index, the shown text
    // and the modified mark as they were.
    openTab();
    // The tab needs a stored, unmodified document to keep. With unsaved text in it, the imports
    // would ask about that first and the scripted answers would no longer fit the boxes.
    openBlock("tiles.tsx");
    const std::string shown = getText(tab());
    const std::vector<std::string> before = blockIndex();
    // 0xE2 is "â" in ISO-8859-1. In UTF-8 it opens a sequence of three bytes, and the "n" after it
    // cannot continue one, so the text is not UTF-8. The escape ends before "n" because that is no
    // hex digit; a letter from a to f there would be read as part of it.
    const std::string latin1 = " <properties><property name=\"label\" value=\"Pl\xE2ne\"/></properties>\n";
    // Written without an XML declaration, so that the same bytes can be put after one that names
    // no encoding and, at the end of the test, after one that does.
    const std::string tileSet = "<tileset version=\"1.10\" name=\"plane\" tilewidth=\"8\" tileheight=\"8\" "
                                "tilecount=\"0\" columns=\"0\">\n" + latin1 + "</tileset>\n";
    const std::string noEncoding =
        "line 3: the document is not UTF-8 and declares no encoding: save it as UTF-8 or declare its encoding (the "
        "byte 0xE2, which is not UTF-8).";
    struct Case {
        const char* what;
        std::string file, bytes;
        int mode;  // the tile set's import mode, 0 for none asked
        std::string title;
    } cases[] = {
        {"Import TSX", "plane.tsx", "<?xml version=\"1.0\"?>\n" + tileSet, TSX_ONLY, "TileSet import"},
        {"Import Full", "plane.tsx", "<?xml version=\"1.0\"?>\n" + tileSet, FULL_INTEGRATION, "TileSet import"},
        {"a template", "plane.tx",
         "<?xml version=\"1.0\"?>\n<template>\n <object name=\"Pl\xE2ne\" width=\"8\" height=\"8\"/>\n</template>\n", 0,
         "Template import"},
        {"a map", "plane.tmx",
         "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
         "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"Pl\xE2ne\"/>\n</map>\n",
         0, "TileMap import"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/" + c.file;
        writeFile(path, c.bytes);
        dialogAnswer() = path;
        std::vector<Answer> answers;
        // Only the tile set cases meet the mode box. For a template or a map a click scripted here
        // would be spent on the refusal's box instead.
        if (c.mode) answers.push_back({0, c.mode});
        answers.push_back({SDLK_O, 0});
        std::vector<std::string> seen;
        Kestrova::string report;
        // Maps go in through importTmxScene(), which takes the path itself; the others go through
        // importTileSet(), which gets it from the answered file dialog. The extension of the
        // case's file decides.
        const int result = answeringAll(answers, seen, [&] {
            return c.file.ends_with(".tmx") ? tab()->importTmxScene(path.c_str(), "plane.tmx", report)
                                            : tab()->importTileSet();
        });
        EXPECT_EQ(result, -1);
        // The box's lines as one.
        std::string box = seen.empty() ? "" : seen.back();
        // boxText() puts '|' between the labels, and where a long message wraps depends on the
        // length of the temporary path. Turning the bars into spaces lets the text be compared
        // whole, wherever it was wrapped.
        std::replace(box.begin(), box.end(), '|', ' ');
        EXPECT_EQ(box, c.title + " \"" + path + "\" was not imported: " + noEncoding);
        EXPECT_EQ(blockIndex(), before) << "nothing was stored";
        EXPECT_EQ(getText(tab()), shown);
        // A refused import must not mark the tab as changed either, or the next case would meet a
        // question about unsaved changes.
        EXPECT_FALSE(tab()->isModified());
    }

    // Declared, the same bytes are read as the kit reads them, and the tab shows them in UTF-8.
    writeFile(folder + "/declared.tsx", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + tileSet);
    dialogAnswer() = folder + "/declared.tsx";
    std::vector<std::string> seen;
    // A single answer is enough: the refusals before left the tab unmodified, so nothing is asked
    // about unsaved changes, and no refusal is expected.
    ASSERT_EQ(answeringAll({{0, TSX_ONLY}}, seen, [&] { return tab()->importTileSet(); }), 0);
    // The text has been converted, not copied. 0xE2 is 11100010 in bits; UTF-8 spreads it over two
    // bytes, 0xC3 with the upper two bits and 0xA2 with the lower six.
    EXPECT_NE(getText(tab()).find("value=\"Pl\xC3\xA2ne\""), std::string::npos) << getText(tab());
    // A lone 0xE2 left anywhere would mean that part of the document kept its old bytes.
    EXPECT_EQ(getText(tab()).find('\xE2'), std::string::npos) << getText(tab());
}

// Imports a template while another document is open and saves it, then imports a tile set under a
// stored name and saves that twice, declining and then accepting the replacement.
TEST_F(TiledImportTest, TextImportsAreNamedAfterTheirFileAndNeverReplaceAStoredDocumentUnasked) {
    openTab();
    // Opened so that its name stands in the name field. If the import kept that name, the Save
    // below would write the template over this tile set.
    openBlock("tiles.tsx");
    const std::string kept = loadBlock("tiles.tsx");
    const std::string tx = "<?xml version=\"1.0\"?>\n<template>\n <object name=\"crate\" width=\"8\" height=\"8\"/>\n</template>\n";
    writeFile(folder + "/crate.tx", tx);
    dialogAnswer() = folder + "/crate.tx";
    ASSERT_EQ(tab()->importTileSet(), 0);
    Kestrova::string shownName;
    widget<WidgetTextEdit>(CtrlBase::ID_NAME_FIELD)->getText(shownName);
    EXPECT_STREQ(shownName.c_str(), "crate.tx");
    // No answer is scripted: the archive holds no crate.tx yet, so this save has nothing to ask
    // about.
    app->onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_EQ(loadBlock("crate.tx"), tx);
    EXPECT_EQ(loadBlock("tiles.tsx"), kept);

    // A tile set file that bears the stored one's name.
    const std::string other = replaced(kept, "name=\"tiles\"", "name=\"other\"");
    writeFile(folder + "/tiles.tsx", other);
    dialogAnswer() = folder + "/tiles.tsx";
    std::vector<std::string> seen;
    // The template was saved just before, so the tab holds no unsaved text and the mode choice is
    // the only box.
    ASSERT_EQ(answeringAll({{0, TSX_ONLY}}, seen, [&] { return tab()->importTileSet(); }), 0);
    // The order matters. After N the archive still holds the old tile set and the tab still holds
    // the new text, so the second Save asks again. With Y first, the old text would be gone and
    // the N round could not show that it is kept.
    for (const SDL_Keycode answer : {SDLK_N, SDLK_Y}) {
        // Emptied in each round so that the size check below counts the boxes of one Save only.
        seen.clear();
        answeringAll({{answer, 0}}, seen, [&] { return app->onAction(CtrlBase::ID_SAVE, 0); });
        ASSERT_EQ(seen.size(), 1u) << "no question before replacing";
        EXPECT_EQ(seen[0], "Replace tile set|The archive already holds a tile set named \"tiles.tsx\".|Do you want to "
                           "replace it?");
        EXPECT_EQ(loadBlock("tiles.tsx"), answer == SDLK_N ? kept : other);
    }
}

// The kit reads a map from disk without a tile set whose files are missing, but the stored map
// would not load at all: the import is refused and names the missing file.
TEST_F(TiledImportTest, AMapWhoseTileSetFilesAreMissingIsRefusedByName) {
    // Tries three maps that each lack one file, and then a complete one made with the same lambda.
    // The last shows that the missing file was the reason for the refusals and not something else
    // in the map.
    openTab();
    const std::string sheet = fileText(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png");
    const std::string head = "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\" "
                             "tilecount=\"4\" columns=\"2\">\n";
    writeFile(folder + "/art/sheet.png", sheet);
    // This tile set file exists and only its picture does not, so the import has to look inside
    // the tile set to find what is missing.
    writeFile(folder + "/lost.tsx", head + " <image source=\"art/absent.png\" width=\"16\" height=\"16\"/>\n</tileset>\n");
    writeFile(folder + "/found.tsx", head + " <image source=\"art/sheet.png\" width=\"16\" height=\"16\"/>\n</tileset>\n");
    // The layer uses tiles 1 to 4, the whole of a sheet of 2 by 2 tiles of 8 pixels, so that the
    // complete map at the end needs every tile the sheet gives.
    const auto map = [](const std::string& tileSet) {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
               "tilewidth=\"8\" tileheight=\"8\">\n" +
               tileSet +
               " <layer id=\"1\" name=\"Ground\" width=\"2\" height=\"2\">\n  <data encoding=\"csv\">\n1,2,\n3,4\n"
               "</data>\n </layer>\n</map>\n";
    };
    struct Case {
        // `missing` is the name as the map or its tile set writes it, relative path included, not
        // the full path on disk.
        std::string tileSet, missing;
    };
    // The three places a needed file can be named: the picture of a tile set in its own file, that
    // tile set file itself, and the picture of a tile set held in the map.
    const Case cases[] = {
        {" <tileset firstgid=\"1\" source=\"lost.tsx\"/>\n", "art/absent.png"},
        {" <tileset firstgid=\"1\" source=\"nowhere.tsx\"/>\n", "nowhere.tsx"},
        {" <tileset firstgid=\"1\" name=\"e\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" columns=\"2\">\n"
         "  <image source=\"art/gone.png\" width=\"16\" height=\"16\"/>\n </tileset>\n",
         "art/gone.png"},
    };
    const std::vector<std::string> before = blockIndex();
    for (const Case& c : cases) {
        // Every case overwrites the same file and asks for the same block name. That works because
        // a refusal must store nothing, so no case finds a block left by the one before.
        writeFile(folder + "/level.tmx", map(c.tileSet));
        Kestrova::string report;
        std::vector<std::string> seen;
        EXPECT_EQ(answeringAll({{SDLK_O, 0}}, seen,
                               [&] { return tab()->importTmxScene((folder + "/level.tmx").c_str(), "level.tmx", report); }),
                  -1)
            << c.missing;
        // back() on an empty vector is undefined, so no box at all is turned into an empty text.
        // The comparison then fails with a readable message.
        EXPECT_EQ(seen.empty() ? "" : seen.back(),
                  "TileMap import|Failed to load TileMap: its tile sets need \"" + c.missing + "\", which is missing.");
        EXPECT_EQ(blockIndex(), before) << c.missing;
    }
    // With every file there, the same map is stored and loads back.
    writeFile(folder + "/level.tmx", map(" <tileset firstgid=\"1\" source=\"found.tsx\"/>\n"));
    Kestrova::string report;
    ASSERT_EQ(tab()->importTmxScene((folder + "/level.tmx").c_str(), "level.tmx", report), 0) << logText();
    // A result of 0 from the import is not taken as proof: the stored map is read from the archive
    // again under its block name.
    const int stored = kit().sceneMgr().load(status->archiveId, "level.tmx", nullptr);
    EXPECT_GT(stored, 0) << logText();
    // The check above does not stop the test, so the id may still be invalid here and must not be
    // closed then.
    if (stored > 0) kit().sceneMgr().close(stored);
}

// Goes in through the tab's import action, not by calling importTileSet() directly, to show that
// the choice offered there leads to the same command.
TEST_F(TiledImportTest, TheTabsImportChoiceRunsTheTileSetCommand) {
    openTab();
    const std::string tx = "<?xml version=\"1.0\"?>\n<template>\n <object name=\"crate\" width=\"8\" height=\"8\"/>\n</template>\n";
    writeFile(folder + "/crate.tx", tx);
    dialogAnswer() = folder + "/crate.tx";
    std::vector<std::string> seen;
    // The click answers the box that the action opens. Widget 8 has the same number as TSX_ONLY
    // but belongs to another box here, since a template is not asked for a mode.
    answeringAll({{0, 8}}, seen, [&] { return app->onAction(CtrlScenes::ID_IMPORT, 0); });
    EXPECT_EQ(getText(tab()), tx);
    EXPECT_TRUE(tab()->isModified()) << "the imported text is not in the archive yet";
}

// Feeds importTileSet() files that fail at different points, from the extension down to a trial
// load, and checks after each one that the block index has not moved.
TEST_F(TiledImportTest, RefusedChoicesAndFilesWriteNothing) {
    openTab();
    // This file and the next hold the same bytes in different folders. The clash case below is
    // refused all the same, so for this check two files with one name count as different whatever
    // they contain.
    writeFile(folder + "/pictures/tiles.png", fileText(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png"));
    writeFile(folder + "/other/tiles.png", fileText(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png"));
    // Sixty letters and ".png" make a name of 64 characters. The file does exist, so the refusal
    // in its case comes from the name and not from a missing picture.
    writeFile(folder + "/pictures/" + std::string(60, 'n') + ".png", "x");
    const std::string head = "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\">\n";
    struct Case {
        // `box` is the last box of the import; a mode choice before it is not compared.
        std::string file, bytes, box;
    };
    // The first two cases are turned away by their extension, the next two for what their bytes
    // are, and "nothing.tsx" parses but has no tile set as its root. The remaining ones are proper
    // tile sets that fail on a picture or on their contents.
    const Case cases[] = {
        {"map.tmx", "<map/>", "Scene Import|Use Create or import Scene for TMX files."},
        {"picture.png", "x", "Scene Import|Only TSX TileSet and TX Template files are supported here."},
        {"empty.tsx", "", "TileSet import|Failed to read TSX file."},
        {"broken.tsx", "<tileset><image", "TileSet import|Failed to parse TSX file."},
        {"nothing.tsx", "<?xml version=\"1.0\"?>\n<map/>\n", "TileSet import|Failed to resolve a TSX image dependency."},
        {"missing.tsx", head + " <image source=\"pictures/absent.png\"/>\n</tileset>\n",
         "TileSet import|Failed to resolve a TSX image dependency."},
        // A picture whose name no block can hold, after one that could be stored.
        {"long.tsx",
         head + " <image source=\"pictures/tiles.png\"/>\n <tile id=\"1\"><image source=\"pictures/" +
             std::string(60, 'n') + ".png\"/></tile>\n</tileset>\n",
         "TileSet import|Failed to resolve a TSX image dependency."},
        // Tried as the kit loads it before anything is stored: a tile set it refuses is not written.
        {"animated.tsx",
         head + " <image source=\"pictures/tiles.png\"/>\n <tile id=\"0\"><animation><frame tileid=\"1\" "
                "duration=\"0\"/></animation></tile>\n</tileset>\n",
         "TileSet import|The tile set was not imported: it would not load as stored.||Invalid animation for tile ID 0."},
        // Checked before anything is stored: the first picture is not written either.
        {"clash.tsx",
         head + " <image source=\"pictures/tiles.png\"/>\n <tile id=\"1\"><image source=\"other/tiles.png\"/></tile>\n</tileset>\n",
         "TileSet import|Different image files use the same resource name: \"tiles.png\". Rename one of them before "
         "importing."},
    };
    const std::vector<std::string> before = blockIndex();
    for (const Case& c : cases) {
        writeFile(folder + "/" + c.file, c.bytes);
        dialogAnswer() = folder + "/" + c.file;
        std::vector<Answer> answers;
        // The mode is asked for .tsx files only. "map.tmx" and "picture.png" are refused before
        // that, so their first box is the one to close with O.
        if (c.file.find(".tsx") != std::string::npos) answers.push_back({0, FULL_INTEGRATION});
        answers.push_back({SDLK_O, 0});
        std::vector<std::string> seen;
        EXPECT_EQ(answeringAll(answers, seen, [&] { return tab()->importTileSet(); }), -1) << c.file;
        EXPECT_EQ(seen.empty() ? "" : seen.back(), c.box) << c.file;
        // Compared after every case and not only at the end, so that a block written by mistake is
        // reported with the file that caused it.
        EXPECT_EQ(blockIndex(), before) << c.file;
    }
    // A cancelled file dialog does nothing at all.
    dialogAnswer() = "";
    // An empty path stands for a cancelled dialog. No answers are scripted, since no box should
    // follow.
    EXPECT_EQ(tab()->importTileSet(), -1);
    EXPECT_EQ(blockIndex(), before);
}

// Integrates one tile set whose four sources cover a plain path, a detour to the same file, an
// empty source and a path with a backslash. It then integrates the set again to see the question
// about replacing.
TEST_F(TiledImportTest, OnePictureNamedThroughTwoPathsIsStoredOnce) {
    openTab();
    const std::string sheet = fileText(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png");
    writeFile(folder + "/art/tiles.png", sheet);
    // The same bytes as tiles.png under a name without an extension. The picture gets a block of
    // its own, and ".png" is added to its name.
    writeFile(folder + "/art/plain", sheet);
    // "art\\plain" in the C++ text is "art\plain" in the file: a Windows separator, which the
    // import must read as a folder and a file name.
    const std::string tsx =
        "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\">\n"
        " <image source=\"art/tiles.png\"/>\n"
        " <tile id=\"1\"><image source=\"art/../art/tiles.png\"/></tile>\n"
        " <tile id=\"2\"><image source=\"\"/></tile>\n"
        " <tile id=\"3\"><image source=\"art\\plain\"/></tile>\n"
        "</tileset>\n";
    writeFile(folder + "/set.tsx", tsx);
    // integrateTileSet() takes the path and the block name directly, so there is neither a file
    // dialog nor a mode box, and nothing has to be answered.
    ASSERT_EQ(tab()->integrateTileSet((folder + "/set.tsx").c_str(), "set.tsx"), 0) << logText();
    const std::vector<std::string> images = activeBlocks("ZOV_IMAGE");
    // Compared as sets, so the order in which the archive lists its blocks does not matter.
    // tile_sheet.png is not stored by this import; the archive held it before.
    EXPECT_EQ(std::set<std::string>(images.begin(), images.end()),
              (std::set<std::string>{"tile_sheet.png", "tiles.png", "plain.png"}));
    const std::string k = "kdc://" + archiveName + "/";
    // The order of the tags is kept. The first two sources name the same block although they were
    // written differently, and the empty one stays empty instead of becoming an address.
    EXPECT_EQ(sourcesOf(loadBlock("set.tsx")), (std::vector<std::string>{k + "tiles.png", k + "tiles.png", "", k + "plain.png"}));

    // Again: the user is told which pictures are replaced, and may decline.
    std::vector<std::string> seen;
    // N declines the replacement, and the call must report that as a failure with -1, the same
    // result as for a refusal.
    EXPECT_EQ(answeringAll({{SDLK_N, 0}}, seen, [&] { return tab()->integrateTileSet((folder + "/set.tsx").c_str(), "set.tsx"); }),
              -1);
    ASSERT_EQ(seen.size(), 1u);
    // tiles.png is listed once although two tiles use it, and tile_sheet.png is not listed because
    // this tile set does not bring it.
    EXPECT_EQ(seen[0], "TileSet import|The following image resources already exist and will be replaced:|- tiles.png|- "
                       "plain.png||Continue?");
}

// A picture whose resource name is that of a stored particle effect's image would take the
// effect's picture: the import is refused, before anything is written, by a box that names it.
TEST_F(TiledImportTest, APictureNamedLikeAnEffectsImageIsRefusedNamingTheEffect) {
    // Stores an effect with a picture first, then integrates a tile set whose picture would need
    // the very block name that the effect's image has.
    openTab();
    // The kit stores the effect "art.png" with its image beside it, as "art.png_im0".
    SDL_Surface* surface = SDL_CreateSurface(8, 8, SDL_PIXELFORMAT_ARGB8888);
    // The effect needs a picture for its image block to exist at all; what the picture shows plays
    // no part in this test.
    const int dot = kit().imageMgr().loadFromSurface(surface, "dot");
    SDL_DestroySurface(surface);
    const int effect = kit().particleMgr().create("art.png");
    ASSERT_TRUE(kit().particleMgr().get(effect)->setVisual(PV_IMAGE, dot, -1));
    ASSERT_EQ(kit().particleMgr().get(effect)->save(status->archiveId, "art.png"), 0);
    // The effect is closed before the picture it was given. Both are only the open copies; the
    // blocks saved above stay in the archive.
    kit().particleMgr().close(effect);
    kit().imageMgr().close(dot);
    // Read after the effect is saved, so its blocks belong to the state that the refused import
    // must leave alone.
    const std::vector<std::string> before = blockIndex();
    // The file bears the name of the effect's image block, "art.png_im0", and is a readable
    // picture, so the name is the only thing wrong with it.
    writeFile(folder + "/art.png_im0", fileText(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png"));
    writeFile(folder + "/set.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\">\n"
                                   " <image source=\"art.png_im0\"/>\n</tileset>\n");
    std::vector<std::string> seen;
    // Yes to a question about replacing stored pictures, then OK to a refusal.
    EXPECT_EQ(answeringAll({{SDLK_Y, 0}, {SDLK_O, 0}}, seen,
                           [&] { return tab()->integrateTileSet((folder + "/set.tsx").c_str(), "set.tsx"); }),
              -1);
    ASSERT_FALSE(seen.empty());
    // Looks at the first box on purpose. If the import asked about replacing stored pictures
    // before it noticed the effect, that question would stand here and the check would fail.
    EXPECT_NE(seen[0].find("\"art.png_im0\" is the image of the particle effect \"art.png\""), std::string::npos)
        << seen[0];
    EXPECT_EQ(blockIndex(), before);
}

// Integrates over the stored tiles.tsx twice: declined, which must leave the block as it was, then
// accepted, which must replace it.
TEST_F(TiledImportTest, ReIntegratingAsksFirstWhetherTheStoredTileSetMayBeReplaced) {
    openTab();
    // A tile set without pictures, so that no question about replacing pictures can mix with the
    // one about the tile set.
    writeFile(folder + "/tiles.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\"/>\n");
    dialogAnswer() = folder + "/tiles.tsx";
    const std::string kept = loadBlock("tiles.tsx");
    std::vector<std::string> seen;
    // Two boxes are expected in this order: the mode choice, then the question about the existing
    // block, which is declined.
    EXPECT_EQ(answeringAll({{0, FULL_INTEGRATION}, {SDLK_N, 0}}, seen, [&] { return tab()->importTileSet(); }), -1);
    ASSERT_EQ(seen.size(), 2u);
    // Two bars in a row stand for an empty line in the box, as boxText() writes one bar before
    // each line.
    EXPECT_EQ(seen[1], "File exists|The file \"tiles.tsx\" already exists in the KDC.||Full integration will overwrite "
                       "the existing file and all its dependencies.||Do you want to continue?");
    EXPECT_EQ(loadBlock("tiles.tsx"), kept);
    // Accepted: a tile set without pictures replaces it with no further question.
    seen.clear();
    EXPECT_EQ(answeringAll({{0, FULL_INTEGRATION}, {SDLK_Y, 0}}, seen, [&] { return tab()->importTileSet(); }), 0);
    // Exactly the mode choice and the question. A third box would show here, since the vector was
    // emptied before the call.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NE(loadBlock("tiles.tsx"), kept);
}

// Imports one map that can be stored and one that cannot, and compares the whole text of the
// report and of the box, so that any change in the wording or in the order of the lines shows.
TEST_F(TiledImportTest, MapsFromDiskAreStoredWithAReportOrRefusedWithABox) {
    if (examples().empty()) GTEST_SKIP() << kNoTiledExamples;
    openTab();
    for (const char* file : {"desert.tsx", "desert.tmx", "tmw_desert_spacing.png", "rpg"}) copyExamples(file);

    // Starts with a text of its own so that the exact comparison also proves that the import
    // replaces what was in the report and does not add to it.
    Kestrova::string report = "old";
    ASSERT_EQ(tab()->importTmxScene((folder + "/desert.tmx").c_str(), "sands.tmx", report), 0) << logText();
    EXPECT_EQ(std::string(report.c_str()),
              "TMX Scene was imported.\n\nSource: desert.tmx\nKDC resource: sands.tmx\nScene size: 1280x1280\nLayers: 1\n"
              "Tile layers: 1\nObject layers: 0\nImage layers: 0\n\nThe terrain sets of tile set 'Desert' were left out: "
              "terrain sets are not read.\nThe probabilities of tiles 30, 31, 37, 38, 39, 45, 46, 47 of tile set 'Desert' "
              "were left out: probabilities of tiles are not read.");
    // Loaded under the name given to the import, "sands.tmx", not under the name of the file on
    // disk.
    const int stored = kit().sceneMgr().load(status->archiveId, "sands.tmx", nullptr);
    ASSERT_GT(stored, 0) << logText();
    EXPECT_EQ(kit().sceneMgr().get(stored)->getLayerCount(SLT_TILE), 1);
    kit().sceneMgr().close(stored);
    // The tab's list must offer the new map as well, without the tab being opened again.
    const std::vector<std::string> names = listed();
    EXPECT_NE(std::find(names.begin(), names.end(), "sands.tmx"), names.end());

    // The island map's layers carry no ids, which the kit's reader refuses.
    const std::vector<std::string> before = blockIndex();
    std::vector<std::string> seen;
    EXPECT_EQ(answeringAll({{SDLK_O, 0}}, seen,
                           [&] { return tab()->importTmxScene((folder + "/rpg/island.tmx").c_str(), "island.tmx", report); }),
              -1);
    // The report still held the text of the desert import before this call. A refusal has to empty
    // it, so that a caller cannot show an old success.
    EXPECT_TRUE(report.empty());
    ASSERT_EQ(seen.size(), 1u);
    // The single bars are where the box wraps its lines, so names such as "Tile layer" may be
    // split over two of them.
    EXPECT_EQ(seen[0], "TileMap import|Failed to load TileMap. File may be invalid or dependencies missing.||Layer "
                       "missing mandatory attributes (id/name).|Tile layer 'Ground' was left out: it has no id.|Tile "
                       "layer 'Fringe' was left out: it has no id.|Tile layer 'Over' was left out: it has no id.|Object "
                       "layer 'Objects' with its objects 'Starting Point', 'Exit', 'Resting Spot' was left out: it has "
                       "no id.");
    EXPECT_EQ(blockIndex(), before);
}

// Tiled's desert, stored twice, and a copy whose picture differs under the same tile set name:
// the copy's tile set and picture go under names of their own, and the maps stored before draw
// as they did.
TEST_F(TiledImportTest, AMapFromDiskNeverReplacesAStoredTileSetOrPictureOfTheSameName) {
    // Imports the desert twice under two map names, then a variant whose tile set and picture have
    // the same file names but other colours. Frames drawn before and after the variant show
    // whether the stored map was touched.
    if (examples().empty()) GTEST_SKIP() << kNoTiledExamples;
    openTab();
    for (const char* file : {"desert.tsx", "desert.tmx", "tmw_desert_spacing.png"}) copyExamples(file);
    Kestrova::string report;
    ASSERT_EQ(tab()->importTmxScene((folder + "/desert.tmx").c_str(), "desert.tmx", report), 0) << logText();
    // Taken after the first import, so that the second import of the same files must add no
    // picture at all.
    const std::vector<std::string> images = activeBlocks("ZOV_IMAGE");
    ASSERT_EQ(tab()->importTmxScene((folder + "/desert.tmx").c_str(), "desert_ex.tmx", report), 0) << logText();
    EXPECT_EQ(activeBlocks("ZOV_IMAGE"), images) << "the same picture is stored again";
    // The picture and the tile set are stored under one base name, which the test spells out. It
    // therefore depends on the import making the same name on every run.
    const std::string picture = loadBlock("Desert_dizuduzo", "ZOV_IMAGE");
    const std::string tileSet = loadBlock("Desert_dizuduzo.tsx");
    // Without these checks, two missing blocks would compare equal further down and the test would
    // pass with nothing stored.
    ASSERT_NE(picture, "<missing>");
    ASSERT_NE(tileSet, "<missing>");
    // Loads a stored map, draws it and closes the scene again. The frame outlives the scene and
    // belongs to the caller; a map that does not load gives null, so the callers check before they
    // compare.
    const auto draw = [&](const char* map) {
        const int id = kit().sceneMgr().load(status->archiveId, map, nullptr);
        EXPECT_GT(id, 0) << map << ": " << kit().sceneMgr().getLoadError().c_str();
        SDL_Surface* frame = id > 0 ? drawScene(*kit().sceneMgr().get(id)) : nullptr;
        if (id > 0) kit().sceneMgr().close(id);
        return frame;
    };
    // Has to be drawn before the variant is imported: it is the reference for both comparisons at
    // the end.
    SDL_Surface* before = draw("desert_ex.tmx");
    ASSERT_NE(before, nullptr);

    // The copy: the same files, its sheet's colours inverted.
    std::filesystem::create_directories(folder + "/neg");
    // These two keep their names, and only the map is renamed below, so that the tile set and its
    // picture really compete for the names already in the archive.
    for (const char* file : {"desert.tsx", "tmw_desert_spacing.png"})
        std::filesystem::copy(folder + "/" + file, folder + "/neg/" + file);
    std::filesystem::copy(folder + "/desert.tmx", folder + "/neg/negdesert.tmx");
    const int sheet = kit().imageMgr().loadFromFile((folder + "/neg/tmw_desert_spacing.png").c_str(), "negated_sheet");
    ASSERT_GT(sheet, 0);
    // This is the surface of the loaded image itself, so the loop changes the picture that
    // saveToPNG() writes afterwards. The test must not destroy it; closing the image comes last.
    SDL_Surface* pixels = kit().imageMgr().get(sheet)->getSurface();
    for (int y = 0; y < pixels->h; ++y)
        for (int x = 0; x < pixels->w; ++x) {
            Uint8 r, g, b, a;
            SDL_ReadSurfacePixel(pixels, x, y, &r, &g, &b, &a);
            // A channel of 200 becomes 55. Since 255 is odd, no channel can keep its value, so
            // every pixel changes colour. Alpha stays as it was, so the same parts of the tiles
            // remain visible.
            SDL_WriteSurfacePixel(pixels, x, y, Uint8(255 - r), Uint8(255 - g), Uint8(255 - b), a);
        }
    // Written over the copy in "neg" only; the picture in the folder above stays as the first
    // imports read it.
    ASSERT_TRUE(kit().imageMgr().get(sheet)->saveToPNG((folder + "/neg/tmw_desert_spacing.png").c_str()));
    kit().imageMgr().close(sheet);
    ASSERT_EQ(tab()->importTmxScene((folder + "/neg/negdesert.tmx").c_str(), "negdesert.tmx", report), 0) << logText();

    EXPECT_EQ(loadBlock("Desert_dizuduzo", "ZOV_IMAGE"), picture) << "the stored picture was replaced";
    EXPECT_EQ(loadBlock("Desert_dizuduzo.tsx"), tileSet) << "the stored tile set was replaced";
    // The variant must name a tile set of its own. If it named the stored one, it would load
    // without complaint but show the original colours.
    EXPECT_EQ(loadBlock("negdesert.tmx").find("Desert_dizuduzo.tsx"), std::string::npos) << loadBlock("negdesert.tmx");
    // The scene is loaded anew from the archive here, so a replaced tile set or picture would show
    // in this frame.
    SDL_Surface* after = draw("desert_ex.tmx");
    SDL_Surface* negated = draw("negdesert.tmx");
    ASSERT_TRUE(after && negated);
    const auto [changed, drawn] = compareFrames(before, after);
    EXPECT_EQ(changed, 0) << "desert_ex.tmx draws other tiles now";
    const auto [differing, shown] = compareFrames(before, negated);
    EXPECT_GT(drawn, 10000);
    // Asks for more than nine tenths of the drawn pixels: with 20000 drawn, over 18000 must
    // differ. The product is taken before the division because 9 / 10 alone is 0 in integers.
    EXPECT_GT(differing, drawn * 9 / 10) << "the copy draws the stored desert, not its own";
    for (SDL_Surface* frame : {before, after, negated}) SDL_DestroySurface(frame);
}

// The kit's reader knows why it refused a map, or what it left out of one that would then not
// load again once stored: the box says it, naming the file or the layer.
TEST_F(TiledImportTest, RefusedMapsFromDiskSayWhy) {
    // One map is refused because nothing of it can be read, the other is read from disk but would
    // fail once stored. The two begin with different sentences in the box, followed by the
    // reader's own reasons.
    openTab();
    // The name ends in .png but the bytes are plain text, so the file is found and fails only when
    // it is decoded.
    writeFile(folder + "/art/broken.png", "not a picture");
    writeFile(folder + "/broken.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\">\n"
                                      " <image source=\"art/broken.png\" width=\"16\" height=\"16\"/>\n</tileset>\n");
    const auto map = [](const std::string& body) {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
               "tilewidth=\"8\" tileheight=\"8\">\n" + body + "</map>\n";
    };
    const std::string cells = "  <data encoding=\"csv\">\n1,2,\n3,4\n</data>\n";
    struct Case {
        std::string text, box;
    };
    // The first layer lacks its id, and without it the map has no layer left. In the second the
    // picture cannot be read, so the tile set gives no tiles, and the box names tile 1, the first
    // cell of the layer.
    const Case cases[] = {
        {map(" <layer name=\"Ground\" width=\"2\" height=\"2\">\n" + cells + " </layer>\n"),
         "TileMap import|Failed to load TileMap. File may be invalid or dependencies missing.||Layer missing mandatory "
         "attributes (id/name).|Tile layer 'Ground' was left out: it has no id."},
        {map(" <tileset firstgid=\"1\" source=\"broken.tsx\"/>\n <layer id=\"1\" name=\"Ground\" width=\"2\" "
             "height=\"2\">\n" + cells + " </layer>\n"),
         "TileMap import|The Scene was not stored: it would not load again.||Could not load image file '" + folder +
             "/art/broken.png': not a picture the kit reads (BMP, PNG, JPEG, GIF, PCX, WebP|and TGA; TGA only from a "
             "file named .tga).|Tile '1' in layer 'Ground' not found in loaded TileSets."},
    };
    const std::vector<std::string> before = blockIndex();
    // Both cases write the same file and ask for the same block name, which holds only as long as
    // a refused map leaves no block behind.
    for (const Case& c : cases) {
        writeFile(folder + "/level.tmx", c.text);
        Kestrova::string report;
        std::vector<std::string> seen;
        EXPECT_EQ(answeringAll({{SDLK_O, 0}}, seen,
                               [&] { return tab()->importTmxScene((folder + "/level.tmx").c_str(), "level.tmx", report); }),
                  -1);
        EXPECT_EQ(seen.empty() ? "" : seen.back(), c.box);
        EXPECT_EQ(blockIndex(), before);
    }
}

// The archive keeps crate.tx for other maps (named "crate", hp 3). A map from disk brings its
// own crate.tx (no name, hp 77) for an object named "lid" and one without a name: the stored
// template would name the second "crate", so the map's own goes under a free name, holding
// only what both objects share, and each object reads back as it was.
TEST_F(TiledImportTest, AStoredTemplateOfTheSameNameServesOnlyWhenEveryObjectReadsBackAsItWas) {
    // Puts one crate.tx in the archive and another on disk, imports a map that uses the one on
    // disk, and reads the objects back from the stored map to see which template they got.
    openTab();
    const std::string crate = "<?xml version=\"1.0\"?>\n<template>\n <object name=\"crate\" width=\"8\" height=\"8\">\n"
                              "  <properties>\n   <property name=\"hp\" type=\"int\" value=\"3\"/>\n  </properties>\n"
                              " </object>\n</template>\n";
    // Stored directly as a block before the import, so that the name "crate.tx" is already taken
    // when the map arrives.
    storeBlock("crate.tx", "ZOV_XML", crate);
    writeFile(folder + "/crate.tx", "<?xml version=\"1.0\"?>\n<template>\n <object width=\"8\" height=\"8\">\n"
                                    "  <properties>\n   <property name=\"hp\" type=\"int\" value=\"77\"/>\n"
                                    "  </properties>\n </object>\n</template>\n");
    writeFile(folder + "/level.tmx",
              "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
              "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"things\">\n"
              "  <object id=\"1\" template=\"crate.tx\" name=\"lid\" x=\"1\" y=\"1\"/>\n"
              "  <object id=\"2\" template=\"crate.tx\" x=\"12\" y=\"12\"/>\n </objectgroup>\n</map>\n");
    Kestrova::string report;
    ASSERT_EQ(tab()->importTmxScene((folder + "/level.tmx").c_str(), "level.tmx", report), 0) << logText();

    // Checked apart from the objects: they could read back correctly even if the import had
    // overwritten the template that other maps use.
    EXPECT_EQ(loadBlock("crate.tx"), crate) << "the stored template was replaced";
    const int stored = kit().sceneMgr().load(status->archiveId, "level.tmx", nullptr);
    ASSERT_GT(stored, 0) << kit().sceneMgr().getLoadError().c_str();
    SceneLayerObject::ObjectList objects;
    kit().sceneMgr().get(stored)->accessLayerObject(1)->getObjects(objects);
    // A multiset, because the order of the objects does not matter but two equal ones must still
    // count as two.
    std::multiset<std::string> readBack;
    for (SceneObject* object : objects)
        readBack.insert(std::string("'") + object->getName().c_str() + "' hp " +
                        std::to_string(object->getPropertyInt("hp", -1)));
    // The objects are looked at before this line only. Their names and values were copied into
    // strings, so the comparison below does not touch the closed scene.
    kit().sceneMgr().close(stored);
    // The value 3 would mean that the stored template was used, and -1 that the property was lost.
    // The first entry has an empty name, since neither its object nor its template gives one.
    EXPECT_EQ(readBack, (std::multiset<std::string>{"'' hp 77", "'lid' hp 77"}));
}

// An import that leaves part of a map out names what it left out and why, in its report or in
// the box that refuses the map; a tile set picture that is missing is named whatever stands
// before the tile set in the map.
TEST_F(TiledImportTest, ImportsThatLeaveSomethingOutSaySo) {
    // Shows the same left-out group twice: next to a layer that is kept, where the report names
    // it, and alone, where the map has no layer left and the box of the refusal names it.
    openTab();
    const auto map = [](const std::string& body) {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
               "tilewidth=\"8\" tileheight=\"8\">\n" + body + "</map>\n";
    };
    // Groups inside groups: "pines" lies directly in "trees", and "oaks" one level further down in
    // "deep".
    const std::string grouped = " <group id=\"5\" name=\"trees\">\n  <objectgroup id=\"6\" name=\"pines\"/>\n"
                                "  <group id=\"7\" name=\"deep\">\n   <objectgroup id=\"8\" name=\"oaks\"/>\n  </group>\n"
                                " </group>\n";
    // The layers of the inner group are listed with those of the outer one, while the inner group
    // "deep" itself is not named.
    const std::string left = "Group 'trees' with its layers 'pines', 'oaks' was left out: groups of layers are not read.";
    writeFile(folder + "/level.tmx", map(" <objectgroup id=\"1\" name=\"plain\"/>\n" + grouped));
    Kestrova::string report;
    ASSERT_EQ(tab()->importTmxScene((folder + "/level.tmx").c_str(), "level.tmx", report), 0) << logText();
    // The size is 2 cells of 8 pixels each way, 16x16. Only "plain" is counted as a layer, and
    // what was left out follows after an empty line.
    EXPECT_EQ(std::string(report.c_str()),
              "TMX Scene was imported.\n\nSource: level.tmx\nKDC resource: level.tmx\nScene size: 16x16\nLayers: 1\n"
              "Tile layers: 0\nObject layers: 1\nImage layers: 0\n\n" + left);

    std::vector<std::string> seen;
    writeFile(folder + "/grouped.tmx", map(grouped));
    EXPECT_EQ(answeringAll({{SDLK_O, 0}}, seen,
                           [&] { return tab()->importTmxScene((folder + "/grouped.tmx").c_str(), "grouped.tmx", report); }),
              -1);
    EXPECT_EQ(seen.empty() ? "" : seen.back(), "TileMap import|Failed to load TileMap. File may be invalid or "
                                               "dependencies missing.||TMX load failed - no layers could be loaded.|" + left);

    // Skips only what follows, the part that needs the example files. The checks above have run by
    // then.
    if (examples().empty()) GTEST_SKIP() << kNoTiledExamples;
    // The sheet tmw_desert_spacing.png is left out on purpose; it is the file the box has to name.
    for (const char* file : {"desert.tsx", "desert.tmx"}) copyExamples(file);
    seen.clear();
    EXPECT_EQ(answeringAll({{SDLK_O, 0}}, seen,
                           [&] { return tab()->importTmxScene((folder + "/desert.tmx").c_str(), "desert.tmx", report); }),
              -1);
    EXPECT_EQ(seen.empty() ? "" : seen.back(),
              "TileMap import|Failed to load TileMap: its tile sets need \"tmw_desert_spacing.png\", which is missing.");
}

// Every part of a map the kit's reader leaves out, one kind a map, is named in the import's box
// with why; a map of only what the reader reads keeps its box as it was, and a map of only
// left-out layers is refused naming them, and not the parts of what would have been kept.
TEST_F(TiledImportTest, EveryPartOfAMapTheReaderLeavesOutIsNamedWithWhy) {
    // Imports a map for every kind of part that is left out, each built from the same frame with
    // one body put in, and compares the tail of the report with the expected sentences. A last map
    // has nothing that can be kept and is refused.
    openTab();
    writeFile(folder + "/art/tiles.png", fileText(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png"));
    // Its bytes are no picture, yet the expected message speaks of the extension, so the file is
    // judged by its name.
    writeFile(folder + "/art/photo.jpg", "not looked at");
    // Copies of one picture under other names or in another folder, so that tiles of a collection
    // can each name a file of their own.
    for (const char* copy : {"/art/more.png", "/art/most.png", "/more/tiles.png"})
        writeFile(folder + copy, fileText(folder + "/art/tiles.png"));
    // A sheet of 16 by 16 pixels with tiles of 8 gives four tiles. They take the numbers 1 to 4 in
    // the map, clear of the tile sets in the cases, which start at 10.
    writeFile(folder + "/tiles.tsx", "<?xml version=\"1.0\"?>\n<tileset name=\"tiles\" tilewidth=\"8\" tileheight=\"8\">\n"
                                     " <image source=\"art/tiles.png\" width=\"16\" height=\"16\"/>\n</tileset>\n");
    writeFile(folder + "/box.tx", "<?xml version=\"1.0\"?>\n<template>\n <tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n"
                                  " <object gid=\"2\" width=\"8\" height=\"8\"/>\n</template>\n");
    // Unlike box.tx, which refers to the tile set's file, this template carries a tile set inside
    // itself.
    writeFile(folder + "/own.tx", "<?xml version=\"1.0\"?>\n<template>\n <tileset firstgid=\"1\" name=\"inner\" "
                                  "tilewidth=\"8\" tileheight=\"8\">\n  <image source=\"art/tiles.png\"/>\n </tileset>\n"
                                  " <object gid=\"1\" width=\"8\" height=\"8\"/>\n</template>\n");
    writeFile(folder + "/sign.tx", "<?xml version=\"1.0\"?>\n<template>\n <object name=\"sign\" width=\"8\" height=\"8\">"
                                   "<text>Hello</text></object>\n</template>\n");
    // The layer "plain" is left open at the point where `body` goes in. Every body must therefore
    // close it with `endLayer`: objects written before that land in "plain", whole layers and tile
    // sets come after it.
    const auto map = [](const std::string& body, const std::string& attributes) {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" height=\"2\" "
               "tilewidth=\"8\" tileheight=\"8\"" + attributes + ">\n <tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n"
               " <objectgroup id=\"1\" name=\"plain\">\n  <object id=\"1\" name=\"kept\" x=\"1\" y=\"1\" width=\"2\" "
               "height=\"2\"/>\n" + body + "</map>\n";
    };
    const std::string endLayer = " </objectgroup>\n";
    const auto tileLayer = [](const std::string& data) {
        return " <layer id=\"2\" name=\"ground\" width=\"2\" height=\"2\">\n  " + data + "\n </layer>\n";
    };
    // Left open after its first tile, so that a case can add more tiles. The case writes the
    // closing tag itself.
    const std::string collection = " <tileset firstgid=\"10\" name=\"loose\" tilewidth=\"8\" tileheight=\"8\">\n"
                                   "  <tile id=\"0\"><image source=\"art/tiles.png\" width=\"16\" height=\"16\"/></tile>\n";
    struct Case {
        // An empty `leftOut` means the report must end after the layer counts, with nothing named.
        std::string body, leftOut;
        // Extra attributes for the map's own tag. The default lets the cases that need none leave
        // the field away.
        std::string mapAttributes = {};
    };
    // The first body holds only what is read. Its gid 2147483650 is 2147483648 + 2: tile 2 with
    // the top bit set, which in TMX means flipped horizontally. The object "wall" is too large
    // because 2000 pixels need 32 cells of 64 and 1000 need 16, together 512, over the limit of
    // 256. A body with several faults expects one sentence a line, in a fixed order.
    const Case cases[] = {
        {"  <object id=\"2\" name=\"round\" x=\"1\" y=\"1\" width=\"4\" height=\"4\"><ellipse/></object>\n"
         "  <object id=\"3\" name=\"spot\" x=\"2\" y=\"2\"><point/></object>\n"
         "  <object id=\"4\" name=\"fence\" x=\"0\" y=\"0\"><polyline points=\"0,0 4,4\"/></object>\n"
         "  <object id=\"5\" name=\"pond\" x=\"0\" y=\"0\"><polygon points=\"0,0 4,0 4,4\"/></object>\n"
         "  <object id=\"6\" name=\"flipped\" gid=\"2147483650\" x=\"0\" y=\"8\" width=\"8\" height=\"8\"/>\n"
         "  <object id=\"7\" template=\"box.tx\" x=\"8\" y=\"8\"/>\n" + endLayer +
             tileLayer("<data encoding=\"base64\" compression=\"zlib\">eJxjYmBgYELCAABgAAk=</data>") + collection +
             " </tileset>\n <imagelayer id=\"3\" name=\"sky\">\n  <image source=\"art/tiles.png\"/>\n </imagelayer>\n",
         ""},
        {endLayer + tileLayer("<data encoding=\"base64\" compression=\"gzip\">H4sIAO0HIWsC/2NgQAUAVUu77BAAAAA=</data>"),
         "Tile layer 'ground' was left out: its tiles are compressed with 'gzip', which is not read."},
        {endLayer + tileLayer("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"2\" height=\"2\">1,1,1,1</chunk></data>"),
         "Tile layer 'ground' was left out: its tiles are kept in the chunks of an infinite map, which are not read."},
        {endLayer + tileLayer("<data><tile gid=\"1\"/><tile gid=\"1\"/><tile gid=\"1\"/><tile gid=\"1\"/></data>"),
         "Tile layer 'ground' was left out: its tiles are written as XML elements, which are not read."},
        {endLayer + " <layer name=\"ground\" width=\"2\" height=\"2\">\n  <data encoding=\"csv\">1,1,1,1</data>\n </layer>\n",
         "Tile layer 'ground' was left out: it has no id."},
        {endLayer + " <imagelayer id=\"3\" name=\"sky\"/>\n", "Image layer 'sky' was left out: it has no picture."},
        {endLayer + " <imagelayer id=\"3\" name=\"\">\n  <image source=\"art/sky.png\"/>\n </imagelayer>\n",
         "Image layer 3 was left out: its picture 'art/sky.png' is missing."},
        {"  <object id=\"2\" name=\"sign\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"><text>Hello</text></object>\n" + endLayer,
         "The text of object 'sign' in layer 'plain' was left out: text objects are not read."},
        {"  <object id=\"2\" name=\"crate\" template=\"crate.tx\" x=\"0\" y=\"0\"/>\n" + endLayer,
         "Object 'crate' in layer 'plain' was left out: its template 'crate.tx' could not be read."},
        {"  <object id=\"2\" template=\"own.tx\" x=\"0\" y=\"0\"/>\n" + endLayer,
         "Object 2 in layer 'plain' was left out: its template 'own.tx' holds a tile set of its own, which is not read."},
        {"  <object id=\"2\" x=\"0\" y=\"0\" width=\"-4\" height=\"8\"/>\n" + endLayer,
         "Object 2 in layer 'plain' was left out: its size is below 0."},
        {"  <object id=\"2\" name=\"wall\" x=\"0\" y=\"0\" width=\"2000\" height=\"1000\"/>\n" + endLayer,
         "Object 'wall' in layer 'plain' was left out: it spans more than 256 cells of its layer's grid of 64 pixels."},
        {endLayer + " <objectgroup name=\"things\">\n  <object id=\"2\" name=\"lamp\"/>\n  <object id=\"3\"/>\n"
                    " </objectgroup>\n",
         "Object layer 'things' with its objects 'lamp', id 3 was left out: it has no id."},
        {endLayer + " <tileset firstgid=\"10\" name=\"empty\" tilewidth=\"8\" tileheight=\"8\"/>\n",
         "Tile set 'empty' was left out: it has no picture."},
        {endLayer + " <tileset firstgid=\"10\" name=\"held\" tilewidth=\"8\" tileheight=\"8\">\n  <image format=\"png\">"
                    "<data encoding=\"base64\">iVBORw0KGgo=</data></image>\n </tileset>\n",
         "Tile set 'held' was left out: its picture is held inside the file, which is not read."},
        {endLayer + " <tileset name=\"nowhere\" tilewidth=\"8\" tileheight=\"8\">\n  <image source=\"art/tiles.png\"/>\n"
                    " </tileset>\n",
         "Tile set 'nowhere' was left out: it has no firstgid."},
        {endLayer + collection + "  <tile id=\"1\"><image source=\"art/photo.jpg\" width=\"16\" height=\"16\"/></tile>\n"
                                 " </tileset>\n",
         "Tile 1 of tile set 'loose' was left out: its picture 'art/photo.jpg' is not a .png or .bmp file."},
        // A second picture of one file name is a tile of its own.
        {endLayer + collection + "  <tile id=\"1\"><image source=\"more/tiles.png\"/></tile>\n </tileset>\n", ""},
        {"  <object id=\"2\" name=\"twin\" x=\"0\" y=\"0\"/>\n  <object id=\"2\" name=\"other\" x=\"4\" y=\"4\"/>\n" + endLayer,
         "Object 'other' in layer 'plain' was left out: an earlier object of the layer has its id."},
        {endLayer + " <properties>\n  <property name=\"music\" value=\"calm.ogg\"/>\n  <property name=\"zovscn_name\" "
                    "value=\"level\"/>\n </properties>\n",
         "Property 'music' of the map was left out: properties of a map other than the kit's own are not read."},
        {endLayer + " <imagelayer id=\"3\" name=\"sky\" class=\"weather\" offsetx=\"4\" tintcolor=\"#ff0000\">\n  <properties>\n"
                    "   <property name=\"wind\" value=\"1\"/>\n   <property name=\"rain\" value=\"0\"/>\n  </properties>\n"
                    "  <image source=\"art/tiles.png\"/>\n </imagelayer>\n",
         "The class of image layer 'sky' was left out: classes of layers are not read.\nProperties 'wind', 'rain' of image "
         "layer 'sky' were left out: properties of a layer other than the kit's own are "
         "not read.\nThe tint colour of image layer 'sky' was left out: tints of layers are not read."},
        {endLayer + " <tileset firstgid=\"10\" name=\"loose\" class=\"ground\" objectalignment=\"center\" "
                    "tilerendersize=\"grid\" tilewidth=\"8\" tileheight=\"8\">\n  <tile id=\"0\" x=\"8\" y=\"0\" "
                    "width=\"8\" height=\"8\"><image source=\"art/tiles.png\" width=\"16\" height=\"16\"/></tile>\n"
                    "  <tile id=\"1\"><properties><property name=\"solid\" value=\"true\"/></properties>"
                                 "<image source=\"art/more.png\"/></tile>\n  <tile id=\"2\" probability=\"0.5\" type=\"rock\"><objectgroup><object x=\"0\" "
                                 "y=\"0\" width=\"4\" height=\"4\"/></objectgroup><image source=\"art/most.png\"/></tile>\n"
                                 "  <tileoffset x=\"0\" y=\"4\"/>\n  <properties><property name=\"biome\" value=\"sea\"/>"
                                 "</properties>\n  <wangsets><wangset name=\"shore\" type=\"corner\" tile=\"-1\"/></wangsets>\n"
                                 " </tileset>\n",
         "The class of tile set 'loose' was left out: classes of tile sets are not read.\nThe object alignment 'center' "
         "of tile set 'loose' was left out: tile objects are always placed by their bottom left corner.\nThe render "
         "size 'grid' of tile set 'loose' was left out: tiles are always drawn at their own size.\n"
         "The tile offset of tile set 'loose' was left out: offsets of tiles are not read.\nThe terrain sets of tile set "
         "'loose' were left out: terrain sets are not read.\nProperty 'biome' of tile set 'loose' was left out: properties "
         "of a tile set other than the kit's own are not read.\nThe properties of tile 1 of tile set 'loose' were left "
         "out: properties of tiles are not read.\nThe collision shapes of tile 2 of tile set 'loose' were left out: "
         "collision shapes of tiles are not read.\nThe classes of tile 2 of tile set 'loose' were left out: classes of tiles "
         "are not read.\nThe probabilities of tile 2 of tile set 'loose' were left out: probabilities of tiles are not "
         "read.\nThe picture areas of tile 0 of tile set 'loose' were left out: a tile's picture is always taken whole."},
        {endLayer, "The class of the map was left out: classes of maps are not read.\nThe render order 'left-up' of the map "
                   "was left out: tiles are always drawn right-down.\nThe parallax origin of the map was left out: parallax "
                   "origins are not read.",
         " class=\"dungeon\" renderorder=\"left-up\" parallaxoriginx=\"16\""},
        {"  <object id=\"2\" name=\"note\" x=\"0\" y=\"0\">\n   <properties>\n    <property name=\"lines\">one\ntwo"
         "</property>\n    <property name=\"stats\" type=\"class\"><properties><property name=\"hp\" value=\"3\"/>"
         "</properties></property>\n    <property name=\"plain\" value=\"kept\"/>\n   </properties>\n  </object>\n" + endLayer,
         "The value of property 'stats' of object 'note' in layer 'plain' was left out: the members of a class property "
         "are not read."},
        {"  <object id=\"2\" template=\"sign.tx\" x=\"0\" y=\"0\"/>\n" + endLayer,
         "The text of object 2 in layer 'plain' was left out: text objects are not read."},
        {endLayer + " <imagelayer id=\"3\" name=\"sky\">\n  <image format=\"png\"><data encoding=\"base64\">iVBORw0KGgo="
                    "</data></image>\n </imagelayer>\n",
         "Image layer 'sky' was left out: its picture is held inside the file, which is not read."},
    };
    const std::string header = "TMX Scene was imported.\n\nSource: level.tmx\nKDC resource: level.tmx\n";
    for (const Case& c : cases) {
        // All the cases use one file and one block name, so from the second on the import writes
        // over the map stored just before. No answers are scripted, as that must not raise a box.
        writeFile(folder + "/level.tmx", map(c.body, c.mapAttributes));
        Kestrova::string report;
        ASSERT_EQ(tab()->importTmxScene((folder + "/level.tmx").c_str(), "level.tmx", report), 0) << c.leftOut << logText();
        const std::string text = report.c_str();
        // The numbers of layers differ from case to case and are not compared here. The search
        // finds the last line of the counts, and only what follows it is checked.
        const size_t counts = text.find("Image layers: ");
        ASSERT_EQ(text.rfind(header, 0), 0u) << text;
        // Has to hold before the next line, which starts its search at this position.
        ASSERT_NE(counts, std::string::npos) << text;
        const size_t end = text.find('\n', counts);
        // When nothing was left out, the counts are the end of the text and no newline follows, so
        // the tail is empty. Otherwise the tail starts with the newline that ends the counts, the
        // first of the two expected.
        EXPECT_EQ(end == std::string::npos ? std::string() : text.substr(end), c.leftOut.empty() ? "" : "\n\n" + c.leftOut)
            << c.body;
    }

    std::vector<std::string> seen;
    // The only layer cannot be read, and the map also has the property "music", which an earlier
    // case reports. Here the box must not mention it, because there is no stored map it could be
    // missing from.
    writeFile(folder + "/lost.tmx", "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"2\" "
                                    "height=\"2\" tilewidth=\"8\" tileheight=\"8\">\n" +
                                        tileLayer("<data encoding=\"base64\" compression=\"zstd\">KLUv/QBYgQAAAAAA</data>") +
                                        " <properties><property name=\"music\" value=\"calm.ogg\"/></properties>\n</map>\n");
    Kestrova::string report;
    EXPECT_EQ(answeringAll({{SDLK_O, 0}}, seen,
                           [&] { return tab()->importTmxScene((folder + "/lost.tmx").c_str(), "lost.tmx", report); }),
              -1);
    EXPECT_EQ(seen.empty() ? "" : seen.back(),
              "TileMap import|Failed to load TileMap. File may be invalid or dependencies missing.||Failed to parse "
              "<data> for layer 'ground'.|Tile layer 'ground' was left out: its tiles are compressed with 'zstd', which "
              "is not read.");
}

// One picture as a map's tile set and as its image layer: the map is stored (its load-back runs
// while the map from disk is open), and two copies of it load side by side, each with its tiles
// and its picture.
TEST_F(TiledImportTest, APictureSharedByATileSetAndAnImageLayerLoadsForEveryOpenMap) {
    // Uses one file in two roles within a map. The map is stored, then loaded twice with both
    // scenes left open, so that pictures or tiles shared between them would show as missing in the
    // second.
    openTab();
    writeFile(folder + "/pic.png", fileText(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png"));
    writeFile(folder + "/shared.tmx",
              "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
              "tilewidth=\"8\" tileheight=\"8\">\n <tileset firstgid=\"1\" name=\"pic\" tilewidth=\"8\" tileheight=\"8\" "
              "tilecount=\"4\" columns=\"2\">\n  <image source=\"pic.png\" width=\"16\" height=\"16\"/>\n </tileset>\n"
              " <layer id=\"1\" name=\"ground\" width=\"4\" height=\"4\">\n  <data encoding=\"csv\">\n"
              "1,2,3,4,\n4,3,2,1,\n1,2,3,4,\n4,3,2,1\n</data>\n </layer>\n"
              " <imagelayer id=\"2\" name=\"picture\">\n  <image source=\"pic.png\" width=\"16\" height=\"16\"/>\n"
              " </imagelayer>\n</map>\n");
    Kestrova::string report;
    std::vector<std::string> seen;
    // No box is expected. The O is there for a refusal, so that its text reaches `seen` and can be
    // printed with the failure.
    ASSERT_EQ(answeringAll({{SDLK_O, 0}}, seen,
                           [&] { return tab()->importTmxScene((folder + "/shared.tmx").c_str(), "shared.tmx", report); }),
              0)
        << (seen.empty() ? "" : seen.back()) << logText();
    // front() is reached only if the check fails, and then the vector is not empty: the streamed
    // text is not evaluated on success.
    EXPECT_TRUE(seen.empty()) << seen.front();
    int open[2] = {0, 0};
    // The first scene stays open while the second loads. Closing it inside the loop would take
    // away what the test is about.
    for (int& id : open) {
        id = kit().sceneMgr().load(status->archiveId, "shared.tmx", nullptr);
        ASSERT_GT(id, 0) << kit().sceneMgr().getLoadError().c_str();
        Scene& stored = *kit().sceneMgr().get(id);
        // Number 1 is the first tile of the set. An id above 0 shows that this scene got tiles of
        // its own reading, even when the other copy is open.
        EXPECT_GT(stored.getTileResourceID(1), 0);
        EXPECT_EQ(stored.getLayerCount(SLT_IMAGE), 1);
    }
    for (int id : open) kit().sceneMgr().close(id);
}

// Tiled projects keep maps and templates in folders of their own: a map naming
// "../../templates/chest.tx" is stored with its template, which the archive takes under its
// file name, and each object reads back with what the template gives it.
TEST_F(TiledImportTest, ATemplateFromOutsideTheMapsFolderIsStoredWithTheMap) {
    // Stores a map that reaches its template by a path upwards and reads the two objects back, one
    // that takes everything from the template and one that changes the name.
    openTab();
    writeFile(folder + "/templates/chest.tx",
              "<?xml version=\"1.0\"?>\n<template>\n <object name=\"chest\" type=\"Loot\" width=\"8\" height=\"8\">\n"
              "  <properties><property name=\"gold\" type=\"int\" value=\"5\"/></properties>\n </object>\n</template>\n");
    // From maps/forest the path "../../templates" leads to the "templates" folder written above.
    // writeFile() creates the folders in between.
    writeFile(folder + "/maps/forest/level1.tmx",
              "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
              "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"things\">\n"
              "  <object id=\"1\" template=\"../../templates/chest.tx\" x=\"4\" y=\"4\"/>\n"
              "  <object id=\"2\" template=\"../../templates/chest.tx\" name=\"lid\" x=\"12\" y=\"4\"/>\n"
              " </objectgroup>\n</map>\n");
    Kestrova::string report;
    std::vector<std::string> seen;
    ASSERT_EQ(answeringAll({{SDLK_O, 0}}, seen,
                           [&] {
                               return tab()->importTmxScene((folder + "/maps/forest/level1.tmx").c_str(), "level1.tmx",
                                                            report);
                           }),
              0)
        << (seen.empty() ? "" : seen.back()) << logText();
    // The block has the bare file name; nothing of "../../templates/" is kept in it.
    EXPECT_NE(loadBlock("chest.tx"), "<missing>");
    const int stored = kit().sceneMgr().load(status->archiveId, "level1.tmx", nullptr);
    ASSERT_GT(stored, 0) << kit().sceneMgr().getLoadError().c_str();
    SceneLayerObject::ObjectList objects;
    kit().sceneMgr().get(stored)->accessLayerObject(1)->getObjects(objects);
    std::multiset<std::string> readBack;
    for (SceneObject* object : objects)
        readBack.insert(std::string(object->getName().c_str()) + " " + object->getType().c_str() + " gold " +
                        std::to_string(object->getPropertyInt("gold", -1)));
    kit().sceneMgr().close(stored);
    // The second object replaces only the name; its type and the gold still come from the
    // template. A gold of -1 would mean that the property was not found.
    EXPECT_EQ(readBack, (std::multiset<std::string>{"chest Loot gold 5", "lid Loot gold 5"}));
}

// The tiles of a collection each keep their own picture through the imports, whatever their
// files are called or hold. A map is stored without a box, every picture under a name of its
// own (one file named twice, or one picture twice, may be stored once), and loads with each
// tile showing its picture. A tile set integrated on its own is refused when two files would
// take one name; otherwise it loads from the archive with each tile's picture.
TEST_F(TiledImportTest, CollectionTilesKeepTheirOwnPicturesThroughTheImports) {
    // Runs each collection through both ways in: as a tile set integrated alone, and inside a map.
    // Two files with one name are refused in the first but stored under separate names in the
    // second, so a case has one expected box and one list of widths.
    openTab();
    const std::string small = fileText(std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png");  // 16 wide
    const std::string wide = fileText(std::string(KESTROVA_TEST_DATA) + "/scene/background.png");   // 24 wide
    const std::string clash = "TileSet import|Different image files use the same resource name: \"grass.png\". Rename "
                              "one of them before importing.";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // path in the folder, bytes
        std::vector<std::string> sources;                        // one tile each
        // The expected width for each source, in the same order. The two test pictures differ in
        // width, 16 against 24, so the width alone tells which one a tile got.
        std::vector<int> widths;
        std::string tileSetBox;  // the integration's refusal, or none
        // Stored in the archive before the imports: block name, bytes.
        std::vector<std::pair<std::string, std::string>> storedBefore = {};
    };
    // A clash depends on the name and not on the bytes: the third case is refused by the
    // integration although two of its three files are equal. The fourth names one file by two
    // paths, which is no clash.
    const Case cases[] = {
        {"one file name in two folders", {{"a/grass.png", small}, {"b/grass.png", wide}}, {"a/grass.png", "b/grass.png"},
         {16, 24}, clash},
        // The first is the picture the archive holds as tile_sheet.png.
        {"the same picture under two names", {{"a/grass.png", small}, {"a/hill.png", small}, {"b/moss.png", wide}},
         {"a/grass.png", "a/hill.png", "b/moss.png"}, {16, 16, 24}, ""},
        {"the same picture under one name in two folders",
         {{"a/grass.png", wide}, {"b/grass.png", small}, {"c/grass.png", small}},
         {"a/grass.png", "b/grass.png", "c/grass.png"}, {24, 16, 16}, clash},
        {"one file named twice", {{"a/reed.png", small}, {"b/rush.png", wide}},
         {"a/reed.png", "b/../a/reed.png", "b/rush.png"}, {16, 16, 24}, ""},
        {"two pictures the archive holds already", {{"a/fern.png", wide}, {"a/vine.png", wide}, {"b/ivy.png", small}},
         {"a/fern.png", "a/vine.png", "b/ivy.png"}, {24, 24, 16}, "", {{"turf.png", wide}}},
    };
    // The width of the picture each tile of the scene `id` shows, -1 for a tile it lacks.
    const auto widthsOf = [this](int id, size_t tiles) {
        // Besides measuring, this lambda closes the scene, so an id handed to it must not be used
        // afterwards.
        std::vector<int> widths;
        // Numbers in a map start at 1 because the tile set has firstgid 1, and 0 stands for an
        // empty cell. The tile with id 0 is therefore number 1.
        for (size_t gid = 1; gid <= tiles; ++gid) {
            Tile* tile = kit().tileMgr().get(kit().sceneMgr().get(id)->getTileResourceID(unsigned(gid)));
            Image* picture = tile ? kit().imageMgr().get(tile->getImage()) : nullptr;
            widths.push_back(picture ? picture->getWidth() : -1);
        }
        kit().sceneMgr().close(id);
        return widths;
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A numbered folder for every case, since several of them use the same file names with
        // other bytes.
        const std::string here = folder + "/" + std::to_string(++round);
        for (const auto& [path, bytes] : c.files) writeFile(here + "/" + path, bytes);
        for (const auto& [block, bytes] : c.storedBefore) {
            writeFile(here + "/stored.png", bytes);
            const int picture = kit().imageMgr().loadFromFile((here + "/stored.png").c_str(), "");
            ASSERT_GT(picture, 0);
            // Goes through the kit's own save, so that the archive holds the picture in the form
            // in which the import will find it.
            ASSERT_EQ(kit().imageMgr().get(picture)->save(status->archiveId, block.c_str()), 0);
            kit().imageMgr().close(picture);
        }
        std::string tiles, cells;
        for (size_t i = 0; i < c.sources.size(); ++i) {
            tiles += "  <tile id=\"" + std::to_string(i) + "\"><image source=\"" + c.sources[i] + "\"/></tile>\n";
            // No comma before the first number: three sources give "1,2,3", one cell for each
            // tile.
            if (i) cells += ",";
            cells += std::to_string(i + 1);
        }
        // A map one cell high and as wide as there are tiles, so that every tile is used once. The
        // tile set is passed in, as the same map is needed with an archive address and with the
        // tiles written out.
        const auto map = [&](const std::string& tileSet) {
            return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"" +
                   std::to_string(c.sources.size()) + "\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">\n" + tileSet +
                   " <layer id=\"1\" name=\"ground\" width=\"" + std::to_string(c.sources.size()) +
                   "\" height=\"1\">\n  <data encoding=\"csv\">" + cells + "</data>\n </layer>\n</map>\n";
        };

        // The tile set alone, integrated into the archive.
        const std::string tileSetName = "set" + std::to_string(round) + ".tsx";
        writeFile(here + "/" + tileSetName, "<?xml version=\"1.0\"?>\n<tileset name=\"meadow\" tilewidth=\"24\" "
                                            "tileheight=\"16\">\n" + tiles + "</tileset>\n");
        // Read after the pictures of `storedBefore` are saved, so that these do not count as
        // something the import wrote.
        const std::vector<std::string> before = blockIndex();
        std::vector<std::string> seen;
        const int integrated = answeringAll({{SDLK_O, 0}}, seen, [&] {
            return tab()->integrateTileSet((here + "/" + tileSetName).c_str(), tileSetName.c_str());
        });
        // The expected box also decides the expected result: an empty text means success.
        EXPECT_EQ(integrated, c.tileSetBox.empty() ? 0 : -1);
        EXPECT_EQ(seen.empty() ? "" : seen.front(), c.tileSetBox);
        if (integrated == 0) {
            // A tile set alone cannot be drawn or loaded as a scene, so a small map in memory
            // refers to it by its address in the archive.
            const std::string viaArchive = map(" <tileset firstgid=\"1\" source=\"kdc://" + archiveName + "/" +
                                               tileSetName + "\"/>\n");
            const int fromArchive = kit().sceneMgr().loadFromBuffer(viaArchive.data(), int(viaArchive.size()),
                                                                    "through_archive.tmx", status->filePath, nullptr);
            EXPECT_GT(fromArchive, 0) << kit().sceneMgr().getLoadError().c_str();
            // EXPECT with an `if` is used here, not ASSERT, so that a failure still lets the map
            // half of this case and the remaining cases run.
            if (fromArchive > 0) {
                EXPECT_EQ(widthsOf(fromArchive, c.sources.size()), c.widths) << loadBlock(tileSetName);
            }
        } else {
            // With a name clash not even the pictures without a conflict may have been stored.
            EXPECT_EQ(blockIndex(), before);
        }

        // The map holding the tile set, from disk.
        writeFile(here + "/level.tmx",
                  map(" <tileset firstgid=\"1\" name=\"meadow\" tilewidth=\"24\" tileheight=\"16\">\n" + tiles +
                      " </tileset>\n"));
        const std::string name = "level" + std::to_string(round) + ".tmx";
        Kestrova::string report;
        seen.clear();
        // The import of the map must succeed in every case, also where the integration above was
        // refused.
        const int imported = answeringAll(
            {{SDLK_O, 0}}, seen, [&] { return tab()->importTmxScene((here + "/level.tmx").c_str(), name.c_str(), report); });
        EXPECT_EQ(imported, 0) << (seen.empty() ? "" : seen.back());
        if (imported != 0) continue;
        EXPECT_TRUE(seen.empty()) << seen.front();
        // A tile that loses its picture would be named in the report with these words, even though
        // the import itself succeeds.
        EXPECT_EQ(std::string(report.c_str()).find("left out"), std::string::npos) << report.c_str();
        const int stored = kit().sceneMgr().load(status->archiveId, name.c_str(), nullptr);
        EXPECT_GT(stored, 0) << kit().sceneMgr().getLoadError().c_str() << loadBlock(name);
        if (stored > 0) {
            // Printing the stored map with a failure shows which block each tile was made to point
            // to.
            EXPECT_EQ(widthsOf(stored, c.sources.size()), c.widths) << loadBlock(name);
        }
    }
}

// Typed properties of a map's objects are stored with their types, and the stored map reads
// back with their values.
TEST_F(TiledImportTest, TypedObjectPropertiesAreStoredWithTheirTypes) {
    // Puts one property of each type on a single object, compares the stored text line by line,
    // and then reads four of the values back through the object of the loaded map.
    openTab();
    struct Case {
        const char* name;
        const char* type;
        const char* value;
    } cases[] = {
        {"count", "int", "42"},  {"speed", "float", "2.5"},         {"open", "bool", "true"},
        {"art", "file", "a.png"}, {"tint", "color", "#ff102030"}, {"target", "object", "1"},
        {"note", "", "hello"},
    };
    std::string properties;
    // The first character of `type` tells whether there is one. "note" has none, so its line is
    // written without the attribute, which in TMX means a string.
    for (const Case& c : cases)
        properties += "    <property name=\"" + std::string(c.name) + "\"" +
                      (*c.type ? " type=\"" + std::string(c.type) + "\"" : "") + " value=\"" + c.value + "\"/>\n";
    writeFile(folder + "/level.tmx",
              "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
              "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"things\">\n"
              "  <object id=\"1\" name=\"thing\" x=\"4\" y=\"4\" width=\"8\" height=\"8\">\n   <properties>\n" +
                  properties + "   </properties>\n  </object>\n </objectgroup>\n</map>\n");
    Kestrova::string report;
    std::vector<std::string> seen;
    ASSERT_EQ(answeringAll({{SDLK_O, 0}}, seen,
                           [&] { return tab()->importTmxScene((folder + "/level.tmx").c_str(), "level.tmx", report); }),
              0)
        << (seen.empty() ? "" : seen.back()) << logText();
    const std::string stored = loadBlock("level.tmx");
    for (const Case& c : cases) {
        // The file on disk gives the type before the value, and the stored form gives it after.
        // The line is therefore what the kit writes, not a copy of the input.
        const std::string line = "<property name=\"" + std::string(c.name) + "\" value=\"" + c.value + "\"" +
                                 (*c.type ? " type=\"" + std::string(c.type) + "\"" : "") + "/>";
        EXPECT_NE(stored.find(line), std::string::npos) << line << "\n" << stored;
    }
    const int id = kit().sceneMgr().load(status->archiveId, "level.tmx", nullptr);
    ASSERT_GT(id, 0) << kit().sceneMgr().getLoadError().c_str();
    SceneLayerObject::ObjectList objects;
    kit().sceneMgr().get(id)->accessLayerObject(1)->getObjects(objects);
    // Guards front() on the next line, which needs at least one object.
    ASSERT_EQ(objects.size(), 1u);
    // Refers to an object of the open scene, so every check on it must come before the scene is
    // closed.
    const SceneObject& thing = *objects.front();
    EXPECT_EQ(thing.getPropertyInt("count", 0), 42);
    // 2.5 can be held exactly in a float, so a plain comparison is enough.
    EXPECT_EQ(thing.getPropertyFloat("speed", 0.0f), 2.5f);
    EXPECT_TRUE(thing.getPropertyBool("open", false));
    EXPECT_STREQ(thing.getPropertyString("tint", "").c_str(), "#ff102030");
    kit().sceneMgr().close(id);
}

// A picture the archive already stores is named again, not stored a second time, whatever
// name it is stored under: here its own name holds another picture, and sky_1.png holds it
// (the map is the picture's size, so that the picture is stored as it is).
TEST_F(TiledImportTest, APictureTheArchiveStoresUnderAnotherNameIsNotStoredAgain) {
    // Fills the name the picture would take with another picture, stores the picture itself under
    // a second name, and checks that the imported map points to that second block.
    openTab();
    const std::string sky = std::string(KESTROVA_TEST_DATA) + "/scene/background.png";
    // On disk the picture is called sky.png, so the import will first think of the block of that
    // name, which holds something else.
    writeFile(folder + "/sky.png", fileText(sky));
    // The two blocks are crossed on purpose: "sky.png" gets the tile sheet, and "sky_1.png" gets
    // the picture that the map will bring.
    for (const auto& [file, name] : {std::pair{std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png", "sky.png"},
                                     std::pair{sky, "sky_1.png"}}) {
        const int picture = kit().imageMgr().loadFromFile(file.c_str(), "");
        ASSERT_GT(picture, 0) << file;
        ASSERT_EQ(kit().imageMgr().get(picture)->save(status->archiveId, name), 0) << name;
        kit().imageMgr().close(picture);
    }
    // Three cells of 8 pixels give a width of 24, which is the width of the picture.
    writeFile(folder + "/level.tmx",
              "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"3\" height=\"2\" "
              "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"things\"/>\n"
              " <objectgroup id=\"2\" name=\"more\"/>\n <imagelayer id=\"3\" name=\"sky\">\n"
              "  <image source=\"sky.png\"/>\n </imagelayer>\n</map>\n");
    // Read once both blocks are stored, so the list must be the same after the import.
    const std::vector<std::string> pictures = activeBlocks("ZOV_IMAGE");
    Kestrova::string report;
    std::vector<std::string> seen;
    ASSERT_EQ(answeringAll({{SDLK_O, 0}}, seen,
                           [&] { return tab()->importTmxScene((folder + "/level.tmx").c_str(), "level.tmx", report); }),
              0)
        << (seen.empty() ? "" : seen.back()) << logText();
    EXPECT_EQ(activeBlocks("ZOV_IMAGE"), pictures) << "the picture was stored again";
    // The map has a single picture, so the whole list of its sources is one address, and it must
    // lead to the block that holds the same picture and not to the one with the same name.
    EXPECT_EQ(sourcesOf(loadBlock("level.tmx")), (std::vector<std::string>{"kdc://" + archiveName + "/sky_1.png"}))
        << loadBlock("level.tmx");
    const int stored = kit().sceneMgr().load(status->archiveId, "level.tmx", nullptr);
    ASSERT_GT(stored, 0) << kit().sceneMgr().getLoadError().c_str();
    kit().sceneMgr().close(stored);
}

}  // namespace
