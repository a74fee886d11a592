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
// data whose Ogg page search would cost the decoders more than ogg_search_cost.h allows, and
// an Ogg Vorbis stream whose headers declare more than vorbis_header_check.h allows, whose
// set-up alone would take the decoders gigabytes or whose packets would each take them far
// more work than any encoder's; SDL's error then says which. A WAVE or FLAC header declaring
// more than a track keeps in memory is refused first, at the cost of the header. A WAVE whose
// sizes do not fit the file (written for a pipe, cut short, RF64) is read as far as its data
// goes (wave_pipe_sizes.h).
MIX_Audio* decodeWholeStream(MIX_Mixer* mixer, SDL_IOStream* io);

// Describes what io holds (which it closes) for a track that decodes it while it plays, after
// the same refusals as decodeWholeStream but that of a length beyond memory: its format and its
// length as the source declares it (an Ogg stream's last granule position, a FLAC or WAVE
// header's count, or when a FLAC's header says 0, unknown, the number of its last frame or, in
// Ogg, its last page's granule position), so
// that a sound of any length is described without decoding it; only joined MP3 files whose
// format changes are decoded whole, as no header tells what the mixer plays of them
// (audio_decode_limits.h). A WAVE that the mixer's WAVE
// decoder takes costs its headers alone: the searches through the whole data that guard the
// decoders of Ogg pages are left out, as those decoders never see it. 0; -1259 with SDL's
// error set.
int describeStreamedSource(AudioTrack::PIMPL& track, SDL_IOStream* io, int64_t encodedSize);

// Fills the track's info from the audio, decoded or left encoded, and the encoded size; the
// format is left as the loader set it.
void describeDecodedAudio(AudioTrack::PIMPL& track, MIX_Audio* audio, int64_t encodedSize);

}  // namespace Kestrova
