// The configuration report: general settings, displays, renderers, screens and audio.
#include <SDL3/SDL.h>

#include "core/config/audio_format_names.h"
#include "core/config/config_pimpl.h"
#include "core/framework/report.h"

namespace Kestrova {

namespace {
// The indent pushed here is popped before returning, as in the other writers, so each section
// starts at the level its caller set.
void writeGeneral(Log& log, uint8_t mtFriendly) {
    log.msg(LL_INFO, "General:\n");
    log.pushIndent(2);
    if (mtFriendly != 0)
        log.msg(LL_INFO, "- Multithread friendly: enabled (%d)\n", mtFriendly);
    else
        log.msg(LL_INFO, "- Multithread friendly: disabled\n");
    log.popIndent();
}

void writeDisplays(Log& log) {
    int count = 0;
    SDL_DisplayID* displays = SDL_GetDisplays(&count);
    // SDL may give a null list on failure, so both the pointer and the count are tested before
    // reading it.
    if (displays && count > 0) {
        log.msg(LL_INFO, "- Available displays:\n");
        log.pushIndent(2);
        for (int i = 0; i < count; ++i) {
            // Zeroed first, so a display whose bounds cannot be read is printed as 0x0 at 0,0
            // instead of with random numbers.
            SDL_Rect bounds{};
            SDL_GetDisplayBounds(displays[i], &bounds);
            const char* name = SDL_GetDisplayName(displays[i]);
            // The number printed is the position in the list, not SDL's display id. A null name is
            // printed as empty, since %s must not get a null pointer.
            log.msg(LL_INFO, "Display %d '%s' - %dx%d at %d,%d\n", i, name ? name : "", bounds.w, bounds.h,
                    bounds.x, bounds.y);
        }
        log.popIndent();
    } else {
        log.msg(LL_INFO, "No displays available.\n");
    }
    // SDL gives the list to the caller to free. SDL_free accepts null, so one call serves both
    // branches.
    SDL_free(displays);
}

// These are the drivers built into SDL, whether or not a screen uses them.
void writeRendererDrivers(Log& log) {
    const int count = SDL_GetNumRenderDrivers();
    if (count <= 0) {
        log.msg(LL_INFO, "No built-in renderer drivers.\n");
        return;
    }
    log.msg(LL_INFO, "- Available renderer drivers:\n");
    log.pushIndent(2);
    for (int i = 0; i < count; ++i) log.msg(LL_INFO, "'%s'\n", SDL_GetRenderDriver(i));
    log.popIndent();
}

void writeAudioDevices(Log& log) {
    int count = 0;
    SDL_AudioDeviceID* devices = SDL_GetAudioPlaybackDevices(&count);
    // Only the pointer is tested here: an empty list that is not null prints the heading with
    // nothing under it.
    if (devices) {
        log.msg(LL_INFO, "- Available audio devices:\n");
        log.pushIndent(2);
        for (int i = 0; i < count; ++i) {
            const char* name = SDL_GetAudioDeviceName(devices[i]);
            // Here the device's own SDL id is printed, not its place in the list.
            log.msg(LL_INFO, "Device '%d' '%s'\n", static_cast<int>(devices[i]), name ? name : "");
        }
        log.popIndent();
        SDL_free(devices);
    } else {
        log.msg(LL_INFO, "No audio devices available.\n");
    }
}

void writeAudioDrivers(Log& log) {
    const int count = SDL_GetNumAudioDrivers();
    if (count <= 0) {
        log.msg(LL_INFO, "No built-in audio drivers.\n");
        return;
    }
    log.msg(LL_INFO, "- Available audio drivers:\n");
    log.pushIndent(2);
    for (int i = 0; i < count; ++i) log.msg(LL_INFO, "'%s'\n", SDL_GetAudioDriver(i));
    log.popIndent();
}

// Reports the device the manager holds, unlike the two lists above, which come from SDL and need
// no open mixer.
void writeAudioOutput(Log& log, const AudioOutput& audio) {
    if (!audio.isOpen()) {
        log.msg(LL_INFO, "Audio output is not initialized.\n");
        return;
    }
    log.msg(LL_INFO, "- Audio output:\n");
    log.pushIndent(2);
    eConfigAudioFreq freq;
    eConfigAudioSample sample;
    eConfigAudioMode channels;
    // The three values have no initial value, so they may be read only when the query succeeds.
    if (audio.query(&freq, &sample, &channels)) {
        log.msg(LL_INFO, "Driver '%s' - %dHz - %s - %s\n", audio.driverInUse(), static_cast<int>(freq),
                audioSampleFormatName(sample).c_str(), audioChannelLayoutName(channels).c_str());
        // Tags 1 to 4 must stay in the order of the labels: music, SFX, voice, custom.
        log.msg(LL_INFO,
                "Master gain %.2f - Music gain %.2f - SFX gain %.2f - Voice gain %.2f - Custom gain %.2f\n",
                audio.getMasterGain(), audio.getTagGain(1), audio.getTagGain(2), audio.getTagGain(3),
                audio.getTagGain(4));
    } else {
        log.msg(LL_INFO, "Error querying mixer format.\n");
    }
    log.popIndent();
}
}  // namespace

// An id of -1 leaves the screens out, 0 reports all of them, and another id reports that screen
// alone. The general, graphics and audio parts are written in each case.
bool ConfigMgr::info(int id) {
    ReportScope report("\n[Configuration Manager] Info:\n");
    // With no report to write to, the call does nothing and still counts as a success.
    if (!report) return true;
    Log& log = *report.operator->();
    const PIMPL& config = configPart(*this);

    writeGeneral(log, config.mtFriendly);

    log.msg(LL_INFO, "\n");
    log.msg(LL_INFO, "Graphics:\n");
    log.pushIndent(2);
    writeDisplays(log);
    log.msg(LL_INFO, "\n");
    writeRendererDrivers(log);
    log.popIndent();

    if (id != -1) {
        log.pushIndent(2);
        if (config.registry.empty()) {
            log.msg(LL_INFO, "\n");
            log.msg(LL_INFO, "- There is not any screen created.\n");
        } else if (id == 0) {
            // Each screen is asked for its own report, which falls inside the indent pushed above.
            for (const auto& entry : config.registry) entry.second->info(0);
        } else if (ObjectBase* screen = config.get(id)) {
            screen->info(0);
        }
        log.popIndent();
    }

    log.msg(LL_INFO, "\n");
    log.msg(LL_INFO, "Audio:\n");
    log.pushIndent(2);
    writeAudioDevices(log);
    log.msg(LL_INFO, "\n");
    writeAudioDrivers(log);
    log.msg(LL_INFO, "\n");
    writeAudioOutput(log, config.audio);
    log.popIndent();
    return true;
}

}  // namespace Kestrova
