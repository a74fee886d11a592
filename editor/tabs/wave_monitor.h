#pragma once
// The Audio tab's live waveform: what the kit's mixer sends to the audio device, as a min/max
// envelope of 800 columns of 256 sample frames each, the newest column at the right.
//
// Two threads meet here without a lock. SDL's audio thread runs onPostMix (while it is
// installed on the mixer) and folds every block of mixed output into the rings; the
// application's thread draws the rings once per frame. Every value both threads touch is a
// relaxed atomic, so the capture never waits and a column read while it is being rewritten
// shows its old or its new values (its minimum and maximum possibly from two blocks for that
// one frame). The running column is the audio thread's alone.
#include <SDL3/SDL_audio.h>

#include <atomic>

typedef struct MIX_Mixer MIX_Mixer;

class WaveMonitor {
public:
    static constexpr int COLUMNS = 800;
    static constexpr int FRAMES_PER_COLUMN = 256;

    // Cleared.
    WaveMonitor();
    WaveMonitor(const WaveMonitor&) = delete;
    WaveMonitor& operator=(const WaveMonitor&) = delete;

    // The mixer's post-mix callback; `user` is the WaveMonitor. `samples` holds `count`
    // interleaved floats (not frames) of spec->channels channels, full scale -1 to 1. A null
    // user, spec or sample pointer, a count of 0 or less and a spec below one channel change
    // nothing. Audio thread: no allocation, no lock, no call into the kit.
    static void SDLCALL onPostMix(void* user, MIX_Mixer* mixer, const SDL_AudioSpec* spec, float* samples, int count);
    // The work of onPostMix on this monitor: each frame's channels are averaged into one value;
    // every 256 frames the running minimum and maximum become the column at the write index,
    // which then moves on (mod 800). A partly filled column carries over to the next call.
    void capture(const SDL_AudioSpec* spec, const float* samples, int count);

    // Sets or takes away onPostMix on the mixer, under the mixer's own lock: once remove has
    // returned, the callback is not running and will not run until the next install. False
    // without a mixer (nothing changes).
    bool install(MIX_Mixer* mixer);
    static bool remove(MIX_Mixer* mixer);
    // Zeroes both rings, the write index and the running column. Only while the callback is
    // not installed on any mixer.
    void clear();

    // Draws on the default screen into the box at (x, y): the grey zero line across `width`,
    // then one green vertical line per column from the oldest (at x) to the newest, at most
    // 800 and at most `width` (truncated) of them, starting at the write index. Full scale
    // reaches 90 % of each half; larger values are cut at the box's edges. Application thread.
    void draw(float x, float y, float width, float height) const;

    // Read-back of the rings and the running column.
    int writeIndex() const { return waveWriteIndex.load(std::memory_order_relaxed); }
    float columnMin(int column) const { return waveMin[column].load(std::memory_order_relaxed); }
    float columnMax(int column) const { return waveMax[column].load(std::memory_order_relaxed); }
    int framesInColumn() const { return waveAccFrames; }

private:
    std::atomic<float> waveMin[COLUMNS];
    std::atomic<float> waveMax[COLUMNS];
    std::atomic<int> waveWriteIndex{0};
    const int waveFramesPerColumn = FRAMES_PER_COLUMN;
    float waveAccMin = 0;
    float waveAccMax = 0;
    int waveAccFrames = 0;
};
