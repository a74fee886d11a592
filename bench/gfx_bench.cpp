// The kit's software drawing into a 1024 x 1024 image against SDL's software renderer drawing
// the same shapes onto the same surface: filled rectangles (opaque and half transparent),
// lines, filled polygons and filled circles. After the runs the ratio of the kit's time to
// SDL's is printed per shape.
#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Draws one fixed list of 256 shapes over and over, once through the kit and once through SDL, and
// times each way in a benchmark of its own. Every benchmark sets up a fresh canvas before its
// timed loop and draws the whole list in one iteration; the SDL ones also flush inside the loop,
// so that queued drawing is counted. The reporter gathers the times by benchmark name while the
// runs go on. Only when all have ended does main ask it for the ratios, which it finds by swapping
// the suffix _Kit for _SDL.
constexpr int kSide = 1024;
constexpr int kShapes = 256;  // per iteration

struct Shape {
    float x, y, w, h;
};

// The same shapes for both sides: positions across the whole surface, some partly outside.
const std::vector<Shape>& shapes() {
    // Built on the first call and kept. The fixed seed gives the same list in every run, so times
    // from separate runs can be compared.
    static const std::vector<Shape> list = [] {
        std::vector<Shape> made;
        uint32_t seed = 0x2545F491u;
        // Gives whole numbers from 0 to range - 1. The shift drops the low bits, which repeat
        // after short periods in a generator of this kind.
        auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return float((seed >> 8) % uint32_t(range));
        };
        // Positions run from -32 to 1055 and sizes from 8 to 127, so some shapes cross an edge of
        // the 1024 px surface and clipping is part of the measured work.
        for (int i = 0; i < kShapes; ++i) made.push_back({next(kSide + 64) - 32, next(kSide + 64) - 32, 8 + next(120), 8 + next(120)});
        return made;
    }();
    return list;
}

