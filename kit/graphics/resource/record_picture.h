#pragma once
// The picture a stored tile, sprite, font or cursor record names: such an item is kept as its
// record beside a picture block of its own, and does not load without it.
#include <Kestrova/Base.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova {

// Whether blocks of type `type` are records that name a picture.
bool namesAPicture(const char* type);
// The picture block the record of type `type` in `data` names, as a load would read it; empty
// for another type or a record that would not load.
string pictureOfRecord(const char* type, const uint8_t* data, size_t size);

}  // namespace Kestrova
