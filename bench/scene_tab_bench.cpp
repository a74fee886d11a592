// The Scenes tab's work per drag: a light dragged in the preview of a 200 x 200-cell map of
// three layers (two tile layers and an object layer), which re-serialises the scene into the
// tab's text, against printing the same map document to a buffer with the kit's XML.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Memory.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/XML.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "bench_editor.h"
#include "bench_screen.h"
#include "scenes/ctrl_scenes.h"

namespace {

// tileLayer() and mapText() also write this size out as the literal 200 in their width and height
// attributes, so a new value has to be entered there as well, or the CSV no longer fills the layer
// it is declared for.
constexpr int CELLS = 200;

// Builds one layer as CSV with tile 3 wherever r * 7 + c is a multiple of 4 and tile 1 elsewhere.
// Row 0 has its 3s in columns 0, 4, 8, row 1 in columns 1, 5, 9, so the pattern shifts by one
// column per row. A cell is always two characters, which is what the reserve counts on: 80,000 for
// the cells and 200 for the line ends.
std::string tileLayer(int id, const char* name) {
    std::string cells;
    cells.reserve(CELLS * CELLS * 2 + CELLS);
    for (int r = 0; r < CELLS; ++r) {
        for (int c = 0; c < CELLS; ++c) cells += (r * 7 + c) % 4 ? "1," : "3,";
        // Commas stand between cells, also across a line end, so just the very last cell of the
        // layer loses its comma.
        if (r == CELLS - 1) cells.pop_back();
        cells += "\n";
    }
    return " <layer id=\"" + std::to_string(id) + "\" name=\"" + name + "\" width=\"200\" height=\"200\">\n"
           "  <data encoding=\"csv\">\n" + cells + "</data>\n </layer>\n";
}

std::string mapText(const std::string& archiveName) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"200\" "
           "height=\"200\" tilewidth=\"8\" tileheight=\"8\">\n <tileset firstgid=\"1\" source=\"kdc://" + archiveName +
           "/tiles.tsx\"/>\n" + tileLayer(1, "ground") + tileLayer(2, "detail") +
           " <objectgroup id=\"3\" name=\"things\">\n  <object id=\"1\" name=\"lamp\" type=\"ZovLight\" x=\"100\" "
           "y=\"60\"/>\n </objectgroup>\n</map>\n";
}

void storeText(Kestrova::Archive& archive, const char* name, const std::string& text) {
    Kestrova::Archive::Block block;
    Kestrova::Main::instance().tool().szCopy(block.name, name, sizeof block.name);
    Kestrova::Main::instance().tool().szCopy(block.type, "ZOV_XML", sizeof block.type);
    // The block points at the string's own bytes, and the cast is there because the field is not
    // const. The string has to live until blockAdd() returns; the tile set's text below is a
    // temporary that lasts no longer than that.
    block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
    block.size = text.size();
    archive.blockAdd(block);
}

// A KDC file with a 16 x 16 tile sheet, its tile set and the map.
std::string makeArchive(std::string* map) {
    // The process id keeps two runs at the same time from sharing a file. The bare name is kept
    // apart from the path because the map's address needs the name alone.
    const std::string name = "scene_tab_bench_" + std::to_string(getpid()) + ".kdc";
    const std::string path = std::string(P_tmpdir) + "/" + name;
    std::remove(path.c_str());
    Kestrova::Main& kit = Kestrova::Main::instance();
    const int id = kit.archiveMgr().create(path.c_str());
    Kestrova::Archive& archive = *kit.archiveMgr().get(id);
    SDL_Surface* sheet = SDL_CreateSurface(16, 16, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillSurfaceRect(sheet, nullptr, 0xFF30A050);
    const int image = kit.imageMgr().loadFromSurface(sheet, "sheet");
    SDL_DestroySurface(sheet);
    kit.imageMgr().get(image)->save(id, "tile_sheet.png");
    kit.imageMgr().close(image);
    storeText(archive, "tiles.tsx",
              "<?xml version=\"1.0\"?>\n<tileset version=\"1.10\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\" "
              "tilecount=\"4\" columns=\"2\">\n <image source=\"tile_sheet.png\" width=\"16\" height=\"16\"/>\n</tileset>\n");
    *map = mapText(name);
    storeText(archive, "level.tmx", *map);
    kit.archiveMgr().close(id);
    return path;
}

// Sends one event straight to the editor, past SDL's queue. A motion reads `held`, the mask of
// buttons that are down, and a press or release reads `button`; the other argument is ignored, so
// callers pass 0 for it.
void mouse(EditorApp& app, SDL_EventType type, float x, float y, Uint8 button, SDL_MouseButtonFlags held) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_EVENT_MOUSE_MOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = held;
    } else {
        event.button.x = x;
        event.button.y = y;
        event.button.button = button;
        event.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
    }
    app.handleEvent(event);
}

