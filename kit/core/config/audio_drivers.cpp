/*
 * Checks driver numbers against a fixed name table and looks up their names.
 */
#include "core/config/audio_drivers.h"

namespace Kestrova {

namespace {
const char* const DRIVER_NAMES[] = {"default", "wasapi", "directsound"};
constexpr int DRIVER_COUNT = sizeof(DRIVER_NAMES) / sizeof(DRIVER_NAMES[0]);
}  // namespace

bool isAudioDriverValid(int driver) { return driver >= -1 && driver < DRIVER_COUNT; }

// A valid driver can still have no name: -1 passes isAudioDriverValid but gives null here.
const char* audioDriverName(int driver) {
    if (driver < 0 || driver >= DRIVER_COUNT) return nullptr;
    return DRIVER_NAMES[driver];
}

}  // namespace Kestrova
