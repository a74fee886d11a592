#pragma once
// SDL IO streams over the kit's own file layer, so that sharing, transfer sizes and error
// texts of archive files are the kit's and not SDL's.
#include <SDL3/SDL_iostream.h>

namespace Kestrova {

// Opens path with a mode text of which only two characters count: '+' asks for reading and
// writing (and makes the file refuse every other writer while open), 'w' for a new file that
// must not exist yet. Null on failure, with the reason in SDL's error string and in errno.
// descriptor, when given, receives the file descriptor, valid until the stream is closed.
SDL_IOStream* openArchiveIOStream(const char* path, const char* mode, int* descriptor = nullptr);

}  // namespace Kestrova