void BM_SceneTabLightDrag(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    std::string map;
    const std::string path = makeArchive(&map);
    {
        // The inner block destroys the editor before Main::terminate() is called below it.
        BenchEditor editor;
        GlobalStatus& status = editor.status;
        EditorApp* app = editor.app;
        app->openArchive(path.c_str());
        status.listsChanged = true;
        app->updateFrame();
        app->onAction(CtrlScenes::TAB_ID, 1);
        CtrlScenes* tab = nullptr;
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == CtrlScenes::TAB_ID) tab = dynamic_cast<CtrlScenes*>(controller);
        Kestrova::WidgetList* list = tab->getPanel()->getList(CtrlBase::ID_LIST);
        // Here and for the check box, the widget's state is set first and the matching action is
        // then passed to the app by hand, since no real click takes place.
        list->setSelectedIndex(1);
        app->onAction(CtrlBase::ID_LIST, 1);
        tab->getPanel()->getCheckBox(CtrlScenes::ID_RENDER)->setChecked(true);
        app->onAction(CtrlScenes::ID_RENDER, 1);
        if (!tab->isRenderEnabled()) state.SkipWithError("the map did not open");

        // The viewport fills the preview area from its corner, so the lamp is at (300, 100).
        float x = 300;
        for (auto _ : state) {
            // The target alternates between 300 and 310, so each pass moves the lamp by ten
            // pixels, and the next press lands where the last drag left it. The position never
            // drifts, however many iterations run.
            const float to = x == 300 ? 310 : 300;
            mouse(*app, SDL_EVENT_MOUSE_BUTTON_DOWN, x, 100, SDL_BUTTON_RIGHT, 0);
            mouse(*app, SDL_EVENT_MOUSE_MOTION, to, 100, 0, SDL_BUTTON_RMASK);
            mouse(*app, SDL_EVENT_MOUSE_BUTTON_UP, to, 100, SDL_BUTTON_RIGHT, 0);
            x = to;
        }
        // The writer's text carries its version property and the lamp where the last drag left it.
        const Kestrova::string text = tab->getSceneText();
        // The lamp starts at x 100 in the map and at 300 on the screen, an offset of 200, so a
        // drag that ends at 310 must be written as 110.
        const Kestrova::string lamp = x == 310 ? "x=\"110\"" : "x=\"100\"";
        if (text.find("zovscn_version") == Kestrova::string::npos || text.find(lamp) == Kestrova::string::npos)
            state.SkipWithError("the drags did not reach the text");
        state.counters["text_bytes"] = double(text.size());
        status.listsChanged = false;
    }
    Kestrova::Main::terminate();
    std::remove(path.c_str());
}
BENCHMARK(BM_SceneTabLightDrag)->Unit(benchmark::kMillisecond);

// The yardstick: the kit's XML prints the same map document into a new buffer.
void BM_XmlSaveOfTheSameMap(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    std::string map;
    const std::string path = makeArchive(&map);
    Kestrova::XMLMgr& documents = Kestrova::Main::instance().xmlMgr();
    // Parsed once, ahead of the loop, so the timing covers printing and not reading.
    const int id = documents.loadFromBuffer(map.data(), int(map.size()), "bench_map");
    Kestrova::XML* xml = documents.get(id);
    for (auto _ : state) {
        uint8_t* data = nullptr;
        int size = 0;
        xml->saveToBuffer(data, size);
        benchmark::DoNotOptimize(data);
        // saveToBuffer() hands over a new buffer on each pass, which the caller frees; both the
        // allocation and the release are part of the measured time.
        Kestrova::CMem::free(data);
    }
    documents.close(id);
    Kestrova::Main::terminate();
    std::remove(path.c_str());
}
BENCHMARK(BM_XmlSaveOfTheSameMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
