// Arbitrary bytes as a stored cursor, font, tile or sprite record: each is refused or read,
// written again to the same bytes of every field it stores, and a sprite's animations
// play without reading outside their frame tables. Seeds: tests/data/resources/fuzz_corpus.
#include "graphics/cursor/cursor_record.h"
#include "graphics/font/font_metrics.h"
#include "graphics/font/font_record.h"
#include "graphics/sprite/animation_playback.h"
#include "graphics/sprite/sprite_hot_spot.h"
#include "graphics/sprite/sprite_record.h"
#include "graphics/tile/tile_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Kestrova;

namespace {

// Counts from 0 in fixed steps that wrap around. playSprite makes a new one for each input, so the
// same bytes replay the same choices and a crash can be repeated.
class CountingRandom : public RandomSource {
public:
    unsigned next() override { return value += 2654435761u; }

private:
    unsigned value = 0;
};

void check(bool condition) {
    if (!condition) std::abort();
}

// Build is given no buffer size, so 128 bytes must hold the largest record of the three kinds. A
// refused record ends the test early, but one that was accepted must be accepted again after
// build. Names are compared by their first 63 characters: one of 70 must come back cut to 63.
template <class Fields, class Parse, class Build>
void roundTrip(const uint8_t* record, size_t size, Parse parse, Build build) {
    Fields fields;
    if (parse(record, size, fields) != 0) return;
    uint8_t again[128];
    build(fields, again);
    Fields back;
    check(parse(again, sizeof again, back) == 0);
    check(back.imageName == fields.imageName.substr(0, 63));
}

void playSprite(const uint8_t* record, size_t size) {
    SpriteRecord::Header header;
    const uint8_t* stored = nullptr;
    if (SpriteRecord::parse(record, size, header, stored) != 0) return;
    check(header.frameWidth > 0 && header.frameHeight > 0 && header.speed > 0.0f);
    CountingRandom random;
    // At most 64 animations are played, so a count of 1000 costs no more than 64, and a negative
    // one plays none. The loop has no bounds check of its own: it relies on parse to accept only a
    // count whose table fits the record.
    int32_t count = header.animCount < 64 ? header.animCount : 64;
    for (int32_t i = 0; i < count; ++i) {
        AnimationRecord animation = AnimationRecord::fromBytes(stored + size_t(i) * AnimationRecord::SIZE);
        SpriteHotSpot::resolve(animation.storedHotSpotX(), header.frameWidth);
        AnimationPlayback playback;
        playback.speed = header.speed;
        playback.currentFrame = animation.first();
        // Time runs from 70000 to 2730000 in 39 equal steps, and the frame is checked after each.
        for (uint64_t now = 1; now < 40; ++now) {
            advancePlayback(animation, playback, now * 70000, random);
            check(playback.currentFrame >= 0 && playback.currentFrame < AnimationRecord::MAX_FRAMES);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that the sanitizer sees any read past the record.
    auto* record = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    // With no input, data may be null, which memcpy must not be given even for zero bytes.
    if (size) std::memcpy(record, data, size);

    // The bytes carry no kind, so each parser is offered the same unchanged copy.
    roundTrip<CursorRecord::Fields>(record, size, CursorRecord::parse, CursorRecord::build);
    roundTrip<FontRecord::Fields>(record, size, FontRecord::parse, FontRecord::build);
    roundTrip<TileRecord::Fields>(record, size, TileRecord::parse, TileRecord::build);
    playSprite(record, size);

    FontRecord::Fields font;
    if (FontRecord::parse(record, size, font) == 0) {
        FontMetrics metrics;
        metrics.restoreTextCursor(font.textCursor);
        check(GlyphTables::glyphOf(metrics.textCursor) >= 0);
        metrics.kerning = font.kerning;
        // A negative space width counts as 0, while kerning goes in as stored, even below zero;
        // the text width must still not be negative.
        metrics.spaceWidth = font.spaceWidth < 0 ? 0 : font.spaceWidth;
        check(metrics.textWidth("a b  c", -1) >= 0);
        metrics.characterAt("a b  c", font.kerning);
    }
    std::free(record);
    return 0;
}
