#pragma once
// Sound files may carry loops of their own: a WAVE's sampler chunk (a play count of 0 loops for
// ever, the usual value in sample packs), LOOPSTART and LOOPLENGTH comments in Ogg and FLAC,
// a VOC's repeat blocks. The mixer's decoders play them, so such a file decoded for ever into
// memory, or streamed with no end and a length of 0. A track plays a file as long as its samples
// by every route; a game loops it with AudioTrack::play(repeats).
#include <SDL3_mixer/SDL_mixer.h>

namespace Kestrova {

// MIX_CreateAudioDecoder_IO for the samples of io alone, the file's own loops left out;
// `decoderName` (null for any) names the only decoder to try. Null with SDL's error set; io is
// then closed when closeio says so, as it is with the decoder otherwise.
MIX_AudioDecoder* createSamplesDecoder(SDL_IOStream* io, bool closeio, const char* decoderName = nullptr);

// MIX_SetTrackIOStream (io closed with the track) for the samples of io alone, the file's own
// loops left out; false with SDL's error set, io then closed.
bool setTrackSamplesStream(MIX_Track* track, SDL_IOStream* io);

}  // namespace Kestrova
