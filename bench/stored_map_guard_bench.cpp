// What the guard of a stored block costs against what a game pays to load the same maps once:
// an archive of 100 maps, each reading a tile set on a shared picture and placing an effect by
// the archive's address, and 10 archives beside it, each of 10 maps that reach both by address.
// The guard finds the maps that need the block and judges them: a delete as they stand, a
// same-size replace of the picture with the change. The run ends with each guard / game ratio.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <SDL3/SDL_surface.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "ratio_reporter.h"
#include "scene/stored_levels_needing.h"
#include "scene/stored_map_trial.h"

namespace {

// Together these give 100 + 10 * 10 = 200 maps, the count that the guard benchmarks expect to find
// and to judge.
constexpr int MAPS = 100;
constexpr int BESIDE = 10;
constexpr int MAPS_BESIDE = 10;

std::string mapText() {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
                       "width=\"32\" height=\"32\" tilewidth=\"16\" tileheight=\"16\">\n"
                       " <tileset firstgid=\"1\" source=\"kdc://game.kdc/tiles.tsx\"/>\n"
                       " <layer id=\"1\" name=\"ground\" width=\"32\" height=\"32\">\n  <data encoding=\"csv\">\n";
    // The ids run from 1 to 64 and start over, so two rows of 32 cells use each tile of the set
    // once and the whole layer uses each 16 times. Cell 1023, the last, gets no comma.
    for (int cell = 0; cell < 32 * 32; ++cell) text += std::to_string(1 + cell % 64) + (cell + 1 < 32 * 32 ? "," : "");
    text += "\n  </data>\n </layer>\n <objectgroup id=\"2\" name=\"fx\">\n"
            "  <object id=\"1\" name=\"torch\" type=\"ZovParticle\" x=\"8\" y=\"8\">\n"
            "   <properties><property name=\"zovscn_particle\" value=\"kdc://game.kdc/ember\"/></properties><point/>\n"
            "  </object>\n </objectgroup>\n</map>\n";
    return text;
}

// Its numbers must agree with storeSheet(): 8 columns of 16 pixels make the width of 128, and 64
// tiles make 8 rows.
const std::string TILE_SET = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"tiles\" "
                             "tilewidth=\"16\" tileheight=\"16\" tilecount=\"64\" columns=\"8\">\n"
                             " <image source=\"kdc://game.kdc/sheet.png\" width=\"128\" height=\"128\"/>\n</tileset>\n";

// Both the fixture, which stores the maps, and loadAll(), which opens them by name, rely on this
// one spelling.
std::string levelName(int i) { return std::string("lvl").append(std::to_string(i)).append(".tmx"); }

bool storeText(Kestrova::Archive& archive, const std::string& name, const std::string& text) {
    Kestrova::Archive::Block block;
    std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
    std::snprintf(block.type, sizeof block.type, "ZOV_XML");
    block.store = Kestrova::ABS_ZLIB;
    // The block borrows the string's bytes, so `text` must stay alive for the blockAdd() call.
    block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
    block.size = text.size();
    return archive.blockAdd(block) >= 0;
}

// A 128 x 128 picture of 64 tiles, each of its own colour shifted by `shade`, stored as
// "sheet.png" in the archive `archiveId`.
bool storeSheet(int archiveId, int shade) {
    Kestrova::Main& kit = Kestrova::Main::instance();
    SDL_Surface* sheet = SDL_CreateSurface(128, 128, SDL_PIXELFORMAT_ARGB8888);
    if (!sheet) return false;
    for (int tile = 0; tile < 64; ++tile) {
        const SDL_Rect cell{(tile % 8) * 16, (tile / 8) * 16, 16, 16};
        // Green is tile * 4 + shade and blue is the shade itself: tile 5 with shade 1 gives
        // 0xFF001501. The last tile reaches 63 * 4 = 252, so a shade above 3 would carry over into
        // red.
        SDL_FillSurfaceRect(sheet, &cell, 0xFF000000u | uint32_t(tile * 4 + shade) << 8 | uint32_t(shade));
    }
    const int image = kit.imageMgr().loadFromSurface(sheet, "sheet.png");
    SDL_DestroySurface(sheet);
    if (image <= 0) return false;
    const bool saved = kit.imageMgr().get(image)->save(archiveId, "sheet.png") == 0;
    kit.imageMgr().close(image);
    return saved;
}

// The archives on disk that all the benchmarks share. The constructor returns at the first step it
// sees fail and sets `ready` last, so each benchmark has to check `ready` before it uses the rest.
struct Fixture {
    std::string folder;
    int gameId = 0;
    std::vector<std::string> besidePaths;
    bool ready = false;

