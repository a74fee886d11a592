// A value XML cannot hold (a control character, U+FFFE, a lone surrogate, bytes that are not
// UTF-8) in anything a writer of the kit puts into a document, the level writer's map, tile sets
// and templates and the configuration, refuses the save with the value and the character or byte
// named and writes nothing: what was stored before stays byte for byte. Tabs, line breaks and other characters go through.
#include <Kestrova/Archive.h>
#include <Kestrova/Memory.h>
#include <Kestrova/XML.h>

#include "level_fixture.h"

#include <filesystem>
#include <functional>
#include <map>
#include <new>

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every file under `dir` with its bytes.
std::map<std::string, std::string> filesUnder(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().string()] = readWholeFile(entry.path().string());
    return files;
}

// What the level holds where a value can go astray; each of them one at a time takes the value tried.
struct LevelValues {
    std::string levelName = "level";
    std::string layerName = "things";
    std::string objectName = "crate";
    std::string propertyValue = "gold";
    std::string templateProperty = "oak";
    std::string sheetFile = "sheet.png";
};

struct Place {
    const char* what;
    std::function<void(LevelValues&, const std::string&)> put;
};

const Place kLevelPlaces[] = {
    {"the level's name", [](LevelValues& v, const std::string& value) { v.levelName = "lev" + value + "el"; }},
    {"an object layer's name", [](LevelValues& v, const std::string& value) { v.layerName = "th" + value + "ings"; }},
    {"an object's name", [](LevelValues& v, const std::string& value) { v.objectName = "cr" + value + "ate"; }},
    {"an object's property", [](LevelValues& v, const std::string& value) { v.propertyValue = "go" + value + "ld"; }},
    {"a template's property", [](LevelValues& v, const std::string& value) { v.templateProperty = "o" + value + "ak"; }},
    {"a tile set's picture file", [](LevelValues& v, const std::string& value) { v.sheetFile = "sh" + value + "eet.png"; }},
};

struct Forbidden {
    std::string bytes;
    const char* named;
    const char* why = "which XML does not allow";
};

const Forbidden kForbidden[] = {
    {"\x01", "the control character U+0001"},
    {"\x0B", "the control character U+000B"},
    {"\x1B", "the control character U+001B"},
    {"\xEF\xBF\xBE", "the character U+FFFE"},
    {"\xED\xA0\x80", "the character U+D800"},
    // Bytes that are not UTF-8: another encoding's letter, a sequence cut short, an overlong form.
    {"\xE9", "the byte 0xE9", "which is not UTF-8"},
    {"\x93", "the byte 0x93", "which is not UTF-8"},
    {"\xE6\xBC", "the byte 0xE6", "which is not UTF-8"},
    {"\xC0\xAF", "the byte 0xC0", "which is not UTF-8"},
};

// Characters XML holds, which every writer lets through.
const char* const kAllowed[] = {"\t", "\n", "\xC3\xA9", "\xF0\x9F\x98\x80"};

}  // namespace