// A 1024 x 1024 image of the kit, and SDL's software renderer on the image's own surface.
struct Canvas {
    Kestrova::GFX& gfx = Kestrova::Main::instance().gfx();
    int image = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    Canvas() {
        SDL_Surface* picture = SDL_CreateSurface(kSide, kSide, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(picture, nullptr, 0xFF202020);
        image = Kestrova::Main::instance().imageMgr().loadFromSurface(picture, "bench");
        SDL_DestroySurface(picture);
        // The picture is gone by now, so the renderer has to be built on the surface that the
        // image itself hands out.
        surface = Kestrova::Main::instance().imageMgr().get(image)->getSurface();
        renderer = SDL_CreateSoftwareRenderer(surface);
    }
    ~Canvas() {
        // The renderer goes first because it draws into the surface of the image that is closed
        // next.
        SDL_DestroyRenderer(renderer);
        Kestrova::Main::instance().imageMgr().close(image);
    }
};

struct Colour {
    uint8_t r, g, b, a;
};

constexpr Colour kOpaque{200, 120, 40, 255};
constexpr Colour kHalf{200, 120, 40, 128};
// The kit's line, polygon and circle calls take this value while the SDL side takes kOpaque, so
// the two must be changed together.
constexpr uint32_t kOpaquePacked = 0xC87828FFu;  // kOpaque as 0xRRGGBBAA

void setSdlColour(SDL_Renderer* renderer, Colour c) {
    // Blending is switched on only for alpha below 255: kHalf (128) blends, while kOpaque
    // overwrites the pixels.
    SDL_SetRenderDrawBlendMode(renderer, c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

// A regular hexagon inside the shape's box.
void hexagon(const Shape& s, float* xs, float* ys) {
    // The step is a sixth of a turn. A 100 x 100 box at 0, 0 gives corner 0 at (100, 50) and
    // corner 1 at about (75, 93.3). Unequal sides stretch the hexagon, and its top and bottom
    // edges stay inside the box.
    for (int i = 0; i < 6; ++i) {
        xs[i] = s.x + s.w / 2 * (1 + std::cos(float(i) * 1.0471976f));
        ys[i] = s.y + s.h / 2 * (1 + std::sin(float(i) * 1.0471976f));
    }
}

// A convex polygon as a triangle fan for SDL_RenderGeometry.
void fan(const float* xs, const float* ys, int count, Colour c, std::vector<SDL_Vertex>& vertices,
         std::vector<int>& indices) {
    // Clearing keeps the vectors' capacity, so later shapes of the same size need no new
    // allocation inside the timed loop.
    vertices.clear();
    indices.clear();
    const SDL_FColor colour{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    for (int i = 0; i < count; ++i) vertices.push_back(SDL_Vertex{{xs[i], ys[i]}, colour, {0, 0}});
    // Every triangle starts at point 0, which suits convex outlines only. Six points give (0,1,2),
    // (0,2,3), (0,3,4) and (0,4,5); fewer than three give none.
    for (int i = 1; i + 1 < count; ++i) indices.insert(indices.end(), {0, i, i + 1});
}

void kitRectsFilled(benchmark::State& state, Colour colour) {
    Canvas canvas;
    for (auto _ : state)
        for (const Shape& s : shapes()) canvas.gfx.rectFilled(s.x, s.y, s.x + s.w, s.y + s.h, colour.r, colour.g, colour.b, colour.a, canvas.image);
}

void sdlRectsFilled(benchmark::State& state, Colour colour) {
    Canvas canvas;
    for (auto _ : state) {
        setSdlColour(canvas.renderer, colour);
        for (const Shape& s : shapes()) {
            const SDL_FRect rect{s.x, s.y, s.w, s.h};
            SDL_RenderFillRect(canvas.renderer, &rect);
        }
        // SDL queues render commands, so without the flush the loop could time the queueing and
        // leave out the filling.
        SDL_FlushRenderer(canvas.renderer);
    }
}

void BM_RectFilled_Kit(benchmark::State& state) { kitRectsFilled(state, kOpaque); }
void BM_RectFilled_SDL(benchmark::State& state) { sdlRectsFilled(state, kOpaque); }
void BM_RectFilledBlend_Kit(benchmark::State& state) { kitRectsFilled(state, kHalf); }
void BM_RectFilledBlend_SDL(benchmark::State& state) { sdlRectsFilled(state, kHalf); }

void BM_Line_Kit(benchmark::State& state) {
    Canvas canvas;
    for (auto _ : state)
        for (const Shape& s : shapes()) canvas.gfx.line(s.x, s.y, s.x + 4 * s.w, s.y + 3 * s.h, kOpaquePacked, canvas.image);
}

void BM_Line_SDL(benchmark::State& state) {
    Canvas canvas;
    for (auto _ : state) {
        setSdlColour(canvas.renderer, kOpaque);
        // The end points match the kit's: 4 widths across and 3 heights down, which is at most 508
        // x 381 px. Every line runs down and to the right.
        for (const Shape& s : shapes()) SDL_RenderLine(canvas.renderer, s.x, s.y, s.x + 4 * s.w, s.y + 3 * s.h);
        SDL_FlushRenderer(canvas.renderer);
    }
}

void BM_PolygonFilled_Kit(benchmark::State& state) {
    Canvas canvas;
    float xs[6], ys[6];
    for (auto _ : state)
        for (const Shape& s : shapes()) {
            hexagon(s, xs, ys);
            canvas.gfx.polygonFilled(xs, ys, 6, kOpaquePacked, canvas.image);
        }
}

void BM_PolygonFilled_SDL(benchmark::State& state) {
    Canvas canvas;
    float xs[6], ys[6];
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (auto _ : state) {
        for (const Shape& s : shapes()) {
            hexagon(s, xs, ys);
            fan(xs, ys, 6, kOpaque, vertices, indices);
            // The colour travels in the vertices, so this loop needs no call to setSdlColour.
            SDL_RenderGeometry(canvas.renderer, nullptr, vertices.data(), int(vertices.size()), indices.data(),
                               int(indices.size()));
        }
        SDL_FlushRenderer(canvas.renderer);
    }
}

// SDL has no circle: a fan of 48 triangles, fine enough to look round at these sizes.
void BM_CircleFilled_Kit(benchmark::State& state) {
    Canvas canvas;
    for (auto _ : state)
        for (const Shape& s : shapes()) canvas.gfx.circleFilled(s.x, s.y, s.w / 2, kOpaquePacked, canvas.image);
}

void BM_CircleFilled_SDL(benchmark::State& state) {
    Canvas canvas;
    constexpr int kSegments = 48;
    float xs[kSegments + 1], ys[kSegments + 1];
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (auto _ : state) {
        for (const Shape& s : shapes()) {
            // Point 0 is the centre and points 1 to 48 lie on the rim, with half the width as the
            // radius; the height is not used.
            xs[0] = s.x;
            ys[0] = s.y;
            for (int i = 0; i < kSegments; ++i) {
                const float angle = float(i) * 6.2831853f / kSegments;
                xs[i + 1] = s.x + s.w / 2 * std::cos(angle);
                ys[i + 1] = s.y + s.w / 2 * std::sin(angle);
            }
            fan(xs, ys, kSegments + 1, kOpaque, vertices, indices);
            // The fan over 49 points ends with (0,47,48), which makes 47 triangles. This one joins
            // the last rim point to the first and closes the circle.
            indices.insert(indices.end(), {0, kSegments, 1});
            SDL_RenderGeometry(canvas.renderer, nullptr, vertices.data(), int(vertices.size()), indices.data(),
                               int(indices.size()));
        }
        SDL_FlushRenderer(canvas.renderer);
    }
}

// A pair is matched by name, so both functions need the same middle part between BM_ and the
// suffix. Registering a pair with arguments would lose its ratio: BM_Line_Kit/1 looks for
// BM_Line_SDL, but the time is stored under BM_Line_SDL/1.
BENCHMARK(BM_RectFilled_Kit);
BENCHMARK(BM_RectFilled_SDL);
BENCHMARK(BM_RectFilledBlend_Kit);
BENCHMARK(BM_RectFilledBlend_SDL);
BENCHMARK(BM_Line_Kit);
BENCHMARK(BM_Line_SDL);
BENCHMARK(BM_PolygonFilled_Kit);
BENCHMARK(BM_PolygonFilled_SDL);
BENCHMARK(BM_CircleFilled_Kit);
BENCHMARK(BM_CircleFilled_SDL);

// Keeps each run's time per iteration so that the pairs can be set against each other.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregates such as mean and median are left out. When repetitions share a name, the last
        // one stays. The times are in each run's own unit, so both halves of a pair must use the
        // same unit.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\nKit time / SDL time per shape (below 1: the kit is faster)\n");
        for (const auto& [name, time] : times_) {
            const std::string::size_type at = name.rfind("_Kit");
            if (at == std::string::npos) continue;
            const auto sdl = times_.find(name.substr(0, at) + "_SDL");
            // A pair with one half missing, for example because a filter left it out, prints
            // nothing, and a zero time is never divided by.
            if (sdl != times_.end() && sdl->second > 0)
                std::printf("  %-22s %6.2f\n", name.substr(3, at - 3).c_str(), time / sdl->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    Kestrova::Main::terminate();
    return 0;
}
