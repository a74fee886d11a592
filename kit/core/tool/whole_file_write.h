#pragma once
// Every file the kit and the editor write over goes through here, so that a reader never sees
// half of it and the file keeps its mode, its links and its owner.
#include <Kestrova/Memory.h>
#include <SDL3/SDL_iostream.h>

#include <cstddef>
#include <functional>

namespace Kestrova {

// Writes the new contents into `stream` (seekable, empty, at its start) and answers whether
// they are whole. It may close the stream, as SDL's savers do; otherwise it is closed after.
using StreamProducer = std::function<bool(SDL_IOStream* stream)>;

// Replaces the file at `path` (a link followed to the file it names) with what `produce`
// writes; nothing of it shows under the name before it is whole. True on success; false
// with SDL's error text telling why (the producer's own text when the producer failed), the
// file then left as it was. A path holding a NUL is refused. Any thread.
bool writeFileWhole(const string& path, const StreamProducer& produce);
// The same with bytes already made.
bool writeFileWhole(const string& path, const void* bytes, size_t size);

}  // namespace Kestrova
