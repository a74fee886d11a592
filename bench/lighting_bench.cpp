// One lit frame on SDL's software renderer: 64 point lights casting shadows from 200
// occluders, against the same 64 lights drawn as plain glows without shadows. Both include
// opening the pass (clearing the lightmap) and multiplying it onto the frame.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include "graphics/glow/glow_cache.h"
#include "graphics/lighting/lighting_pass.h"

#include <random>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kLights = 64;

struct Occluder {
    int kind;  // 0 rectangle, 1 segment, 2 circle
    float a, b, c, d;
};

struct Scene {
    std::vector<Kestrova::GFXLight> lights;
    std::vector<Occluder> occluders;

    Scene() {
        std::mt19937 random(2024);
        std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), size(6, 30), reach(60, 160);
        for (int i = 0; i < kLights; ++i) {
            Kestrova::GFXLight light;
            light.x = x(random);
            light.y = y(random);
            light.radius = reach(random);
            light.color = 0xFFE0C0FFu;
            light.intensity = 0.8f;
            lights.push_back(light);
        }
        // 100 boxes, 50 walls and 50 pillars.
        for (int i = 0; i < 200; ++i) {
            const float ox = x(random), oy = y(random), w = size(random), h = size(random);
            const int kind = i < 100 ? 0 : i < 150 ? 1 : 2;
            occluders.push_back({kind, ox, oy, kind == 2 ? w / 2 : ox + w, oy + h});
        }
    }
};

class SoftwareFrame {
public:
    SoftwareFrame() {
        surface = SDL_CreateSurface(kWidth, kHeight, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~SoftwareFrame() {
        pass.release();
        glows.release();
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_DestroySurface(surface);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Kestrova::GlowCache glows;
    Kestrova::LightingPass pass{glows};
};

void litFrame(benchmark::State& state, bool shadows) {
    const Scene scene;
    SoftwareFrame frame;
    if (!frame.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    for (auto _ : state) {
        bool ok = frame.pass.begin(frame.renderer, 0x04000000, kWidth, kHeight, nullptr, 24, 24, 40, 255, 0);
        if (shadows)
            for (const Occluder& o : scene.occluders) {
                if (o.kind == 0) ok &= frame.pass.addOccluderRect(o.a, o.b, o.c, o.d);
                if (o.kind == 1) ok &= frame.pass.addOccluderSegment(o.a, o.b, o.c, o.d);
                if (o.kind == 2) ok &= frame.pass.addOccluderCircle(o.a, o.b, o.c);
            }
        for (Kestrova::GFXLight light : scene.lights) {
            light.castShadows = shadows;
            ok &= frame.pass.drawLight(light);
        }
        ok &= frame.pass.end();
        if (!ok) {
            state.SkipWithError("a lighting call failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLights);
}

void BM_LitFrame64LightsShadowedBy200Occluders(benchmark::State& state) { litFrame(state, true); }
BENCHMARK(BM_LitFrame64LightsShadowedBy200Occluders)->Unit(benchmark::kMillisecond);

void BM_LitFrame64LightsAsPlainGlows(benchmark::State& state) { litFrame(state, false); }
BENCHMARK(BM_LitFrame64LightsAsPlainGlows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
