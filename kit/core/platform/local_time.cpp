/*
 * Reads the clock anew on each call and breaks it down with localtime_r into a struct of the
 * caller's own, so the functions share no changing state; a failed conversion gives an empty
 * string.
 */
#include "core/platform/local_time.h"

#include <cstdio>
#include <ctime>

namespace Kestrova::platform {

string localTimeText() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return string();
    // Names are spelled out here rather than taken from the locale, which may not be English.
    char text[64];
    // tm_year counts from 1900, so 125 prints as 2025.
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d", days[local.tm_wday % 7], months[local.tm_mon % 12],
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
    return string(text);
}

string localTimeFormatted(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return string();
    char text[128];
    // strftime returns 0 when the text does not fit the buffer, which makes the result empty
    // rather than cut.
    const size_t length = std::strftime(text, sizeof text, format, &local);
    return string(text, length);
}

}  // namespace Kestrova::platform
