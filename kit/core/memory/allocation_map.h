#pragma once
// The module and requested size of every block booked at the high levels, by address.
#include <cstdint>

namespace Kestrova::Accounting {

struct Booking {
    uint32_t module;
    uint64_t size;
};

void recordBooking(const void* block, Booking booking);
// Removes the block's booking; false when the block was never booked.
bool takeBooking(const void* block, Booking& booking);

}  // namespace Kestrova::Accounting
