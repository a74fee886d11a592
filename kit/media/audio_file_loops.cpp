/*
 * Sets the mixer's ignore-loops property on the two ways a sound is opened here, a standalone
 * decoder and a track's stream, and keeps ownership of io the same on success and failure.
 */
#include "media/audio_file_loops.h"

namespace Kestrova {

MIX_AudioDecoder* createSamplesDecoder(SDL_IOStream* io, bool closeio, const char* decoderName) {
    const SDL_PropertiesID props = SDL_CreateProperties();
    bool ready = props && SDL_SetBooleanProperty(props, MIX_PROP_AUDIO_LOAD_IGNORE_LOOPS_BOOLEAN, true);
    if (ready && decoderName) ready = SDL_SetStringProperty(props, MIX_PROP_AUDIO_DECODER_STRING, decoderName);
    MIX_AudioDecoder* decoder = ready ? MIX_CreateAudioDecoder_IO(io, closeio, props) : nullptr;
    if (props) SDL_DestroyProperties(props);
    // Without ready the mixer was never handed io, so it is closed here; after a failed create
    // call this would close it twice.
    if (!ready && closeio) SDL_CloseIO(io);
    return decoder;
}

bool setTrackSamplesStream(MIX_Track* track, SDL_IOStream* io) {
    // The mixer loads the stream where no load options reach: it takes this one from the track.
    const SDL_PropertiesID props = MIX_GetTrackProperties(track);
    if (!props || !SDL_SetBooleanProperty(props, MIX_PROP_AUDIO_LOAD_IGNORE_LOOPS_BOOLEAN, true)) {
        SDL_CloseIO(io);
        return false;
    }
    return MIX_SetTrackIOStream(track, io, true);
}

}  // namespace Kestrova
