#pragma once
// The mixer the audio fuzz targets decode on: no device, made once for the whole run.
#include <SDL3/SDL.h>
#include <SDL3_mixer/SDL_mixer.h>

inline MIX_Mixer* fuzzMixer() {
    static MIX_Mixer* mixer = [] {
        MIX_Init();
        const SDL_AudioSpec spec{SDL_AUDIO_S16, 2, 44100};
        return MIX_CreateMixer(&spec);
    }();
    return mixer;
}
