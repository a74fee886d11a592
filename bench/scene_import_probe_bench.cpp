// The import dialog's probe of a 300-frame GIF (16 x 8 pixels, 12.5 s) against decoding the
// whole animation with SDL_image, which is what the probe must not do: it reads the header and
// the frame table only. The counter animation_read is 1 when the probe really measured the
// animation (the animated-picture reader is in place), 0 while that reader still refuses.
#include <Kestrova/Main.h>
#include <Kestrova/Memory.h>
#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "../tests/support/gif_writer.h"
#include "bench_editor.h"
#include "bench_screen.h"
#include "scenes/ctrl_scenes.h"
#include "scenes/scene_import_dialog.h"

namespace {

std::string writeGif() {
    const std::string path = std::string(P_tmpdir) + "/scene_import_probe_bench_" + std::to_string(getpid()) + ".gif";
    std::ofstream(path, std::ios::binary) << gif_writer::animation(16, 8, 300, {40, 40, 40, 40, 40, 50});
    return path;
}

void BM_ImportProbeOf300FrameGif(benchmark::State& state) {
    startBenchScreen(1400, 1000);
    const std::string path = writeGif();
    {
        BenchEditor editor;
        EditorApp* app = editor.app;
        CtrlScenes* tab = nullptr;
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == CtrlScenes::TAB_ID) tab = dynamic_cast<CtrlScenes*>(controller);
        SceneImportSettings settings(false);
        {
            SceneImportDialog dialog(*tab, editor.resources, settings, false);
            if (!dialog.build(nullptr)) state.SkipWithError("no dialog");
            for (auto _ : state) dialog.probeImportSource(path.c_str());
        }
        state.counters["animation_read"] = settings.animationProbed ? 1 : 0;
        state.counters["frames"] = settings.animationFrameCount;
    }
    Kestrova::Main::terminate();
    std::remove(path.c_str());
}
BENCHMARK(BM_ImportProbeOf300FrameGif)->Unit(benchmark::kMicrosecond);

// The yardstick: every frame of the same GIF decoded.
void BM_DecodeWhole300FrameGif(benchmark::State& state) {
    const std::string path = writeGif();
    int frames = 0;
    for (auto _ : state) {
        IMG_Animation* animation = IMG_LoadAnimation(path.c_str());
        if (!animation) {
            state.SkipWithError("SDL_image could not decode the GIF");
            break;
        }
        frames = animation->count;
        IMG_FreeAnimation(animation);
    }
    state.counters["frames"] = frames;
    std::remove(path.c_str());
}
BENCHMARK(BM_DecodeWhole300FrameGif)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
