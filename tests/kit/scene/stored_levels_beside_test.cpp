// A map names another archive by a path relative to its own ("kdc://other.kdc/ember"), so the
// levels that need a block of an archive live in it and in the archives of its folder: they are
// found there through the levels between, while files of that folder that are no archive this
// process can read, and the scratch archives trials leave beside, are passed over without a word.
// A map found beside is tried against the changed archive in a scratch copy of it, which leaves
// both real files as they were. A judgement of many maps loads each where it is stored as it
// stands (no scratch archive), and a change is written once, into one scratch archive that
// stands in for the changed archive for every map tried.
#include <Kestrova/Particle.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "level_fixture.h"
#include "scene/stored_levels_needing.h"
#include "scene/stored_map_trial.h"

namespace {

using namespace Kestrova;

std::string placing(const std::string& effect) {
    return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
           "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"fx\">\n"
           "  <object id=\"1\" name=\"torch\" type=\"ZovParticle\" x=\"8\" y=\"8\">\n   <properties>"
           "<property name=\"zovscn_particle\" value=\"" + effect + "\"/></properties>\n   <point/>\n  </object>\n"
           " </objectgroup>\n</map>\n";
}

class StoredLevelsBeside : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        dir = freshDir("folder");
        otherId = create("other.kdc");
        ASSERT_GT(otherId, 0);
        effect(otherId, "ember");
    }
    void TearDown() override {
        for (const int id : open) Main::instance().archiveMgr().close(id);
        std::filesystem::remove_all(dir);
        LevelTest::TearDown();
    }
    int create(const std::string& file) {
        const int id = Main::instance().archiveMgr().create((dir + "/" + file).c_str());
        if (id > 0) open.push_back(id);
        return id;
    }
    void close(int id) {
        open.erase(std::find(open.begin(), open.end(), id));
        Main::instance().archiveMgr().close(id);
    }
    static void effect(int archiveId, const char* name) {
        ParticleMgr& effects = Main::instance().particleMgr();
        const int emitter = effects.create(name, 10);
        ASSERT_GT(emitter, 0);
        ASSERT_TRUE(effects.get(emitter)->applyPreset(PEP_FIRE));
        ASSERT_EQ(effects.get(emitter)->save(archiveId, name), 0);
        effects.close(emitter);
    }
    static void put(int archiveId, const std::string& name, const char* type, const std::string& bytes) {
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
        std::snprintf(block.type, sizeof block.type, "%s", type);
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        block.size = bytes.size();
        ASSERT_GE(Main::instance().archiveMgr().get(archiveId)->blockAdd(block), 0) << name;
    }
    Archive& other() { return *Main::instance().archiveMgr().get(otherId); }
    // Every file of the folder with its bytes.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            found[entry.path().filename().string()] = readWholeFile(entry.path().string());
        return found;
    }

    std::string dir;
    int otherId = 0;
    std::vector<int> open;
};

// Where a level stands and what it names; whether it needs the effect "ember" of other.kdc.
struct Level {
    const char* archive;
    const char* name;
    std::string text;
    bool needs;
};

TEST_F(StoredLevelsBeside, TheLevelsBesideThatReachABlockByItsAddressNeedIt) {
    const std::vector<Level> levels = {
        // By its address, as "Open external KDC..." stores it.
        {"game.kdc", "lvl.tmx", placing("kdc://other.kdc/ember"), true},
        // Through a template of its own archive that places it.
        {"game.kdc", "torch.tx",
         "<?xml version=\"1.0\"?>\n<template>\n <object name=\"torch\" type=\"ZovParticle\"><properties><property "
         "name=\"zovscn_particle\" value=\"kdc://other.kdc/ember\"/></properties><point/></object>\n</template>\n",
         true},
        {"game.kdc", "hall.tmx",
         "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
         "tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"fx\">\n  <object id=\"1\" "
         "template=\"torch.tx\" x=\"8\" y=\"8\"/>\n </objectgroup>\n</map>\n",
         true},
        // A plain name is a block of the map's own archive.
        {"game.kdc", "own.tmx", placing("ember"), false},
        // An archive of that name in another folder.
        {"game.kdc", "far.tmx", placing("kdc://sub/other.kdc/ember"), false},
        // An archive another holder keeps open for writing is read all the same.
        {"writer.kdc", "door.tmx", placing("kdc://other.kdc/ember"), true},
        // A trial's scratch copy is nobody's level.
        {".other.kdc.map-trial-7.kdc", "copy.tmx", placing("kdc://other.kdc/ember"), false},
        // One whose key this process does not have.
        {"locked.kdc", "secret.tmx", placing("kdc://other.kdc/ember"), false},
    };
    std::map<std::string, int> archives;
    for (const Level& level : levels) {
        int& archive = archives[level.archive];
        if (archive == 0) archive = create(level.archive);
        ASSERT_GT(archive, 0) << level.archive;
        put(archive, level.name, "ZOV_XML", level.text);
    }
    Archive& locked = *Main::instance().archiveMgr().get(archives["locked.kdc"]);
    ASSERT_EQ(locked.setKey(reinterpret_cast<const uint8_t*>("pw"), 2), 0);
    ASSERT_EQ(locked.encrypt(), 0);
    for (const auto& [file, id] : archives)
        if (file != "writer.kdc") close(id);
    std::ofstream(dir + "/notes.kdc") << "not an archive\n";
    const std::string logBefore = logText();

    std::set<std::string> found;
    for (const StoredItemQuestion::User& user : storedLevelsNeeding(other(), "ember", "ZOV_PARTICLE"))
        found.insert(std::filesystem::path(user.archive.c_str()).filename().string() + "|" + user.name.c_str());
    for (const Level& level : levels) {
        SCOPED_TRACE(std::string(level.archive) + " " + level.name);
        EXPECT_EQ(found.count(std::string(level.archive) + "|" + level.name), level.needs ? 1u : 0u);
    }
    EXPECT_EQ(logText(), logBefore) << "a file beside was said to be wrong";
    EXPECT_NO_FATAL_FAILURE(put(archives["writer.kdc"], "later.tmx", "ZOV_XML", placing("ember")))
        << "the writer lost its archive";
}

