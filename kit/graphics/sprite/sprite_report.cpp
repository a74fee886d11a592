// The report of a sprite: its positions, sheet and playback, then one line per animation.
#include "graphics/resource/resource_report.h"
#include "graphics/sprite/sprite_hot_spot.h"
#include "graphics/sprite/sprite_pimpl.h"

#include <cstdio>

namespace Kestrova {

namespace {

const char* typeName(uint8_t type) {
    switch (type) {
        case ST_LOOP: return "Loop";
        case ST_PINGPONG: return "Ping-Pong";
        case ST_ONESHOT: return "One Shot";
        case ST_ONESHOTREVERSE: return "One Shot Reverse";
        case ST_RANDOM: return "Random";
        default: return "Unknown";
    }
}

// The direction code is the index, so the order of the names must follow the codes. 8 gives
// "Down-Right", while 9 is past the end and gives "Unknown".
const char* directionName(uint8_t direction) {
    static const char* const names[] = {"Normal",  "Up",       "Down",      "Left",      "Right",
                                        "Up-Left", "Up-Right", "Down-Left", "Down-Right"};
    return direction < sizeof names / sizeof names[0] ? names[direction] : "Unknown";
}

// Writes one line per animation and, with frameTimes, a second and deeper one with the duration of
// each frame. Each pushIndent needs its popIndent, or the lines logged afterwards stay shifted.
void writeAnimations(Log& log, const Sprite::PIMPL& sprite, bool frameTimes) {
    log.pushIndent(2);
    for (int i = 0; i < sprite.animCount(); ++i) {
        const AnimationRecord& record = sprite.table->records[size_t(i)];
        // The hot spot is printed in its raw stored form, not as pixels: a centred one without
        // offset shows as 8192 and a far edge one as 16384. The low-state is the lowest byte of
        // the state, so 0x0203 shows 3.
        log.msg(LL_INFO, "Animation '%d': Type '%s' - State '%s' with low-state %d - HotSpot (%d,%d) - Frames %d (%d to %d)\n",
                i, typeName(record.type()), directionName(record.direction()), record.state() & 0xFF,
                int(int16_t(record.storedHotSpotX())), int(int16_t(record.storedHotSpotY())), record.frameCount(),
                record.first(), record.last());
        if (!frameTimes) continue;
        string times = "  ";
        // Two ints of up to 11 characters each, with the letters and spaces around them, take 28
        // characters, so an entry fits with its closing null.
        char entry[32];
        // The last frame is included: 4 to 6 lists three entries.
        for (int frame = record.first(); frame <= record.last(); ++frame) {
            std::snprintf(entry, sizeof entry, "F%d %dms, ", frame, record.frameTime(frame));
            times += entry;
        }
        log.pushIndent(2);
        log.msg(LL_INFO, "%s\n", times.c_str());
        log.popIndent();
    }
    log.popIndent();
}

}  // namespace

// Returns true in every case, also when no report could be opened and nothing was written.
bool Sprite::info(int detail) {
    const PIMPL& sprite = partOf<PIMPL>(*this);
    ResourceObjectReport report("- Sprite id %#6x '%s':\n", sprite);
    if (!report) return true;
    report->msg(LL_INFO, "Logic (%.1f,%.1f) and graphic (%.1f,%.1f) positions - Interpolation '%s'\n",
                double(sprite.logicX), double(sprite.logicY), double(sprite.drawX), double(sprite.drawY),
                sprite.interpolate ? "Yes" : "No");
    // Only GS_PAUSED is shown as paused; every other play state reads as enabled.
    report->msg(LL_INFO, "%s - Frame size %dx%d - Animation is '%s' - Speed '%.1f'\n", imageText(sprite).c_str(),
                sprite.frameWidth, sprite.frameHeight, sprite.playback.playState == GS_PAUSED ? "paused" : "enabled",
                double(sprite.playback.speed));
    report->msg(LL_INFO, "Number of animations %d - Current animation %d - Current frame %d\n", sprite.animCount(),
                sprite.currentAnim, sprite.playback.currentFrame);
    // A child shares its root's animations, so they are listed for it only when detail is 1. A
    // root lists them for any detail, and the frame times are added for both only at 1.
    if (!sprite.isChild() || detail == 1) writeAnimations(*report, sprite, detail == 1);
    return true;
}

}  // namespace Kestrova
