// What a change does to a stored map, judged against the map as it stands: a change a map still
// loads with, one that breaks it, a map that does not load already (which no change is blamed
// for), and a trial that cannot be made on a full disk, which says so and why.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Tool.h>

#include "level_fixture.h"
#include "scene/stored_map_trial.h"
#include "small_file_system.h"

#include <filesystem>
#include <string>

namespace {

using Kestrova::Archive;
using Kestrova::StoredMapVerdict;

const std::string kTileSet =
    "<?xml version=\"1.0\"?>\n<tileset version=\"1.10\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\" "
    "tilecount=\"4\" columns=\"2\">\n <image source=\"sheet.png\" width=\"16\" height=\"16\"/>\n</tileset>\n";

class StoredMapVerdictTest : public LevelTest {
protected:
    static void store(Archive& archive, const std::string& name, const char* type, const std::string& bytes) {
        Archive::Block block;
        Kestrova::Main::instance().tool().szCopy(block.name, name.c_str(), sizeof block.name);
        Kestrova::Main::instance().tool().szCopy(block.type, type, sizeof block.type);
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        block.size = bytes.size();
        ASSERT_EQ(archive.blockAdd(block), 0) << name;
    }
    // An archive at `path` holding the 16x16 sheet, the tile set on it, a map of its four tiles,
    // and a map of them that also places an effect of an archive that is not there.
    static int gameArchive(const std::string& path) {
        const int id = Kestrova::Main::instance().archiveMgr().create(path.c_str());
        if (id <= 0) return id;
        Archive& archive = *Kestrova::Main::instance().archiveMgr().get(id);
        const int sheet = images().loadFromFile(sceneData("tile_sheet.png").c_str(), "");
        if (sheet <= 0 || images().get(sheet)->save(id, "sheet.png") != 0) return -1;
        images().close(sheet);
        const std::string tiles =
            "<tileset firstgid=\"1\" source=\"tiles.tsx\"/><layer id=\"1\" name=\"cells\" width=\"2\" height=\"2\">"
            "<data encoding=\"csv\">1,2,3,4</data></layer>";
        store(archive, "tiles.tsx", "ZOV_XML", kTileSet);
        store(archive, "good.tmx", "ZOV_XML", map(tiles, "", 2, 2));
        store(archive, "broken.tmx", "ZOV_XML",
              map(tiles + objectLayer("<object id=\"1\" name=\"ember\" type=\"ZovParticle\" x=\"2\" y=\"2\"><properties>"
                                      "<property name=\"zovscn_particle\" value=\"kdc://gone.kdc/ember\"/></properties>"
                                      "<point/></object>",
                                      2),
                  "", 2, 2));
        return id;
    }
    // Writes the tile set into the trial's scratch archive with tiles of `side` pixels.
    static std::function<int(int)> tileSetOf(int side) {
        return [side](int scratchId) {
            std::string text = kTileSet;
            for (const char* attribute : {"tilewidth=\"8\"", "tileheight=\"8\""}) {
                const size_t at = text.find(attribute);
                text.replace(at, std::string(attribute).size(),
                             std::string(attribute).substr(0, std::string(attribute).find('=')) + "=\"" +
                                 std::to_string(side) + "\"");
            }
            Archive* scratch = Kestrova::Main::instance().archiveMgr().get(scratchId);
            Archive::Block block;
            Kestrova::Main::instance().tool().szCopy(block.name, "tiles.tsx", sizeof block.name);
            Kestrova::Main::instance().tool().szCopy(block.type, "ZOV_XML", sizeof block.type);
            block.data = reinterpret_cast<uint8_t*>(text.data());
            block.size = text.size();
            return scratch ? scratch->blockAdd(block) : -1;
        };
    }
};

TEST_F(StoredMapVerdictTest, AChangeIsJudgedAgainstTheMapAsItStands) {
    const std::string dir = freshDir("map_verdict");
    const int id = gameArchive(dir + "/game.kdc");
    ASSERT_GT(id, 0) << logText();
    struct Case {
        const char* what;
        const char* map;
        int side;
        StoredMapVerdict::Kind kind;
        const char* reason;
    };
    const Case cases[] = {
        {"a map that still loads", "good.tmx", 8, StoredMapVerdict::LOADS, ""},
        {"a map the change breaks", "good.tmx", 16, StoredMapVerdict::BREAKS, "not found in loaded TileSets"},
        {"a map that does not load already, with a harmless change", "broken.tmx", 8, StoredMapVerdict::BROKEN_BEFORE,
         "ember"},
        {"a map that does not load already, with a breaking change", "broken.tmx", 16,
         StoredMapVerdict::BROKEN_BEFORE, "ember"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StoredMapVerdict verdict = Kestrova::judgeStoredMapChange(id, {"map", c.map}, tileSetOf(c.side));
        EXPECT_EQ(verdict.kind, c.kind) << verdict.reason.c_str();
        EXPECT_NE(std::string(verdict.reason.c_str()).find(c.reason), std::string::npos) << verdict.reason.c_str();
        EXPECT_EQ(verdict.kind == StoredMapVerdict::LOADS, verdict.reason.empty()) << verdict.reason.c_str();
    }
    // Nothing of the archive was written, and no scratch archive stays beside it.
    const int good = scenes().load(id, "good.tmx", nullptr);
    EXPECT_GT(good, 0) << scenes().getLoadError().c_str();
    if (good > 0) scenes().close(good);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("trial"), std::string::npos) << entry.path();
}

// On a full disk no scratch archive can be made: the map is not tried, and the verdict says so
// and why, instead of blaming the change.
TEST_F(StoredMapVerdictTest, ATrialThatCannotBeMadeSaysWhy) {
    const std::string dir = freshDir("map_verdict_full");
    const std::string small = dir + "/small";
    std::filesystem::create_directories(small);
    const int status = inSmallFileSystem(small, 512 * 1024, [&]() {
        const int id = gameArchive(small + "/game.kdc");
        if (id <= 0) return 101;
        if (!fillFileSystem(small, "filler")) return 102;
        const StoredMapVerdict verdict = Kestrova::judgeStoredMapChange(id, {"map", "good.tmx"}, tileSetOf(8));
        const std::string reason = verdict.reason.c_str();
        std::fprintf(stderr, "verdict %d: %s\n", int(verdict.kind), reason.c_str());
        if (verdict.kind != StoredMapVerdict::NOT_TRIED) return 103;
        if (reason.find("scratch archive") == std::string::npos || reason.find("Unknown") != std::string::npos)
            return 104;
        for (const auto& entry : std::filesystem::directory_iterator(small))
            if (entry.path().filename().string().find("trial") != std::string::npos) return 105;
        std::filesystem::remove(small + "/filler");
        return Kestrova::judgeStoredMapChange(id, {"map", "good.tmx"}, tileSetOf(8)).kind == StoredMapVerdict::LOADS ? 0 : 106;
    });
    if (status == kNoSmallFileSystem) GTEST_SKIP() << "the system makes no small file system here";
    EXPECT_EQ(status, 0) << "the child's line above says what it found";
}

}  // namespace