class ValuesXMLCannotHold : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        dir = freshDir("xml-values");
        fs::copy_file(sceneData("tile_sheet.png"), dir + "/sheet.png");
    }
    void TearDown() override {
        for (int id : made) scenes().close(id);
        LevelTest::TearDown();
        fs::remove_all(dir);
    }

    // A scene of a tile layer drawn from the picture file of `values`, and an object layer with
    // an object of its own and one made from a template.
    Scene& level(const LevelValues& values) {
        const int id = scenes().create(("Built" + std::to_string(made.size())).c_str(), 3);
        EXPECT_GT(id, 0);
        made.push_back(id);
        Scene& s = *scenes().get(id);
        const std::string sheet = dir + "/" + values.sheetFile;
        if (!fs::exists(sheet)) fs::copy_file(dir + "/sheet.png", sheet);
        EXPECT_EQ(s.createTileSetFromFile(sheet.c_str(), 1, 8, 8), 1);
        EXPECT_EQ(s.createLayer("tiles", SLT_TILE, 1, 2, 2), 1);
        s.accessLayerTile(1)->setCellWidth(8);
        s.accessLayerTile(1)->setCellHeight(8);
        s.accessLayerTile(1)->getCells()[0][0] = 1;
        EXPECT_EQ(s.createLayer(values.layerName.c_str(), SLT_OBJECT, 2, 16, 0), 2);
        SceneLayerObject* layer = s.accessLayerObject(2);
        auto* own = new (std::nothrow) SceneObject();
        EXPECT_TRUE(own->setName(values.objectName.c_str()));
        EXPECT_TRUE(own->setProperty("loot", values.propertyValue.c_str()));
        own->setPosition(4, 4, true);
        EXPECT_GT(layer->addObject(own), 0);
        auto* fromTemplate = new (std::nothrow) SceneObject();
        EXPECT_TRUE(fromTemplate->setName("barrel"));
        EXPECT_TRUE(fromTemplate->setProperty("wood", values.templateProperty.c_str()));
        SceneAccess::object(*fromTemplate).templatePath = "templates/barrel.tx";
        fromTemplate->setPosition(8, 8, true);
        EXPECT_GT(layer->addObject(fromTemplate), 0);
        return s;
    }

    std::string dir;
    std::vector<int> made;
};

// Each route of the level writer and of the configuration, for each place and character: the
// call fails with -511, says which value and which character, and what an earlier save stored
// (the files beside the map, the archive) is as it was.
TEST_F(ValuesXMLCannotHold, EveryWriterRefusesTheSaveNamingTheValueAndItsCharacterAndWritesNothing) {
    const std::string mapPath = dir + "/level.tmx";
    const std::string archive = dir + "/game.kdc";
    Scene& good = level(LevelValues{});
    ASSERT_EQ(good.save(mapPath.c_str(), "level", "", true), 0) << logText();
    ASSERT_EQ(good.save("level", "level", archive.c_str(), true), 0) << logText();

    for (const Place& place : kLevelPlaces) {
        for (const Forbidden& character : kForbidden) {
            SCOPED_TRACE(std::string(place.what) + " holding " + character.named);
            LevelValues values;
            place.put(values, character.bytes);
            Scene& bad = level(values);
            const std::map<std::string, std::string> before = filesUnder(dir);
            const size_t logMark = logText().size();

            EXPECT_EQ(bad.save(mapPath.c_str(), values.levelName.c_str(), "", true), -511);
            EXPECT_TRUE(contains(logText().substr(logMark), std::string(character.named) + ", " + character.why))
                << logText().substr(logMark);
            EXPECT_EQ(bad.save("level", values.levelName.c_str(), archive.c_str(), true), -511);
            string reason;
            EXPECT_EQ(bad.trySave("level", values.levelName.c_str(), archive.c_str(), true, reason), -511);
            EXPECT_TRUE(contains(reason.c_str(), "The level cannot be saved: in the ")) << reason.c_str();
            EXPECT_TRUE(contains(reason.c_str(), std::string(character.named) + ", " + character.why))
                << reason.c_str();
            unsigned char* text = nullptr;
            int size = 0;
            EXPECT_EQ(bad.saveToBuffer(text, size, mapPath.c_str(), values.levelName.c_str(), "", true), -511);
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(bad.serializeToBuffer(text, size, mapPath.c_str(), values.levelName.c_str(), "", true), -511);
            EXPECT_EQ(text, nullptr);
            EXPECT_TRUE(filesUnder(dir) == before) << "a refused save changed a file or the archive";
        }
    }
    // The level saved first still loads from both places.
    const int fromFile = scenes().loadFromFile(mapPath.c_str(), nullptr);
    EXPECT_GT(fromFile, 0) << logText();
    scenes().close(fromFile);
    const int fromArchive = scenes().load(archive.c_str(), "level.tmx", nullptr);
    EXPECT_GT(fromArchive, 0) << logText();
}

