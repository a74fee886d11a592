// Arbitrary bytes as a whole Ogg stream, its audio packets included, and as the set-up header of
// an otherwise sound Ogg Vorbis stream on pages whose CRCs hold, each decoded as a track's
// source is: the page search and the header check read nothing outside the bytes and let
// through only what the decoders search, set up and decode within the fuzzer's memory and
// time limits. What loads is streamed too, as a streamed track plays it.
// Seeds: tests/data/audio/vorbis_setup_corpus.
#include "../support/ogg_vorbis_writer.h"
#include "audio_fuzz_mixer.h"
#include "media/audio_source_decode.h"

#include <cstddef>
#include <cstdint>

using namespace Kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // An exact-size copy, so that the sanitizer sees any read past the data.
    const ogg_vorbis::Bytes raw(data, data + size);
    SDL_IOStream* io = SDL_IOFromConstMem(raw.data(), raw.size());
    if (io) {
        if (MIX_Audio* audio = decodeWholeStream(fuzzMixer(), io)) {
            MIX_DestroyAudio(audio);
            streamAsATrackDoes(raw.data(), raw.size());
        }
    }
    ogg_vorbis::Bytes setup(reinterpret_cast<const uint8_t*>("\x05vorbis"), reinterpret_cast<const uint8_t*>("\x05vorbis") + 7);
    setup.insert(setup.end(), data, data + size);
    const ogg_vorbis::Bytes stream = ogg_vorbis::paged({ogg_vorbis::identification(), ogg_vorbis::comments(), setup});
    io = SDL_IOFromConstMem(stream.data(), stream.size());
    if (io) {
        if (MIX_Audio* audio = decodeWholeStream(fuzzMixer(), io)) {
            MIX_DestroyAudio(audio);
            streamAsATrackDoes(stream.data(), stream.size());
        }
    }
    return 0;
}
