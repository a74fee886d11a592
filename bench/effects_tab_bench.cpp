// The Effects tab's cost per frame: one editor frame (the application's pass, the tab's
// preview update, its background, the particles and the three panels) with a 2,000-particle
// effect playing in the preview, against the kit's bare frame of the same effect (one
// particle manager update and one draw of the emitter on a cleared screen), on the same
// software renderer of the same 1400 x 1000 window. And the same editor frame with a few
// particles scaled by 10,000 (each far larger than the preview) against the frame with them at
// scale 1 and at the scale that just covers the preview, for each visual whose size follows the
// scale: the ratios close the run. Last, the editor frame of the smoke preset drawn with a
// 64 x 64 sprite against the same preset drawn with the soft visual, and their ratio.
#include <Kestrova/Archive.h>
#include <Kestrova/Config.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Sprite.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>

#include "bench_editor.h"
#include "bench_screen.h"
#include "editors/ctrl_effects.h"
#include "editors/effects_ids.h"
#include "ratio_reporter.h"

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

// Editor frames with the Effects tab current: `prepare` sets up its open effect (given the
// archive's id) and plays it; each iteration is one application pass and one drawn frame.
void runEditorFrames(benchmark::State& state, const std::function<void(Kestrova::ParticleEmitter&, int)>& prepare) {
    Kestrova::Screen& screen = startBenchScreen(1400, 1000);
    Kestrova::Main& kit = Kestrova::Main::instance();
    const std::string path = archivePath();
    std::remove(path.c_str());
    kit.archiveMgr().close(kit.archiveMgr().create(path.c_str()));
    {
        BenchEditor editor;
        GlobalStatus& status = editor.status;
        EditorApp* app = editor.app;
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
            prepare(*tab->emitter(), status.archiveId);
            app->onAction(EffectsId::PLAY, 0);
            for (auto _ : state) {
                app->updateFrame();
                drawOneFrame(kit);
            }
            state.counters["particles"] = tab->emitter()->getLiveCount();
        }
    }
    Kestrova::Main::terminate();
    std::remove(path.c_str());
}

