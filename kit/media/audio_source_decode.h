#pragma once
// Turning encoded bytes into a track's decoded source, and describing what was decoded.
#include "media/audio_track_pimpl.h"

namespace Kestrova {

inline constexpr int kErrMemoryStream = -1516;
inline constexpr int kErrUndecodable = -1259;

// Takes over buffer (allocated with CMem, size bytes) whatever happens: decodes it completely
// into a shared source that the track then holds, keeping the bytes with it when keepBytes is
// set and freeing them otherwise. 0; -1516 no memory stream; -1259 undecodable; -1535 out of
// memory.
int decodeOwnedBuffer(AudioTrack::PIMPL& track, uint8_t* buffer, int32_t size, MIX_Mixer* mixer, bool keepBytes);

// Decodes everything io holds (which it closes) on the mixer, within the limits of
// audio_decode_limits.h; null with SDL's error set when the mixer cannot or the audio decodes
// to no samples. WAVE data with 0 or more than 255 channels is refused before the mixer
// sees it: SDL3_mixer's WAVE decoder divides by zero on a count whose low byte is zero. So is
// an Ogg Vorbis stream whose headers declare more than vorbis_header_check.h allows, whose
// set-up alone would take the decoders gigabytes or whose packets would each take them far
// more work than any encoder's; SDL's error then says which.
MIX_Audio* decodeWholeStream(MIX_Mixer* mixer, SDL_IOStream* io);

// Fills the track's info from the decoded audio and the encoded size; the format is left as
// the loader set it.
void describeDecodedAudio(AudioTrack::PIMPL& track, MIX_Audio* audio, int64_t encodedSize);

}  // namespace Kestrova
