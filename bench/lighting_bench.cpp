// One lit frame on SDL's software renderer: 64 point lights casting shadows from 200
// occluders, against the same 64 lights drawn as plain glows without shadows, and a single
// shadowed light on a 640 x 480 frame. All include opening the pass (clearing the lightmap)
// and multiplying it onto the frame.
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
    SoftwareFrame(int width, int height) : width(width), height(height) {
        surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~SoftwareFrame() {
        pass.release();
        glows.release();
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_DestroySurface(surface);
    }

    int width, height;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Kestrova::GlowCache glows;
    Kestrova::LightingPass pass{glows};
};

void litFrame(benchmark::State& state, bool shadows, int lights = kLights, int width = kWidth, int height = kHeight) {
    const Scene scene;
    SoftwareFrame frame(width, height);
    if (!frame.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    for (auto _ : state) {
        bool ok = frame.pass.begin(frame.renderer, 0x04000000, width, height, nullptr, 24, 24, 40, 255, 0);
        if (shadows)
            for (const Occluder& o : scene.occluders) {
                if (o.kind == 0) ok &= frame.pass.addOccluderRect(o.a, o.b, o.c, o.d);
                if (o.kind == 1) ok &= frame.pass.addOccluderSegment(o.a, o.b, o.c, o.d);
                if (o.kind == 2) ok &= frame.pass.addOccluderCircle(o.a, o.b, o.c);
            }
        for (int i = 0; i < lights; ++i) {
            Kestrova::GFXLight light = scene.lights[size_t(i)];
            light.castShadows = shadows;
            // A light alone stands in the middle of its frame.
            if (lights == 1) light.x = float(width) / 2, light.y = float(height) / 2;
            ok &= frame.pass.drawLight(light);
        }
        ok &= frame.pass.end();
        if (!ok) {
            state.SkipWithError("a lighting call failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * lights);
}

void BM_LitFrame64LightsShadowedBy200Occluders(benchmark::State& state) { litFrame(state, true); }
BENCHMARK(BM_LitFrame64LightsShadowedBy200Occluders)->Unit(benchmark::kMillisecond);

void BM_LitFrame64LightsAsPlainGlows(benchmark::State& state) { litFrame(state, false); }
BENCHMARK(BM_LitFrame64LightsAsPlainGlows)->Unit(benchmark::kMillisecond);

// The scene's first light alone in the middle of a smaller frame, among the occluders that
// fall on it.
void BM_LitFrameOneShadowedLight640x480(benchmark::State& state) { litFrame(state, true, 1, 640, 480); }
BENCHMARK(BM_LitFrameOneShadowedLight640x480)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