    Fixture() {
        Kestrova::Main& kit = Kestrova::Main::instance();
        folder = std::filesystem::temp_directory_path().string() + "/kestrova_guard_bench_" + std::to_string(getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Open for writing, as the editor holds the archive it shows.
        gameId = kit.archiveMgr().create((folder + "/game.kdc").c_str(), 1024);
        Kestrova::Archive* game = kit.archiveMgr().get(gameId);
        if (!game || !storeSheet(gameId, 0) || !storeText(*game, "tiles.tsx", TILE_SET)) return;
        const int emitter = kit.particleMgr().create("ember", 10);
        // The two calls report success in opposite ways: applyPreset() by true, save() by 0.
        if (emitter <= 0 || !kit.particleMgr().get(emitter)->applyPreset(Kestrova::PEP_FIRE) ||
            kit.particleMgr().get(emitter)->save(gameId, "ember") != 0)
            return;
        kit.particleMgr().close(emitter);
        const std::string text = mapText();
        for (int i = 0; i < MAPS; ++i)
            if (!storeText(*game, levelName(i), text)) return;
        for (int b = 0; b < BESIDE; ++b) {
            const std::string path = folder + "/part" + std::to_string(b) + ".kdc";
            const int id = kit.archiveMgr().create(path.c_str());
            Kestrova::Archive* beside = kit.archiveMgr().get(id);
            for (int i = 0; beside && i < MAPS_BESIDE; ++i)
                if (!storeText(*beside, levelName(i), text)) return;
            kit.archiveMgr().close(id);
            besidePaths.push_back(path);
        }
        ready = true;
    }
    ~Fixture() {
        // The archive is closed before its folder is deleted.
        Kestrova::Main::instance().archiveMgr().close(gameId);
        std::filesystem::remove_all(folder);
    }
    Kestrova::Archive& game() { return *Kestrova::Main::instance().archiveMgr().get(gameId); }
};

// Held through a pointer so that main() can destroy the fixture while the kit is still running. A
// plain static object would be destroyed after main() returns, and its destructor would then call
// on a kit already terminated.
std::unique_ptr<Fixture>& fixtureHolder() {
    static std::unique_ptr<Fixture> made;
    return made;
}
Fixture& fixture() {
    // Made on first use, so a run filtered down to no benchmark writes no archives. The benchmarks
    // call this ahead of their loops, which keeps the building out of the measured time.
    if (!fixtureHolder()) fixtureHolder() = std::make_unique<Fixture>();
    return *fixtureHolder();
}

// Loads every map of the archive at `path` named lvl0.tmx .. as a game does. False when one
// does not load.
bool loadAll(const std::string& path, int count) {
    Kestrova::Main& kit = Kestrova::Main::instance();
    // Opened anew by its path and read-only, apart from the fixture's own handle, so that each
    // pass pays for opening the archive as well.
    const int archive = kit.archiveMgr().load(path.c_str(), Kestrova::AOM_READONLY);
    bool all = archive > 0;
    for (int i = 0; all && i < count; ++i) {
        const int scene = kit.sceneMgr().load(archive, levelName(i).c_str(), nullptr);
        all = scene > 0;
        // Each map is closed before the next one is loaded, so one at most is open. A failed load
        // ends the loop, and the archive is still closed below.
        if (all) kit.sceneMgr().close(scene);
    }
    if (archive > 0) kit.archiveMgr().close(archive);
    return all;
}

void gameLoadsTheMaps(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("fixture");
    for (auto _ : state) {
        bool all = loadAll(f.folder + "/game.kdc", MAPS);
        for (const std::string& path : f.besidePaths) all = all && loadAll(path, MAPS_BESIDE);
        if (!all) return state.SkipWithError("a map did not load");
    }
}

bool allAre(const Kestrova::vector<Kestrova::StoredMapVerdict>& verdicts, Kestrova::StoredMapVerdict::Kind kind) {
    for (const Kestrova::StoredMapVerdict& verdict : verdicts)
        if (verdict.kind != kind) return false;
    // The count matters as much as the kinds: without it an empty list of verdicts would pass, and
    // a guard that found no maps would look fast instead of failing.
    return verdicts.size() == size_t(MAPS + BESIDE * MAPS_BESIDE);
}

// The guard's first half alone: the maps that need the effect, found in the archive and beside.
void guardFindsTheMaps(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("fixture");
    for (auto _ : state) {
        const auto maps = Kestrova::storedLevelsNeeding(f.game(), "ember", "ZOV_PARTICLE");
        // Checked on every pass, so a search that misses maps ends the benchmark with an error and
        // not with a flattering time.
        if (maps.size() != size_t(MAPS + BESIDE * MAPS_BESIDE)) return state.SkipWithError("maps missed");
    }
}

void guardDeletesTheEffect(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("fixture");
    for (auto _ : state) {
        // The search is repeated inside the loop because the guard's cost is the finding and the
        // judging together.
        const auto maps = Kestrova::storedLevelsNeeding(f.game(), "ember", "ZOV_PARTICLE");
        if (!allAre(Kestrova::judgeStoredMapsAsTheyStand(f.game(), maps), Kestrova::StoredMapVerdict::LOADS))
            return state.SkipWithError("a map was not judged to load");
    }
}

void guardReplacesThePicture(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ready) return state.SkipWithError("fixture");
    for (auto _ : state) {
        const auto levels = Kestrova::storedLevelsNeeding(f.game(), "sheet.png", "ZOV_IMAGE");
        Kestrova::vector<Kestrova::StoredItemQuestion::User> maps;
        // The maps reach the picture through the tile set and do not name it themselves. The
        // search can return users of other kinds, and just the maps go on to be judged.
        for (const auto& level : levels)
            if (level.kind == "map") maps.push_back(level);
        const auto verdicts =
            Kestrova::judgeStoredMapsChange(f.game(), maps, [](int scratchId) { return storeSheet(scratchId, 1) ? 0 : -1; });
        if (!allAre(verdicts, Kestrova::StoredMapVerdict::LOADS)) return state.SkipWithError("a map was not judged to load");
    }
}

// main() looks the results up by these function names, so a renamed benchmark has to be renamed
// there too.
BENCHMARK(gameLoadsTheMaps)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(guardFindsTheMaps)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(guardDeletesTheEffect)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(guardReplacesThePicture)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    // Set before any benchmark runs, because SDL reads its driver choice when a subsystem starts.
    // The final 1 replaces a value already in the environment, so the run needs neither a display
    // nor a sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto game = reporter.seconds.find("gameLoadsTheMaps");
    for (const char* guard : {"guardFindsTheMaps", "guardDeletesTheEffect", "guardReplacesThePicture"}) {
        const auto at = reporter.seconds.find(guard);
        // A benchmark left out by a filter has no entry, and its ratio is then skipped. A result
        // of 0.50 means the guard takes half the time a game needs to load the same maps.
        if (game != reporter.seconds.end() && at != reporter.seconds.end() && game->second > 0)
            std::printf("%d maps and %d archives beside of %d maps: %s / a game loading them = %.2f\n", MAPS, BESIDE,
                        MAPS_BESIDE, guard, at->second / game->second);
    }
    // This must come before terminate(), as the fixture's destructor closes its archive through
    // the kit. If no fixture was made, it does nothing.
    fixtureHolder().reset();
    Kestrova::Main::terminate();
    return 0;
}
