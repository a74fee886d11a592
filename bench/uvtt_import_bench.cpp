// The Universal VTT import of a 500,000-point map (4,000 walls of 100 points, 50,000 chained
// door segments, 1,000 lights): the dialog's summary of the file against a bare yyjson_read of
// the same bytes, and building and loading the Scene against a tinyxml2 parse of the TMX text
// the builder generates.
#include <Kestrova/Main.h>
#include <Kestrova/Memory.h>
#include <Kestrova/Scene.h>
#include <benchmark/benchmark.h>
#include <tinyxml2.h>
#include <yyjson.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench_editor.h"
#include "bench_screen.h"
#include "importers/uvtt_reader.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_import_settings.h"
#include "scenes/scene_uvtt_builder.h"

namespace {

constexpr int CELLS = 512;

void point(std::string& out, double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "{\"x\":%.4f,\"y\":%.4f}", x, y);
    out += text;
}

std::string bigMap() {
    std::string json = "{\"format\":1,\"resolution\":{\"map_origin\":{\"x\":0,\"y\":0},\"map_size\":{\"x\":512,\"y\":"
                       "512},\"pixels_per_grid\":32},\"software\":\"bench\",\"line_of_sight\":[";
    json.reserve(40 << 20);
    for (int wall = 0; wall < 4000; ++wall) {
        json += wall ? ",[" : "[";
        for (int i = 0; i < 100; ++i) {
            if (i) json += ',';
            point(json, (wall % 500) + i * 0.01, (wall / 500) * 60 + (i % 7) * 0.5);
        }
        json += ']';
    }
    json += "],\"portals\":[";
    // Chains of ten segments, each starting where the one before ended.
    for (int door = 0; door < 50000; ++door) {
        const double x = (door % 10) * 0.5, y = 0.5 + (door / 10) * 0.1;
        json += door ? ",{\"bounds\":[" : "{\"bounds\":[";
        point(json, x, y);
        json += ',';
        point(json, x + 0.5, y);
        json += "],\"closed\":true}";
    }
    json += "],\"lights\":[";
    for (int light = 0; light < 1000; ++light) {
        json += light ? ",{\"position\":" : "{\"position\":";
        point(json, (light % 40) * 12.0, (light / 40) * 20.0);
        json += ",\"range\":4,\"intensity\":0.5,\"color\":\"ffcc8844\"}";
    }
    return json + "]}";
}

const std::string& mapBytes() {
    static const std::string bytes = bigMap();
    return bytes;
}

std::string writeMap() {
    const std::string path = std::string(P_tmpdir) + "/uvtt_bench_" + std::to_string(getpid()) + ".dd2vtt";
    std::ofstream(path, std::ios::binary) << mapBytes();
    return path;
}

// The dialog's summary through the real Scenes tab: the file read, parsed, and its doors merged.
void BM_UvttSummaryOfTheFile(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    const std::string path = writeMap();
    {
        BenchEditor editor;
        EditorApp* app = editor.app;
        CtrlScenes* tab = nullptr;
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == CtrlScenes::TAB_ID) tab = dynamic_cast<CtrlScenes*>(controller);
        SceneImportSettings settings(true);
        Kestrova::string error;
        for (auto _ : state) {
            if (!tab->readUvttSummary(path.c_str(), settings, error)) state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(settings.uvttMergedPortalCount);
        }
        if (settings.uvttMergedPortalCount != 5000) state.SkipWithError("the doors did not merge into 5,000");
        state.counters["file_bytes"] = double(mapBytes().size());
    }
    Kestrova::Main::terminate();
    std::remove(path.c_str());
}
BENCHMARK(BM_UvttSummaryOfTheFile)->Unit(benchmark::kMillisecond);

// The yardstick: the JSON library alone over the same bytes, already in memory.
void BM_BareYyjsonReadOfTheSameBytes(benchmark::State& state) {
    const std::string& bytes = mapBytes();
    for (auto _ : state) {
        yyjson_doc* doc = yyjson_read(bytes.data(), bytes.size(), 0);
        benchmark::DoNotOptimize(doc);
        yyjson_doc_free(doc);
    }
}
BENCHMARK(BM_BareYyjsonReadOfTheSameBytes)->Unit(benchmark::kMillisecond);

SceneImportSettings buildSettings() {
    SceneImportSettings settings(true);
    settings.sourcePath = "bench.dd2vtt";
    settings.uvttMapMode = 2;
    settings.uvttMergePortals = true;
    settings.uvttPortalSegmentCount = 50000;
    return settings;
}

// Everything the builder does once the map is parsed: the TMX written with the kit's XML,
// serialised, loaded as a Scene (500,000 points in 9,000 objects) and its layers configured.
void BM_UvttBuildAndLoadScene(benchmark::State& state) {
    startBenchScreen();
    Kestrova::Main& kit = Kestrova::Main::instance();
    {
        UvttDocument doc;
        Kestrova::string error, report;
        if (parseUvttBytes(reinterpret_cast<const uint8_t*>(mapBytes().data()), mapBytes().size(), doc, error) != 0)
            state.SkipWithError(error.c_str());
        const SceneImportSettings settings = buildSettings();
        for (auto _ : state) {
            Kestrova::Scene* scene = kit.sceneMgr().get(kit.sceneMgr().create("bench.tmx", 0));
            int id = 0;
            if (buildUvttScene(scene, settings, true, doc, "", id, report, error) != 0) state.SkipWithError(error.c_str());
            kit.sceneMgr().close(id);
        }
        state.counters["objects"] = 4000 + 5000 + 1000;
    }
    Kestrova::Main::terminate();
}
BENCHMARK(BM_UvttBuildAndLoadScene)->Unit(benchmark::kMillisecond);

// The yardstick: tinyxml2 parsing the generated TMX text once.
void BM_Tinyxml2ParseOfTheGeneratedText(benchmark::State& state) {
    startBenchScreen();
    Kestrova::Main& kit = Kestrova::Main::instance();
    std::string text;
    {
        UvttDocument doc;
        Kestrova::string error;
        parseUvttBytes(reinterpret_cast<const uint8_t*>(mapBytes().data()), mapBytes().size(), doc, error);
        Kestrova::Scene* scene = kit.sceneMgr().get(kit.sceneMgr().create("bench.tmx", 0));
        UvttSceneText staged;
        if (stageUvttSceneText(*scene, buildSettings(), true, doc, staged, error) != 0)
            state.SkipWithError(error.c_str());
        else
            text.assign(reinterpret_cast<const char*>(staged.text), size_t(staged.size));
        kit.sceneMgr().close(0);
    }
    for (auto _ : state) {
        tinyxml2::XMLDocument xml;
        benchmark::DoNotOptimize(xml.Parse(text.data(), text.size()));
    }
    state.counters["text_bytes"] = double(text.size());
    Kestrova::Main::terminate();
}
BENCHMARK(BM_Tinyxml2ParseOfTheGeneratedText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