void BM_EditorFrameWith2000ParticleEffect(benchmark::State& state) {
    runEditorFrames(state, [](Kestrova::ParticleEmitter& effect, int) { fill(effect); });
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

// The scaled particles: as many as the tab's blank effect keeps alive (10 a second living 1 s),
// still at the preview's centre, so that at scale 10,000 each one covers all of the preview.
constexpr int kScaledParticles = 10;
constexpr float kLargeScale = 10000.0f;

struct ScaledVisual {
    const char* name;
    Kestrova::eParticleVisual visual;
    bool glow;
    float coverScale;  // the scale at which a particle just covers the 1200 x 960 preview
};
const ScaledVisual kScaledVisuals[] = {
    {"Rect", Kestrova::PV_RECT, false, 150},   {"Line", Kestrova::PV_LINE, false, 1000},
    {"Image", Kestrova::PV_IMAGE, false, 75},  {"ImageGlow", Kestrova::PV_IMAGE, true, 75},
    {"Soft", Kestrova::PV_SOFT, false, 1600},  {"SoftGlow", Kestrova::PV_SOFT, true, 1600},
};

// A 16 x 16 opaque image of the archive, loaded for the image visual; its id.
int loadSmallImage(int archiveId) {
    Kestrova::ImageMgr& images = Kestrova::Main::instance().imageMgr();
    SDL_Surface* surface = SDL_CreateSurface(16, 16, SDL_PIXELFORMAT_RGBA8888);
    if (!surface) return 0;
    SDL_FillSurfaceRect(surface, nullptr, 0xFF8000FF);
    const int made = images.loadFromSurface(surface, "dot");
    SDL_DestroySurface(surface);
    if (made <= 0) return 0;
    images.get(made)->save(archiveId, "dot");
    images.close(made);
    return images.load(archiveId, "dot");
}

void scaledFrames(benchmark::State& state, const ScaledVisual& look, float scale) {
    runEditorFrames(state, [&look, scale](Kestrova::ParticleEmitter& effect, int archiveId) {
        const int image = look.visual == Kestrova::PV_IMAGE ? loadSmallImage(archiveId) : 0;
        effect.setVisual(look.visual, image, -1);
        effect.setGlowRender(look.glow, 1.0f);
        effect.setScaleRamp(scale, scale);
        effect.setMaxParticles(kScaledParticles);
        effect.setLifeSpan(86400, 86400);
        effect.setEmissionRate(0);
        effect.setSpeed(0, 0);
        effect.setPosition(800, 520);
        effect.play();
        effect.burst(kScaledParticles);
    });
}

std::string scaledName(const ScaledVisual& look, float scale) {
    return std::string("BM_EditorFrame") + look.name + "Scale" + std::to_string(static_cast<int>(scale));
}

// The smoke preset as the tab plays it, after five seconds of playing so that as many particles
// live as it keeps alive, drawn with the soft visual or with a sprite of one opaque 64 x 64
// frame (each particle the frame scaled by its size).
void smokeFrames(benchmark::State& state, bool sprite) {
    runEditorFrames(state, [sprite](Kestrova::ParticleEmitter& effect, int) {
        effect.applyPreset(Kestrova::PEP_SMOKE);
        effect.setPosition(800, 520);
        if (sprite) {
            Kestrova::Main& kit = Kestrova::Main::instance();
            SDL_Surface* sheet = SDL_CreateSurface(64, 64, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillSurfaceRect(sheet, nullptr, 0xFFFFFFFF);
            const int image = kit.imageMgr().loadFromSurface(sheet, "puff");
            SDL_DestroySurface(sheet);
            const int puff = kit.spriteMgr().create("puff");
            kit.spriteMgr().get(puff)->assignImage(image, 1);
            kit.spriteMgr().get(puff)->setOffset(64, 64);
            effect.setVisual(Kestrova::PV_SPRITE, puff, 0);
        }
        effect.play();
        for (int step = 0; step < 300; ++step) Kestrova::Main::instance().particleMgr().update(kStep);
    });
}

void BM_EditorFrameSmokeSoft(benchmark::State& state) { smokeFrames(state, false); }
BENCHMARK(BM_EditorFrameSmokeSoft)->Unit(benchmark::kMillisecond);

void BM_EditorFrameSmokeSprite(benchmark::State& state) { smokeFrames(state, true); }
BENCHMARK(BM_EditorFrameSmokeSprite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (const ScaledVisual& look : kScaledVisuals)
        for (float scale : {1.0f, look.coverScale, kLargeScale})
            benchmark::RegisterBenchmark(scaledName(look, scale).c_str(), [&look, scale](benchmark::State& state) {
                scaledFrames(state, look, scale);
            })->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nEditor frame with %d particles at scale %d / the same at scale 1, and / the same just covering "
                "the preview:\n",
                kScaledParticles, static_cast<int>(kLargeScale));
    for (const ScaledVisual& look : kScaledVisuals) {
        const auto large = reporter.seconds.find(scaledName(look, kLargeScale));
        const auto small = reporter.seconds.find(scaledName(look, 1.0f));
        const auto cover = reporter.seconds.find(scaledName(look, look.coverScale));
        const auto end = reporter.seconds.end();
        if (large == end || small == end || cover == end || small->second <= 0 || cover->second <= 0) continue;
        std::printf("  %-10s %8.2f %8.2f\n", look.name, large->second / small->second, large->second / cover->second);
    }
    const auto soft = reporter.seconds.find("BM_EditorFrameSmokeSoft");
    const auto sprite = reporter.seconds.find("BM_EditorFrameSmokeSprite");
    if (soft != reporter.seconds.end() && sprite != reporter.seconds.end() && soft->second > 0)
        std::printf("\nEditor frame of the smoke preset, 64 x 64 sprite / soft: %.3f ms / %.3f ms = %.1f\n",
                    sprite->second, soft->second, sprite->second / soft->second);
    return 0;
}
