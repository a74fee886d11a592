// Particles. Updates: one emitter of 65,536 particles under gravity, damping and spin against
// the floor: a plain loop applying the same forces to float arrays (items are particles, so
// time per item is nanoseconds per particle). And the rain preset falling through a set of
// 1,000 colliders against the same preset without collisions (items are updates); 64 emitters of 2,000 particles
// updated at 1, 2 and 3 lanes of the worker pool against an OpenMP dynamic loop over the same
// update calls (items are updates of all 64). Drawing: 10,000 rectangle particles on a
// software renderer against one SDL_RenderFillRects call with the same rectangles; and the
// steam preset showing a 64 x 64 picture (about 180 live particles, most of them scaled over
// much of a 1400 x 1000 screen) drawn by the kit's screen on the software renderer, the
// frame a game and the Effects tab's preview draw, against the same quads handed straight to
// SDL_RenderTextureRotated (the renderer scales each to its drawn size and turns that).
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Physics.h>
#include <benchmark/benchmark.h>

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_surface.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench_screen.h"
#include "core/framework/pimpl.h"
#include "particles/emitter_render.h"
#include "particles/particle_mgr_pimpl.h"
#include "particles/particle_visual_state.h"

namespace {

using namespace Kestrova;

constexpr int kParticles = 65536;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kGravity = 98.0f, kDamping = 0.1f, kSpin = 45.0f;

ParticleEmitter& newEmitter(const char* name) {
    ParticleMgr& mgr = Main::instance().particleMgr();
    return *mgr.get(mgr.create(name, 10));
}

void BM_EmitterUpdate65536(benchmark::State& state) {
    Main::instance();
    ParticleEmitter& e = newEmitter("full");
    e.setMaxParticles(kParticles);
    e.setLifeSpan(86400, 86400);
    e.setDirection(0, 360);
    e.setSpeed(10, 50);
    e.setPhysics(0, kGravity, kDamping);
    e.setRotation(0, kSpin);
    e.burst(kParticles);
    e.play();
    for (auto _ : state) {
        e.update(kStep);
        benchmark::DoNotOptimize(e.getLiveCount());
    }
    state.SetItemsProcessed(state.iterations() * e.getLiveCount());
    Main::terminate();
}
BENCHMARK(BM_EmitterUpdate65536);

// The floor: the same ageing, forces, move and spin over structure-of-arrays floats.
void BM_PlainLoopFloor(benchmark::State& state) {
    std::vector<float> x(kParticles), y(kParticles), vx(kParticles), vy(kParticles), life(kParticles, 86400.0f),
        rotation(kParticles);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> speed(-50.0f, 50.0f);
    for (int i = 0; i < kParticles; ++i) {
        vx[i] = speed(random);
        vy[i] = speed(random);
    }
    const float damping = 1.0f - kDamping * kStep;
    for (auto _ : state) {
        for (int i = 0; i < kParticles; ++i) {
            life[i] -= kStep;
            vy[i] = (vy[i] + kGravity * kStep) * damping;
            vx[i] = vx[i] * damping;
            x[i] += vx[i] * kStep;
            y[i] += vy[i] * kStep;
            rotation[i] += kStep * kSpin;
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
        benchmark::DoNotOptimize(rotation.data());
        benchmark::DoNotOptimize(life.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_PlainLoopFloor);

// Rain over 1,000 colliders scattered across the area it falls through; with colliders = 0
// the same rain falls through nothing.
void BM_RainColliders(benchmark::State& state) {
    Main::instance();
    ParticleEmitter& e = newEmitter("rain");
    e.applyPreset(PEP_RAIN);
    e.setSubEmitters({});
    if (state.range(0) > 0) {
        Physics& physics = Main::instance().physics();
        const int set = physics.createCollisionSet("ground");
        std::mt19937 random(11);
        std::uniform_real_distribution<float> px(-300.0f, 300.0f), py(20.0f, 420.0f), size(4.0f, 24.0f);
        for (int i = 0; i < state.range(0); ++i) {
            if (i % 2)
                physics.addColliderRectangle(set, px(random), py(random), size(random), size(random));
            else
                physics.addColliderCircle(set, px(random), py(random), size(random) / 2);
        }
        e.setCollisionMode(PCM_BOUNCE, 0.3f);
        e.setCollisionSet(set);
    }
    e.play();
    for (int i = 0; i < 60; ++i) e.update(kStep);
    for (auto _ : state) {
        e.update(kStep);
        benchmark::DoNotOptimize(e.getLiveCount());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["live"] = e.getLiveCount();
    Main::terminate();
}
BENCHMARK(BM_RainColliders)->Arg(1000)->Arg(0);

constexpr int kEmitters = 64, kPerEmitter = 2000;

// 64 full, long-lived emitters as jobs of the manager's current update.
ParticleMgr::PIMPL& laneJobs() {
    ParticleMgr& mgr = Main::instance().particleMgr();
    ParticleMgr::PIMPL& p = partOf<ParticleMgr::PIMPL>(mgr);
    p.jobs.clear();
    for (int i = 0; i < kEmitters; ++i) {
        ParticleEmitter& e = *mgr.get(mgr.create(("lane" + std::to_string(i)).c_str(), 10));
        e.setMaxParticles(kPerEmitter);
        e.setLifeSpan(86400, 86400);
        e.setDirection(0, 360);
        e.setPhysics(0, kGravity, kDamping);
        e.setTurbulence(10);
        e.burst(kPerEmitter);
        e.play();
        p.jobs.push_back({&e, nullptr, kStep, nullptr});
    }
    return p;
}

void BM_WorkerLanes(benchmark::State& state) {
    Main::instance();
    ParticleMgr::PIMPL& p = laneJobs();
    const int lanes = static_cast<int>(state.range(0));
    p.destroyWorkers();
    p.createWorkers(lanes - 1);
    p.sortedJobs.clear();
    for (ParticleUpdateJob& job : p.jobs) p.sortedJobs.push_back(&job);
    std::vector<double> laneTime(static_cast<size_t>(lanes), 0.0);
    for (auto _ : state) {
        if (lanes > 1) {
            p.runParallel(lanes);
            for (int lane = 0; lane < lanes; ++lane)
                laneTime[static_cast<size_t>(lane)] += double(p.laneTicks[static_cast<size_t>(lane)]);
        } else {
            for (ParticleUpdateJob& job : p.jobs) emitterPart(*job.emitter).updateEmitter(kStep, nullptr);
        }
    }
    state.SetItemsProcessed(state.iterations());
    // How the busy time spread over the lanes: the calling thread's share, and the largest
    // share of a worker.
    double total = 0.0, worker = 0.0;
    for (size_t lane = 0; lane < laneTime.size(); ++lane) {
        total += laneTime[lane];
        if (lane + 1 < laneTime.size()) worker = std::max(worker, laneTime[lane]);
    }
    if (lanes > 1 && total > 0.0) {
        state.counters["caller_share"] = laneTime.back() / total;
        state.counters["worker_share_max"] = worker / total;
    }
    p.jobs.clear();
    p.sortedJobs.clear();
    Main::terminate();
}
BENCHMARK(BM_WorkerLanes)->Arg(1)->Arg(2)->Arg(3)->UseRealTime();

#ifdef KESTROVA_BENCH_OPENMP
void BM_OpenMPLanes(benchmark::State& state) {
    Main::instance();
    ParticleMgr::PIMPL& p = laneJobs();
    const int lanes = static_cast<int>(state.range(0));
    for (auto _ : state) {
#pragma omp parallel for schedule(dynamic) num_threads(lanes)
        for (int i = 0; i < kEmitters; ++i) emitterPart(*p.jobs[static_cast<size_t>(i)].emitter).updateEmitter(kStep, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
    p.jobs.clear();
    Main::terminate();
}
BENCHMARK(BM_OpenMPLanes)->Arg(1)->Arg(2)->Arg(3)->UseRealTime();
#endif

constexpr int kRects = 10000;

struct SoftwareScreen {
    SoftwareScreen() : surface(SDL_CreateSurface(1024, 1024, SDL_PIXELFORMAT_ARGB8888)) {
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~SoftwareScreen() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroySurface(surface);
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

void BM_RenderRectParticles(benchmark::State& state) {
    Main::instance();
    ParticleEmitter& e = newEmitter("rects");
    e.setVisual(PV_RECT, 0, -1);
    e.setMaxParticles(kRects);
    e.setShape(PES_RECT, 1000, 1000);
    e.setSpeed(0, 0);
    e.setLifeSpan(86400, 86400);
    e.setColorKeys({{0, {200, 120, 40, 255}}});
    e.setScaleKeys({{0, 1}});
    e.teleport(512, 512);
    e.burst(kRects);
    SoftwareScreen screen;
    for (auto _ : state) {
        primitivesOnRenderer(emitterPart(e), screen.renderer);
        SDL_FlushRenderer(screen.renderer);
    }
    state.SetItemsProcessed(state.iterations() * kRects);
    Main::terminate();
}
BENCHMARK(BM_RenderRectParticles);

void BM_FillRectsFloor(benchmark::State& state) {
    std::vector<SDL_FRect> rects(kRects);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(12.0f, 1012.0f);
    for (SDL_FRect& r : rects) r = {place(random) - 4.0f, place(random) - 4.0f, 8.0f, 8.0f};
    SoftwareScreen screen;
    SDL_SetRenderDrawColor(screen.renderer, 200, 120, 40, 255);
    SDL_SetRenderDrawBlendMode(screen.renderer, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_RenderFillRects(screen.renderer, rects.data(), kRects);
        SDL_FlushRenderer(screen.renderer);
    }
    state.SetItemsProcessed(state.iterations() * kRects);
}
BENCHMARK(BM_FillRectsFloor);

// A soft round puff, white with alpha falling off from the centre, as steam pictures are.
SDL_Surface* newPuffSurface() {
    SDL_Surface* puff = SDL_CreateSurface(64, 64, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
            const auto alpha = static_cast<Uint8>(255.0f * std::clamp(1.0f - d, 0.0f, 1.0f));
            SDL_WriteSurfacePixel(puff, x, y, 255, 255, 255, alpha);
        }
    return puff;
}

int newPuffImage() {
    SDL_Surface* puff = newPuffSurface();
    const int id = Main::instance().imageMgr().loadFromSurface(puff, "puff");
    SDL_DestroySurface(puff);
    return id;
}

// The steam preset with the puff, run to its steady count at the screen's centre.
ParticleEmitter& steamWithPuff(int image) {
    ParticleEmitter& e = newEmitter("steam");
    e.applyPreset(PEP_STEAM);
    e.setVisual(PV_IMAGE, image, -1);
    e.teleport(700, 600);
    e.play();
    for (int tick = 0; tick < 600; ++tick) e.update(kStep);
    return e;
}

void BM_RenderSteamPuffFrame(benchmark::State& state) {
    Screen& screen = startBenchScreen(1400, 1000);
    ParticleEmitter& e = steamWithPuff(newPuffImage());
    ParticleMgr& particles = Main::instance().particleMgr();
    for (auto _ : state) {
        screen.clear(0, 0, 0, 255);
        particles.render(0);
        SDL_FlushRenderer(screen.getRenderer());
    }
    state.counters["particles"] = e.getLiveCount();
    state.counters["drawn"] = emitterPart(e).drawnCount;
    Main::terminate();
}
BENCHMARK(BM_RenderSteamPuffFrame)->Unit(benchmark::kMillisecond);

// The same particles as quads of the puff's texture handed to the renderer as they are, scaled
// and turned: the renderer's own way, which the kit's draw is measured against.
void BM_RenderSteamPuffQuadsBySDL(benchmark::State& state) {
    Screen& screen = startBenchScreen(1400, 1000);
    ParticleEmitter& e = steamWithPuff(newPuffImage());
    SDL_Renderer* renderer = screen.getRenderer();
    SDL_Surface* puff = newPuffSurface();
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, puff);
    SDL_DestroySurface(puff);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const ParticleEmitter::PIMPL& inside = emitterPart(e);
    for (auto _ : state) {
        screen.clear(0, 0, 0, 255);
        for (const Particle& p : e.getParticles()) {
            const ParticleVisualState s = computeVisualState(inside, p);
            if (!s.drawable()) continue;
            SDL_SetTextureColorMod(texture, s.color.r, s.color.g, s.color.b);
            SDL_SetTextureAlphaMod(texture, s.color.a);
            const float w = 64.0f * s.scaleX, h = 64.0f * s.scaleY;
            const SDL_FRect quad{p.x - w / 2.0f, p.y - h / 2.0f, w, h};
            SDL_RenderTextureRotated(renderer, texture, nullptr, &quad, s.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_FlushRenderer(renderer);
    }
    state.counters["particles"] = e.getLiveCount();
    SDL_DestroyTexture(texture);
    Main::terminate();
}
BENCHMARK(BM_RenderSteamPuffQuadsBySDL)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
