// Capturing the mixer's output on the audio thread and drawing it as an envelope.
#include "tabs/wave_monitor.h"

#include <Kestrova/GFX.h>
#include <Kestrova/Main.h>
#include <SDL3_mixer/SDL_mixer.h>

#include <algorithm>

namespace {

constexpr uint32_t ZERO_LINE_COLOUR = 0x606060FF;
constexpr uint32_t ENVELOPE_COLOUR = 0x00EE00FF;
constexpr float FULL_SCALE_SHARE = 0.9f;

}  // namespace

WaveMonitor::WaveMonitor() { clear(); }

void SDLCALL WaveMonitor::onPostMix(void* user, MIX_Mixer*, const SDL_AudioSpec* spec, float* samples, int count) {
    if (user) static_cast<WaveMonitor*>(user)->capture(spec, samples, count);
}

void WaveMonitor::capture(const SDL_AudioSpec* spec, const float* samples, int count) {
    if (!spec || !samples || count <= 0 || spec->channels < 1) return;
    const int channels = spec->channels;
    // The count is in floats, not frames: 1024 floats of stereo are 512 frames, enough for two
    // columns.
    const int frames = count / channels;
    // Read once and kept locally, since no other thread moves the index while the callback is
    // installed.
    int index = waveWriteIndex.load(std::memory_order_relaxed);
    for (int frame = 0; frame < frames; ++frame) {
        const float* first = samples + frame * channels;
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel) sum += first[channel];
        const float value = sum / static_cast<float>(channels);
        // Averaging keeps the value within full scale, but opposite channels cancel: 0.5 and -0.5
        // give 0.
        if (waveAccFrames == 0) {
            // The first frame seeds both extremes. Starting from 0 instead would stretch a column
            // of values between 0.3 and 0.5 down to the zero line.
            waveAccMin = waveAccMax = value;
        } else {
            if (value < waveAccMin) waveAccMin = value;
            if (value > waveAccMax) waveAccMax = value;
        }
        if (++waveAccFrames < waveFramesPerColumn) continue;
        waveMin[index].store(waveAccMin, std::memory_order_relaxed);
        waveMax[index].store(waveAccMax, std::memory_order_relaxed);
        // The ring wraps from 799 to 0, so the next column written replaces the oldest.
        index = (index + 1) % COLUMNS;
        waveWriteIndex.store(index, std::memory_order_relaxed);
        waveAccFrames = 0;
    }
}

// The mixer keeps the bare pointer to this monitor, so remove must be called before the monitor is
// destroyed.
bool WaveMonitor::install(MIX_Mixer* mixer) { return mixer && MIX_SetPostMixCallback(mixer, &onPostMix, this); }

bool WaveMonitor::remove(MIX_Mixer* mixer) { return mixer && MIX_SetPostMixCallback(mixer, nullptr, nullptr); }

void WaveMonitor::clear() {
    for (int column = 0; column < COLUMNS; ++column) {
        waveMin[column].store(0, std::memory_order_relaxed);
        waveMax[column].store(0, std::memory_order_relaxed);
    }
    waveWriteIndex.store(0, std::memory_order_relaxed);
    // These running values are plain, not atomic, so a capture going on at the same time would
    // race with them.
    waveAccMin = waveAccMax = 0;
    waveAccFrames = 0;
}

void WaveMonitor::draw(float x, float y, float width, float height) const {
    Kestrova::GFX& gfx = Kestrova::Main::instance().gfx();
    const float half = height * 0.5f;
    const float mid = y + half;
    const float bottom = y + height;
    gfx.line(x, mid, x + width, mid, ZERO_LINE_COLOUR, 0);
    // The write index names the column to be overwritten next, which is the oldest.
    const int start = waveWriteIndex.load(std::memory_order_relaxed);
    const int columns = std::min(static_cast<int>(width), COLUMNS);
    for (int i = 0; i < columns; ++i) {
        const int column = (start + i) % COLUMNS;
        // Screen y grows downwards, so the maximum gives the upper end. In a box at y 0 with
        // height 100, a sample of 1 lands at 50 - 50 * 0.9 = 5, and one of 1.5 at -17.5 is cut to
        // 0.
        const float top = std::min(std::max(mid - half * columnMax(column) * FULL_SCALE_SHARE, y), bottom);
        const float low = std::min(std::max(mid - half * columnMin(column) * FULL_SCALE_SHARE, y), bottom);
        gfx.line(x + static_cast<float>(i), top, x + static_cast<float>(i), low, ENVELOPE_COLOUR, 0);
    }
}
