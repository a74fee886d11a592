#pragma once
// Decoding a whole stream into memory within limits: a few kilobytes of Ogg can declare a
// rate and channel count, or hold packets, that decode for many seconds into gigabytes.
#include <SDL3_mixer/SDL_mixer.h>

#include <cstdint>

namespace Kestrova {

// The decoded samples one track keeps at most: about 23 minutes of 48 kHz stereo floats.
inline constexpr int64_t kMaxDecodedAudioBytes = int64_t(512) << 20;
// What SDL's audio streams carry.
inline constexpr int kMaxDecodedChannels = 8;
inline constexpr int kMaxDecodedRate = 768000;

// Decodes everything io holds (which it closes) into audio on the mixer. Null with SDL's
// error set when the stream cannot be decoded or breaks a limit: a rate or channel count
// beyond the above, more samples than the duration it declares (with a second to spare), or
// more than kMaxDecodedAudioBytes; decoding stops at the limit.
MIX_Audio* decodeWithinLimits(MIX_Mixer* mixer, SDL_IOStream* io);

}  // namespace Kestrova
