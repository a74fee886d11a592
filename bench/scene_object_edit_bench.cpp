// The Scenes tab's object editor on a layer of 10,000 objects: one light edited and applied
// (the properties written, the scene re-serialised into the tab's text and the dialog refilled)
// against the kit serialising the same scene alone.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Memory.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetTextEdit.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "bench_editor.h"
#include "bench_screen.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_object_editor_ids.h"

namespace {

// Sets the size of the map and is also the row count withLampInEditor expects in the contents list
// before it lets a measurement run.
constexpr int OBJECTS = 10000;

// One object layer: every tenth object a light, the others boxes; the light edited is "lamp".
std::string mapText() {
    std::string objects;
    // The longest box line comes to about 90 bytes, so 110 per object holds the whole list without
    // regrowing the string.
    objects.reserve(size_t(OBJECTS) * 110);
    // The lamp is written ahead of the loop, which starts at id 2, because withLampInEditor picks
    // its object by row 1 of the contents list.
    objects += "  <object id=\"1\" name=\"lamp\" type=\"ZovLight\" x=\"100\" y=\"60\"/>\n";
    for (int i = 2; i <= OBJECTS; ++i) {
        const std::string id = std::to_string(i);
        // Places go 500 to a row, 8 pixels apart: object 1234 gets x = 234 * 8 = 1872 and y = 2 *
        // 8 = 16.
        const std::string place = "x=\"" + std::to_string(i % 500 * 8) + "\" y=\"" + std::to_string(i / 500 * 8) + "\"";
        // A nonzero remainder gives a box with a size; ids 10, 20 and so on give lights, which
        // have a position only.
        objects += i % 10 ? "  <object id=\"" + id + "\" name=\"box" + id + "\" type=\"Crate\" " + place +
                                " width=\"8\" height=\"8\"/>\n"
                          : "  <object id=\"" + id + "\" name=\"light" + id + "\" type=\"ZovLight\" " + place + "/>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"500\" "
           "height=\"20\" tilewidth=\"8\" tileheight=\"8\">\n <objectgroup id=\"1\" name=\"things\">\n" + objects +
           " </objectgroup>\n</map>\n";
}

std::string makeArchive() {
    // The process id in the name keeps two runs at the same time from sharing an archive.
    const std::string path = std::string(P_tmpdir) + "/scene_object_edit_bench_" + std::to_string(getpid()) + ".kdc";
    std::remove(path.c_str());
    Kestrova::Main& kit = Kestrova::Main::instance();
    const int id = kit.archiveMgr().create(path.c_str());
    const std::string map = mapText();
    Kestrova::Archive::Block block;
    kit.tool().szCopy(block.name, "level.tmx", sizeof block.name);
    kit.tool().szCopy(block.type, "ZOV_XML", sizeof block.type);
    // The block points into the buffer of `map` and owns nothing, so `map` has to stay alive and
    // unchanged while the archive uses it; here it outlives the close.
    block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(map.data()));
    block.size = map.size();
    kit.archiveMgr().get(id)->blockAdd(block);
    kit.archiveMgr().close(id);
    return path;
}

// The editor with the map open in the preview and the object editor open on the lamp; runs
// `measure` with the tab, then tears everything down.
template <class Measure>
void withLampInEditor(benchmark::State& state, Measure measure) {
    startBenchScreen(1400, 1000);
    const std::string path = makeArchive();
    {
        // The inner scope destroys the editor before the kit is terminated below.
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
        Kestrova::Panel& panel = *tab->getPanel();
        // From here each choice takes two steps: the widget's state is set, then the matching
        // action is sent to the app. The order matters, as each list depends on the choice before
        // it: scene, preview, layer, object, then the editor.
        panel.getList(CtrlBase::ID_LIST)->setSelectedIndex(1);
        app->onAction(CtrlBase::ID_LIST, 1);
        panel.getCheckBox(CtrlScenes::ID_RENDER)->setChecked(true);
        app->onAction(CtrlScenes::ID_RENDER, 1);
        panel.getList(CtrlScenes::ID_LAYERS)->setSelectedIndex(1);
        app->onAction(CtrlScenes::ID_LAYERS, 1);
        panel.getList(CtrlScenes::ID_CONTENTS)->setSelectedIndex(1);
        app->onAction(CtrlScenes::ID_CONTENTS, 1);
        app->onAction(CtrlScenes::ID_EDIT_CONTENT, 0);
        Kestrova::Scene* scene = Kestrova::Main::instance().sceneMgr().get(tab->getSceneId());
        // A missing scene, a closed editor or a short contents list ends the run with an error, so
        // no time is reported for a smaller job.
        if (!tab->isObjectEditorOpen() || !scene || panel.getList(CtrlScenes::ID_CONTENTS)->getItemCount() != OBJECTS)
            state.SkipWithError("the lamp could not be opened in the object editor");
        else
            measure(*app, *tab, *scene);
        status.listsChanged = false;
    }
    Kestrova::Main::terminate();
    std::remove(path.c_str());
}

void BM_ObjectEditAppliedOnTenThousandObjects(benchmark::State& state) {
    withLampInEditor(state, [&state](EditorApp& app, CtrlScenes& tab, Kestrova::Scene&) {
        Kestrova::WidgetNumberEdit* intensity =
            tab.getObjectEditPanel()->getNumberEdit(SceneObjectEditId::INTENSITY);
        // The value switches between 0.5 and 0.75 so that each pass applies a real change. Both
        // are exact in binary, which makes the == tests reliable.
        float value = 0.5f;
        for (auto _ : state) {
            intensity->setValue(value);
            app.onAction(SceneObjectEditId::UPDATE, 0);
            value = value == 0.5f ? 0.75f : 0.5f;
        }
        const Kestrova::string text = tab.getSceneText();
        // The loop has already switched `value` past the last edit, so the text must hold the
        // other one: after a single pass 0.5 was applied, `value` is 0.75 and "0.5" is searched
        // for. mapText writes no value attribute of its own.
        const char* last = value == 0.5f ? "value=\"0.75\"" : "value=\"0.5\"";
        if (text.find(last) == Kestrova::string::npos) state.SkipWithError("the edits did not reach the text");
        state.counters["text_bytes"] = double(text.size());
    });
}
// The library may call the function several times to settle the iteration count; the editor is
// rebuilt each time, outside the timed loop.
BENCHMARK(BM_ObjectEditAppliedOnTenThousandObjects)->Unit(benchmark::kMillisecond);

// The yardstick: the kit serialises the same scene into a new buffer.
void BM_SceneSerialisedAlone(benchmark::State& state) {
    withLampInEditor(state, [&state](EditorApp&, CtrlScenes&, Kestrova::Scene& scene) {
        for (auto _ : state) {
            uint8_t* text = nullptr;
            int length = 0;
            scene.serializeToBuffer(text, length, "level.tmx", "level.tmx", "", true);
            benchmark::DoNotOptimize(text);
            // The buffer is released inside the loop, so the time includes the free and memory
            // does not pile up over the passes.
            Kestrova::CMem::free(text);
        }
    });
}
BENCHMARK(BM_SceneSerialisedAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
