#pragma once
// Reading a KDCv1 file: its header and index, and one block's data.
#include <SDL3/SDL_iostream.h>

#include "importers/kdc_v1_format.h"

namespace EditorZov {

// Reads and checks the header and the index. 0 with *index an editor-memory allocation of the
// plain entries (the caller frees it with Kestrova::CMem::free) and *secure telling whether the
// index was enciphered; else a negative code and *index null. -477: the index is enciphered and
// no usable key (1 to 32 bytes) was given. A wrong key fails the checksum (-1242).
int readKDCv1Index(SDL_IOStream* stream, KDCv1Header* header, KDCv1Entry** index, const void* key,
                   unsigned keyLength, bool* secure);

// Reads one block's data, inflated or deciphered and checked. 0 with *data an editor-memory
// allocation of entry.dataSize() bytes; else a negative code and *data null.
int readKDCv1Block(SDL_IOStream* stream, const KDCv1Entry& entry, void** data);

}  // namespace EditorZov
