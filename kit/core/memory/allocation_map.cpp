#include "core/memory/allocation_map.h"

#include <mutex>
#include <new>
#include <unordered_map>

#include "core/framework/spin_lock.h"

namespace Kestrova::Accounting {
namespace {

// The C runtime's heap holds the map, so booking neither recurses nor shows in the report.
// It is never destroyed: blocks are freed until the very end of the process.
using BookingMap = std::unordered_map<const void*, Booking>;

constinit SpinLock mapLock;

BookingMap& bookings() {
    static BookingMap* const map = new BookingMap;
    return *map;
}

}  // namespace

void recordBooking(const void* block, Booking booking) {
    std::lock_guard guard(mapLock);
    try {
        bookings()[block] = booking;
    } catch (const std::bad_alloc&) {
        // The block stays unbooked; its free will be ignored by the books as well.
    }
}

bool takeBooking(const void* block, Booking& booking) {
    std::lock_guard guard(mapLock);
    auto found = bookings().find(block);
    if (found == bookings().end()) return false;
    booking = found->second;
    bookings().erase(found);
    return true;
}

bool anyBooking() {
    std::lock_guard guard(mapLock);
    return !bookings().empty();
}

}  // namespace Kestrova::Accounting
