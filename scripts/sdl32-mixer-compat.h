/* Forced into every SDL3_mixer source file: the few SDL 3.4 names that this mixer
 * release uses, written over what SDL 3.2 already offers. */
#ifndef KESTROVA_SDL32_MIXER_COMPAT_H
#define KESTROVA_SDL32_MIXER_COMPAT_H

#if __has_include(<SDL3/SDL.h>)
#include <SDL3/SDL.h>

#ifndef SDL_ALIGNED
/* Fills in names the mixer uses when the SDL headers do not have them. Before SDL 3.4 it also
   defines two audio stream calls, both built on SDL_PutAudioStreamData: one passes the data on and
   reports completion at once, the other first weaves separate channels into one temporary buffer. */
#define SDL_ALIGNED(x) __attribute__((aligned(x)))
#endif

#ifndef SDL_PROP_AUDIOSTREAM_AUTO_CLEANUP_BOOLEAN
#define SDL_PROP_AUDIOSTREAM_AUTO_CLEANUP_BOOLEAN "SDL.audiostream.auto_cleanup"
#endif

#if !SDL_VERSION_ATLEAST(3, 4, 0)
typedef void(SDLCALL *SDL_AudioStreamDataCompleteCallback)(void *userdata, const void *buf, int buflen);

/* 3.2 always copies, so the caller's buffer is free again as soon as the put returns. */
static inline bool SDL_PutAudioStreamDataNoCopy(SDL_AudioStream *stream, const void *buf, int len,
                                                SDL_AudioStreamDataCompleteCallback callback,
                                                void *userdata)
{
    const bool ok = SDL_PutAudioStreamData(stream, buf, len);
    /* Runs before this function returns, on the caller's own thread, so the callback must not wait
       for the caller. */
    if (callback) {
        callback(userdata, buf, len);
    }
    return ok;
}

static inline bool SDL_PutAudioStreamPlanarData(SDL_AudioStream *stream, const void *const *channel_buffers,
                                                int num_channels, int num_samples)
{
    SDL_AudioSpec spec;
    if (!SDL_GetAudioStreamFormat(stream, &spec, NULL)) {
        return false;
    }
    /* A negative count stands for the channel count of the stream's input format. */
    if (num_channels < 0) {
        num_channels = spec.channels;
    }
    if (num_channels <= 0 || num_samples < 0) {
        return SDL_InvalidParamError("num_channels");
    }
    const int sample_size = SDL_AUDIO_BYTESIZE(spec.format);
    /* Computed in 64 bits so that a size too large for the int length below is noticed: 300000000
       stereo samples of 4 bytes are 2400000000 bytes, above 2147483647. */
    const Uint64 total = (Uint64)sample_size * (Uint64)num_channels * (Uint64)num_samples;
    if (total > SDL_MAX_SINT32) {
        return SDL_SetError("Planar audio data too large");
    }
    /* Asks for one byte when there are no samples, because a null result is treated as a failure. */
    Uint8 *interleaved = (Uint8 *)SDL_malloc(total ? (size_t)total : 1);
    if (!interleaved) {
        return false;
    }
    for (int c = 0; c < num_channels; ++c) {
        const Uint8 *plane = channel_buffers ? (const Uint8 *)channel_buffers[c] : NULL;
        for (int s = 0; s < num_samples; ++s) {
            /* Sample s of channel c goes to place s * num_channels + c. In 16-bit stereo, sample 3
               of channel 1 starts at byte 14. */
            Uint8 *dst = interleaved + ((size_t)s * num_channels + c) * sample_size;
            if (plane) {
                SDL_memcpy(dst, plane + (size_t)s * sample_size, sample_size);
            } else {
                /* A channel without a buffer becomes silence, whose byte value depends on the
                   format. */
                SDL_memset(dst, SDL_GetSilenceValueForFormat(spec.format), sample_size);
            }
        }
    }
    const bool ok = SDL_PutAudioStreamData(stream, interleaved, (int)total);
    /* The put has copied the data, so the temporary buffer can go whether or not it succeeded. */
    SDL_free(interleaved);
    return ok;
}
#endif

#endif
#endif
