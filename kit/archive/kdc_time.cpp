/*
 * Takes stamps from the system clock and turns them back into text through SDL's calendar
 * conversion, each with a plain number to fall back on.
 */
#include "archive/kdc_time.h"

#include <SDL3/SDL_time.h>

#include <cinttypes>
#include <cstdio>

#include "core/timer/clock.h"

namespace Kestrova::kdc {

uint64_t timeNow() {
    SDL_Time now = 0;
    if (SDL_GetCurrentTime(&now) && now >= 0) return static_cast<uint64_t>(now);
    // Without a clock a stamp still orders the changes of one run.
    return Clock::nowNs();
}

string timeText(uint64_t stamp) {
    char text[64];
    SDL_DateTime when;
    // The range test comes first because SDL_Time is signed: a stamp above INT64_MAX would turn
    // negative in the cast.
    if (stamp <= static_cast<uint64_t>(INT64_MAX) && SDL_TimeToDateTime(static_cast<SDL_Time>(stamp), &when, true)) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", when.year, when.month, when.day, when.hour,
                      when.minute, when.second);
    } else {
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(stamp));
    }
    return string(text);
}

}  // namespace Kestrova::kdc
