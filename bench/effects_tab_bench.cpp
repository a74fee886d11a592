// The Effects tab's cost per frame: one editor frame (the application's pass, the tab's
// preview update, its background, the particles and the three panels) with a 2,000-particle
// effect playing in the preview, against the kit's bare frame of the same effect (one
// particle manager update and one draw of the emitter on a cleared screen), on the same
// software renderer of the same 1400 x 1000 window.
#include <Kestrova/Archive.h>
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_screen.h"
#include "editors/ctrl_effects.h"
#include "editors/effects_ids.h"
#include "shell/editor_app.h"
#include "shell/editor_memory.h"
#include "shell/global_status.h"
#include "shell/resource_manager.h"

namespace {

constexpr int kParticles = 2000;
constexpr float kStep = 1.0f / 60.0f;

void drawOneFrame(Kestrova::Main& kit) {
    for (;;) {
        SDL_Event event{};
        kit.update(&event);
        if (event.type == Kestrova::KIT_EVENT && event.user.code == Kestrova::KEC_FRAME_DRAWN) return;
    }
}

// Long-lived particles spread around the preview's centre, so that the count stays put.
void fill(Kestrova::ParticleEmitter& effect) {
    effect.setMaxParticles(kParticles);
    effect.setLifeSpan(86400, 86400);
    effect.setEmissionRate(0);
    effect.setDirection(0, 360);
    effect.setSpeed(5, 20);
    effect.setVisual(Kestrova::PV_RECT, 0, -1);
    effect.setPosition(800, 520);
    effect.play();
    effect.burst(kParticles);
}

std::string archivePath() {
    return std::string(P_tmpdir) + "/kestrova_effects_bench_" + std::to_string(getpid()) + ".kdc";
}

void BM_EditorFrameWith2000ParticleEffect(benchmark::State& state) {
    Kestrova::Screen& screen = startBenchScreen(1400, 1000);
    Kestrova::Main& kit = Kestrova::Main::instance();
    const std::string path = archivePath();
    std::remove(path.c_str());
    kit.archiveMgr().close(kit.archiveMgr().create(path.c_str()));
    {
        char program[] = "EditorZov";
        char* argv[] = {program};
        GlobalStatus status(1, argv);
        ResourceManager* resources = newInEditorModule<ResourceManager>();
        resources->init();
        EditorApp* app = newInEditorModule<EditorApp>(&status, resources);
        screen.setRenderCallback([app](int ticked) { return app->render(ticked); });
        app->openArchive(path.c_str());
        app->updateFrame();
        app->onAction(CtrlEffects::TAB_ID, 0);
        CtrlEffects* tab = nullptr;
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == CtrlEffects::TAB_ID) tab = dynamic_cast<CtrlEffects*>(controller);
        if (!tab || !tab->emitter()) {
            state.SkipWithError("the Effects tab has no effect open");
        } else {
            fill(*tab->emitter());
            app->onAction(EffectsId::PLAY, 0);
            for (auto _ : state) {
                app->updateFrame();
                drawOneFrame(kit);
            }
            state.counters["particles"] = tab->emitter()->getLiveCount();
        }
        deleteInEditorModule(app);
        deleteInEditorModule(resources);
    }
    Kestrova::Main::terminate();
    std::remove(path.c_str());
}
BENCHMARK(BM_EditorFrameWith2000ParticleEffect)->Unit(benchmark::kMicrosecond);

void BM_BareEmitterFrameWith2000Particles(benchmark::State& state) {
    Kestrova::Screen& screen = startBenchScreen(1400, 1000);
    Kestrova::Main& kit = Kestrova::Main::instance();
    Kestrova::ParticleMgr& particles = kit.particleMgr();
    Kestrova::ParticleEmitter& effect = *particles.get(particles.create("bare", 10));
    fill(effect);
    screen.setRenderCallback([&screen, &particles](int) {
        screen.clear(0, 0, 0, 255);
        return particles.render(0);
    });
    for (auto _ : state) {
        particles.update(kStep);
        drawOneFrame(kit);
    }
    state.counters["particles"] = effect.getLiveCount();
    Kestrova::Main::terminate();
}
BENCHMARK(BM_BareEmitterFrameWith2000Particles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
