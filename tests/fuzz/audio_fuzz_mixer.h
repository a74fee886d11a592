#pragma once
// The mixer the audio fuzz targets decode on: no device, made once for the whole run; and the
// way they stream what the kit loaded, as a streamed track plays its file.
#include <SDL3/SDL.h>
#include <SDL3_mixer/SDL_mixer.h>

#include "media/audio_file_loops.h"
#include "media/audio_source_decode.h"
#include "media/wave_pipe_sizes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline MIX_Mixer* fuzzMixer() {
    static MIX_Mixer* mixer = [] {
        MIX_Init();
        const SDL_AudioSpec spec{SDL_AUDIO_S16, 2, 44100};
        return MIX_CreateMixer(&spec);
    }();
    return mixer;
}

// The bytes described as a streamed track describes its file, then decoded by the mixer while
// it reads them, at a pitch and in reads of changing sizes that make one read span the chunks
// and the links of the data, for a bounded number of reads.
inline void streamAsATrackDoes(const uint8_t* data, size_t size) {
    Kestrova::AudioTrack::PIMPL track(0x20000000, "fuzz");
    if (Kestrova::describeStreamedSource(track, SDL_IOFromConstMem(data, size), int64_t(size)) != 0) return;
    SDL_IOStream* io = Kestrova::withWaveSizesToTheEnd(SDL_IOFromConstMem(data, size));
    MIX_Track* sound = MIX_CreateTrack(fuzzMixer());
    if (sound && io && Kestrova::setTrackSamplesStream(sound, io) && MIX_SetTrackFrequencyRatio(sound, 4.0f) &&
        MIX_PlayTrack(sound, 0)) {
        const int readFrames[] = {256, 1024, 4096};
        std::vector<int16_t> out(4096 * 2);
        for (int i = 0; i < 16 && MIX_TrackPlaying(sound); ++i)
            MIX_Generate(fuzzMixer(), out.data(), readFrames[i % 3] * 2 * int(sizeof(int16_t)));
    } else if (io && !sound) {
        SDL_CloseIO(io);
    }
    if (sound) MIX_DestroyTrack(sound);
}
