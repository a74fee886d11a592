#pragma once
// Decoding a whole stream into memory within limits: a few kilobytes of Ogg can declare a
// rate and channel count, or hold packets, that decode for many seconds into gigabytes. And
// measuring a stream that is played as it decodes, within the same format limits, without
// decoding it.
#include <SDL3_mixer/SDL_mixer.h>

#include <cstdint>

namespace Kestrova {

// The decoded samples one track keeps in memory at most: about 23 minutes of 48 kHz stereo
// floats. A longer sound is streamed from its file, which keeps none.
inline constexpr int64_t kMaxDecodedAudioBytes = int64_t(512) << 20;
// What SDL's audio streams carry.
inline constexpr int kMaxDecodedChannels = 8;
inline constexpr int kMaxDecodedRate = 768000;

// Decodes everything io holds (which it closes) into audio on the mixer. Null with SDL's
// error set when the stream cannot be decoded or breaks a limit: a rate or channel count
// beyond the above, more samples than the duration it declares (with a second to spare; a
// declared 0 is no length), or more than kMaxDecodedAudioBytes; decoding stops at the limit,
// and a stream that declares a length beyond kMaxDecodedAudioBytes is refused before decoding,
// the reason naming that limit and streaming from a file. A chained Ogg Vorbis stream, or
// joined MP3 files, whose links differ in channel count or rate is decoded link by link, each
// in its own format by a decoder that never sees another, and converted to float samples of
// its widest link's channel count and highest rate (audio_links.h).
MIX_Audio* decodeWithinLimits(MIX_Mixer* mixer, SDL_IOStream* io);

// False with SDL's error set as for a stream declaring more than kMaxDecodedAudioBytes when the
// WAVE or FLAC header of io declares that much (audio_declared_size.h): a long sound is refused
// for memory at the cost of its header. io is left where it was.
bool declaredWithinLimits(SDL_IOStream* io);

// The format and the length in sample frames (-1 when the source does not declare it) of what
// io holds (which it closes), read from its headers: an Ogg stream's last granule position, a
// FLAC or WAVE header's count; for a chain whose links differ, the format decodeWithinLimits
// gives it and the links' lengths each at its own rate. Only a first chunk is decoded, to see
// that the audio decodes at all; but joined MP3 files whose links differ are decoded whole,
// keeping nothing, as the mixer streams them: their length is what its one decoder over all of
// them gives, which no header tells (it keeps each later file's encoder delay and padding), in
// milliseconds as the mixer counts the positions. False with SDL's error set when no decoder takes it, its rate
// or channel count is beyond the above, or it decodes to nothing.
bool measureWithoutDecoding(SDL_IOStream* io, SDL_AudioSpec& spec, int64_t& frames);

}  // namespace Kestrova