// What the change writes into the scratch archive standing in for other.kdc: an effect record cut
// short, which no map loads with, or another whole effect.
struct Change {
    const char* what;
    bool loads;
};

TEST_F(StoredLevelsBeside, AMapBesideIsTriedWithTheChangeLeavingBothFilesAsTheyWere) {
    const int game = create("game.kdc");
    ASSERT_GT(game, 0);
    put(game, "lvl.tmx", "ZOV_XML", placing("kdc://other.kdc/ember"));
    close(game);
    const std::map<std::string, std::string> before = files();
    const StoredItemQuestion::User map{"map", "lvl.tmx", (dir + "/game.kdc").c_str()};
    for (const Change& change : {Change{"a record cut short", false}, Change{"another whole effect", true}}) {
        SCOPED_TRACE(change.what);
        string refusal;
        const int result = tryStoredMapWith(other(), map, [&](int scratchId) {
            if (change.loads) {
                effect(scratchId, "ember");
            } else {
                put(scratchId, "ember", "ZOV_PARTICLE", "cut");
            }
            return 0;
        }, refusal);
        if (change.loads) {
            EXPECT_EQ(result, 0) << refusal.c_str();
        } else {
            EXPECT_LT(result, 0);
            EXPECT_NE(refusal.find("ember"), string::npos) << refusal.c_str();
            EXPECT_EQ(refusal.find("map-trial"), string::npos) << "the reason names a scratch archive: "
                                                                << refusal.c_str();
        }
        EXPECT_TRUE(files() == before) << "a real file was written, or a scratch file left";
    }
}

// Many maps of other.kdc place "ember" by its plain name, and a backup copy of other.kdc's maps
// in each of ten archives beside it names it by address, as the kit's writer does: a judgement
// loads each map once (twice where the change breaks it, then as it stands too), makes no
// scratch archive for what it loads as it stands, and at most one for a change, whatever the
// number of maps and archives beside.
struct Judgement {
    const char* what;
    // Empty: the maps as they stand; otherwise what the change writes over "ember".
    std::function<void(int scratchId)> change;
    StoredMapVerdict::Kind kind;
    unsigned loadsPerMap;
    unsigned scratchArchives;
};

TEST_F(StoredLevelsBeside, AJudgementOfManyMapsLoadsEachOnceAndCopiesNoArchivePerMap) {
    constexpr int MAPS = 12;
    constexpr int COPIES = 10;
    // Appended, not prefixed: GCC 12 warns of a prefix to a number's string.
    const auto named = [](std::string stem, int number, const char* extension) {
        return stem.append(std::to_string(number)).append(extension);
    };
    for (int i = 0; i < MAPS; ++i) put(otherId, named("m", i, ".tmx"), "ZOV_XML", placing("ember"));
    for (int c = 0; c < COPIES; ++c) {
        const int copy = create(named("backup", c, ".kdc"));
        ASSERT_GT(copy, 0);
        for (int i = 0; i < MAPS; ++i) put(copy, named("m", i, ".tmx"), "ZOV_XML", placing("kdc://other.kdc/ember"));
        close(copy);
    }
    const vector<StoredItemQuestion::User> maps = storedLevelsNeeding(other(), "ember", "ZOV_PARTICLE");
    ASSERT_EQ(maps.size(), size_t(MAPS * (COPIES + 1)));
    const std::map<std::string, std::string> before = files();
    const std::vector<Judgement> judgements = {
        {"as they stand", nullptr, StoredMapVerdict::LOADS, 1, 0},
        {"with another whole effect", [](int scratchId) { effect(scratchId, "ember"); }, StoredMapVerdict::LOADS, 1,
         1},
        {"with a record cut short", [](int scratchId) { put(scratchId, "ember", "ZOV_PARTICLE", "cut"); },
         StoredMapVerdict::BREAKS, 2, 1},
    };
    for (const Judgement& judgement : judgements) {
        SCOPED_TRACE(judgement.what);
        const unsigned loads = storedMapTrialCount(), scratches = scratchArchivesMadeCount();
        const vector<StoredMapVerdict> verdicts =
            judgement.change ? judgeStoredMapsChange(other(), maps, [&](int scratchId) {
                judgement.change(scratchId);
                return 0;
            })
                             : judgeStoredMapsAsTheyStand(other(), maps);
        ASSERT_EQ(verdicts.size(), maps.size());
        for (size_t i = 0; i < maps.size(); ++i)
            EXPECT_EQ(verdicts[i].kind, judgement.kind) << maps[i].archive.c_str() << " " << maps[i].name.c_str() << ": "
                                                        << verdicts[i].reason.c_str();
        EXPECT_EQ(storedMapTrialCount() - loads, judgement.loadsPerMap * maps.size());
        EXPECT_EQ(scratchArchivesMadeCount() - scratches, judgement.scratchArchives);
        EXPECT_TRUE(files() == before) << "a real file was written, or a scratch file left";
    }
}

}  // namespace
