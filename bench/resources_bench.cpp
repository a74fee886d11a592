// Per-tick cost of 10,000 playing sprites, and drawing a 1 KB text into an image through a
// font next to issuing the same glyph blits directly.
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Timer.h>
#include <SDL3_image/SDL_image.h>
#include <benchmark/benchmark.h>

#include "core/timer/clock.h"
#include "core/timer/timer_pimpl.h"
#include "graphics/font/font_strip.h"

#include <vector>

namespace {

using namespace Kestrova;

// Time for the kit under test, in nanoseconds. It moves only when the benchmark loop adds to it,
// so the animation steps do not depend on the speed of the machine.
uint64_t fakeNowNs = 1000000000;
uint64_t fakeClock() { return fakeNowNs; }

constexpr int kSprites = 10000;
constexpr int kTextBytes = 1024;

// A 4 x 3 sheet of 16-pixel frames, every frame visible, as PNG bytes.
std::vector<uint8_t> sheetPng() {
    SDL_Surface* sheet = SDL_CreateSurface(64, 48, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillSurfaceRect(sheet, nullptr, 0xFF808080);
    SDL_IOStream* stream = SDL_IOFromDynamicMem();
    // The false argument leaves the stream open, since the bytes are read back from it below.
    IMG_SavePNG_IO(sheet, stream, false);
    // After writing, the stream position equals the number of bytes written, so the size must be
    // taken before seeking back to the start.
    std::vector<uint8_t> bytes(size_t(SDL_TellIO(stream)));
    SDL_SeekIO(stream, 0, SDL_IO_SEEK_SET);
    SDL_ReadIO(stream, bytes.data(), bytes.size());
    SDL_CloseIO(stream);
    SDL_DestroySurface(sheet);
    return bytes;
}

// Every sprite steps on every tick: 1 ms frames and 2 ms between ticks.
void BM_UpdateTenThousandPlayingSprites(benchmark::State& state) {
    // Installed before the timer is initialised so that it starts on fake time. The previous
    // source is kept and put back at the end.
    Clock::Source previous = Clock::setSource(fakeClock);
    Main& kit = Main::instance();
    kit.timer().init(TS_START);
    std::vector<uint8_t> png = sheetPng();
    SpriteMgr& sprites = kit.spriteMgr();
    int root = sprites.loadFromBuffer(png.data(), int(png.size()), "walker", 16, 16);
    Sprite& walker = *sprites.get(root);
    for (int row = 0; row < walker.getAnimCount(); ++row) walker.setFrameTimeIndex(row, -1, 1);
    // Starting at 1 leaves room for the root, which makes 10,000 sprites in all. The remainder
    // spreads the children over the sheet's three rows (48 / 16).
    for (int i = 1; i < kSprites; ++i) sprites.get(sprites.child(root))->selectAnimIndex(i % 3);
    Timer::PIMPL& timer = partOf<Timer::PIMPL>(kit.timer());
    for (auto _ : state) {
        // The clock moves first, then the timer reads it, then the sprites update. The 2 ms step
        // is longer than a 1 ms frame, so each update has a frame to advance.
        fakeNowNs += 2000000;
        timer.update(timer.hiResTime());
        sprites.update();
    }
    state.counters["sprites"] = kSprites;
    // The kit ends while still on fake time, so its timer never sees the jump back to the real
    // clock.
    Main::terminate();
    Clock::setSource(previous);
}
BENCHMARK(BM_UpdateTenThousandPlayingSprites)->Unit(benchmark::kMicrosecond);

// Every eleventh character is a space; the others run through the printable codes 33 to 126. For i
// = 0 this gives '!', for i = 10 a space and for i = 93 '~'.
string kilobyteOfText() {
    string text;
    for (int i = 0; i < kTextBytes; ++i) text += char(i % 11 == 10 ? ' ' : 33 + i % 94);
    return text;
}

struct TextScene {
    TextScene() {
        Main& kit = Main::instance();
        fontId = kit.fontMgr().getBuiltin("Arial10Black");
        SDL_Surface* surface = SDL_CreateSurface(8192, 16, SDL_PIXELFORMAT_ARGB8888);
        target = kit.imageMgr().loadFromSurface(surface, "target");
        SDL_DestroySurface(surface);
    }
    // Ends the kit with the scene, so each text benchmark starts from a fresh one. Fonts and
    // images fetched from it must not be used after that.
    ~TextScene() { Main::terminate(); }
    int fontId = 0;
    int target = 0;
};

void BM_DrawKilobyteTextWithFont(benchmark::State& state) {
    TextScene scene;
    Font& font = *Main::instance().fontMgr().get(scene.fontId);
    string text = kilobyteOfText();
    for (auto _ : state) benchmark::DoNotOptimize(font.render(text, false, 0, scene.target));
    state.SetBytesProcessed(int64_t(state.iterations()) * kTextBytes);
}
BENCHMARK(BM_DrawKilobyteTextWithFont)->Unit(benchmark::kMicrosecond);

// The same glyph rectangles, worked out once, blitted straight from the strip.
void BM_DrawKilobyteTextAsDirectBlits(benchmark::State& state) {
    TextScene scene;
    Main& kit = Main::instance();
    Image& strip = *kit.imageMgr().get(kit.fontMgr().get(scene.fontId)->getImage());
    GlyphTables glyphs;
    FontStrip::measure(strip.getSurface(), glyphs);
    struct Blit {
        SDL_FRect source, destination;
    };
    std::vector<Blit> blits;
    float x = 0.0f;
    for (char c : kilobyteOfText()) {
        // A negative glyph means there is nothing to blit, and the pen only moves on by 5 pixels.
        // After a drawn glyph it moves by the width plus 1, so a 6-pixel glyph and then a space
        // take x from 0 to 7 to 12.
        int glyph = GlyphTables::glyphOf(static_cast<unsigned char>(c));
        if (glyph >= 0) {
            float width = float(glyphs.glyphWidth[glyph]), height = float(glyphs.height);
            blits.push_back({{float(glyphs.glyphX[glyph]), 0.0f, width, height}, {x, 0.0f, width, height}});
            x += width + 1.0f;
        } else {
            x += 5.0f;
        }
    }
    for (auto _ : state)
        for (Blit& blit : blits) benchmark::DoNotOptimize(strip.render(scene.target, &blit.source, &blit.destination));
    // Counts all 1024 characters, spaces included, so the rate compares directly with the font's.
    state.SetBytesProcessed(int64_t(state.iterations()) * kTextBytes);
}
BENCHMARK(BM_DrawKilobyteTextAsDirectBlits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