TEST_F(ValuesXMLCannotHold, TheConfigurationIsNotSavedWithAScreenNameOrTitleXMLCannotHold) {
    const std::string file = dir + "/settings.xml";
    const std::string archive = dir + "/config.kdc";
    Screen& screen = *config().get(0);
    ASSERT_EQ(config().save(file.c_str(), ""), 0) << logText();
    ASSERT_EQ(config().save("settings", archive.c_str()), 0) << logText();
    const int extra = config().create("second", 0);
    ASSERT_GT(extra, 0);
    const std::map<std::string, std::string> before = filesUnder(dir);

    const struct {
        const char* what;
        std::function<bool(const std::string&)> put;
        std::function<void()> undo;
    } places[] = {
        {"a screen's title", [&](const std::string& value) { return screen.setTitle(("Ga" + value + "me").c_str()); },
         [&] { screen.setTitle("Game"); }},
        {"a screen's name", [&](const std::string& value) { return config().setName(extra, ("sec" + value + "ond").c_str()) == 0; },
         [&] { config().setName(extra, "second"); }},
    };
    for (const auto& place : places) {
        for (const Forbidden& character : kForbidden) {
            SCOPED_TRACE(std::string(place.what) + " holding " + character.named);
            ASSERT_TRUE(place.put(character.bytes));
            const size_t logMark = logText().size();
            EXPECT_EQ(config().save(file.c_str(), ""), -511);
            EXPECT_TRUE(contains(logText().substr(logMark), std::string(character.named) + ", " + character.why))
                << logText().substr(logMark);
            EXPECT_EQ(config().save("settings", archive.c_str()), -511);
            EXPECT_TRUE(filesUnder(dir) == before) << "a refused save changed the file or the archive";
            place.undo();
        }
    }
}

// Tabs, line breaks, accented letters and emoji are no reason to refuse: each writer saves them
// and the kit reads them back as they were.
TEST_F(ValuesXMLCannotHold, CharactersXMLHoldsAreSavedAndReadBack) {
    const std::string archive = dir + "/game.kdc";
    int number = 0;
    for (const Place& place : kLevelPlaces) {
        for (const char* allowed : kAllowed) {
            // A file name holds no line break the tools around it would keep.
            if (std::string(place.what) == "a tile set's picture file" && std::string(allowed) == "\n") continue;
            SCOPED_TRACE(std::string(place.what) + " holding " + allowed);
            LevelValues values;
            place.put(values, allowed);
            Scene& s = level(values);
            const std::string mapPath = dir + "/level" + std::to_string(++number) + ".tmx";
            ASSERT_EQ(s.save(mapPath.c_str(), values.levelName.c_str(), "", true), 0) << logText();
            string reason;
            EXPECT_EQ(s.trySave("level", values.levelName.c_str(), archive.c_str(), true, reason), 0) << reason.c_str();
            const int loaded = scenes().loadFromFile(mapPath.c_str(), nullptr);
            ASSERT_GT(loaded, 0) << logText();
            made.push_back(loaded);
            const std::vector<SceneObject*> objects = objectsOf(*scenes().get(loaded), 2);
            ASSERT_EQ(objects.size(), 2u);
            EXPECT_EQ(objects[0]->getName().c_str(), values.objectName);
            EXPECT_EQ(objects[0]->getPropertyString("loot", "").c_str(), values.propertyValue);
            EXPECT_EQ(objects[1]->getPropertyString("wood", "").c_str(), values.templateProperty);
        }
    }

    const std::string file = dir + "/settings.xml";
    for (const char* allowed : kAllowed) {
        SCOPED_TRACE(std::string("a screen's title holding ") + allowed);
        const std::string title = std::string("Ga") + allowed + "me";
        ASSERT_TRUE(config().get(0)->setTitle(title.c_str()));
        ASSERT_EQ(config().save(file.c_str(), ""), 0) << logText();
        XMLMgr& documents = Main::instance().xmlMgr();
        const int id = documents.loadFromFile(file.c_str(), "");
        ASSERT_GT(id, 0) << logText();
        XML& document = *documents.get(id);
        ASSERT_TRUE(document.nodePointTo(3, "zov_config", "video", "screen"));
        EXPECT_EQ(document.getAttributeString("title", "").c_str(), title);
        documents.close(id);
    }
}
