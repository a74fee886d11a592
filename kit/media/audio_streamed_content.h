#pragma once
// Which sounds ALM_AUTO plays from their files as they decode: compressed music, told from the
// data's first bytes whatever the file is named, so that an Opus file, or an Ogg file named
// otherwise, streams as an .ogg does.
#include <SDL3/SDL_iostream.h>

namespace Kestrova {

// True when the data from io's position on opens as Ogg (Vorbis, Opus or FLAC in Ogg), native
// FLAC or MP3 (an ID3v2 tag first, as FLAC and MP3 writers may put, counts as either); false
// for anything else, PCM formats and tracker modules among them. The position is left anywhere.
bool holdsStreamedContent(SDL_IOStream* io);

}  // namespace Kestrova
