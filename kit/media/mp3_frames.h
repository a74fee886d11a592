#pragma once
// The frames of an MP3 file (MPEG audio of layer I, II or III), walked by their headers without
// decoding them. MP3 files joined one after the other play as one, each in its own format; the
// mixer's MP3 decoder declares such a file's length as if every frame had the first one's rate
// and number of samples.
#include <SDL3/SDL_iostream.h>

#include "media/audio_links.h"

#include <vector>

namespace Kestrova {

// The runs of frames of one format (channels and rate) from io's position to the end, each a
// link: a run starts where a frame's format differs from the frame before it. A frame counts
// where its header is followed by another frame's, by an ID3 tag (v2, which opens each of
// several joined files, or v1) or by the end of the data; other bytes (tags, junk) are passed
// over, and an ID3v2 tag at the start is skipped. A run's frames are all the samples its
// frames hold: the decoders drop some of them (an encoder's delay and padding, a tag's frame),
// so that no decoder gives more. Reads the whole data; the position is left anywhere.
std::vector<AudioLink> mp3FormatRuns(SDL_IOStream* io);

}  // namespace Kestrova
