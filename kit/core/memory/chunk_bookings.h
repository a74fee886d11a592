#pragma once
// Bookings of the back end's small blocks, kept beside their chunk: one word per block in a
// table that the chunk points to. The thread that books a block writes its word and the thread
// that frees the block reads it, so booking takes no lock and shares nothing between threads
// but the block's own neighbourhood.
#include "core/memory/allocation_map.h"

namespace Kestrova::Accounting {

// For small blocks of the back end only. False when the chunk's table could not be made:
// the block then stays unbooked.
bool recordChunkBooking(const void* block, Booking booking);
// Removes the block's booking; false when the block is not booked.
bool takeChunkBooking(const void* block, Booking& booking);

}  // namespace Kestrova::Accounting
