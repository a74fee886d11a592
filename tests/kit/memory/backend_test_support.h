/*
 * Turns the printf-style output of backendInfo into one string and reads single figures from it.
 * Each query clears the shared static text, lets the callback append piece by piece and returns a
 * copy, so queries must not run on several threads at once. A label that is not found gives -1.
 */
#pragma once
// Reading the back end's information lines.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/memory/backend.h"

namespace MemoryTest {

inline std::string& backendLines() {
    static std::string text;
    return text;
}

inline void collectBackendLine(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    backendLines() += line;
}

inline std::string backendInfoText() {
    backendLines().clear();
    Kestrova::backendInfo(collectBackendLine);
    return backendLines();
}

// The number that follows `label` in the information lines.
inline long long backendFigure(const std::string& label) {
    const std::string text = backendInfoText();
    const size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + label.size()));
}

inline long long backendChunksObtained() { return backendFigure("  - Small allocs (=<512 KB): "); }
inline long long backendMemoryUsageKb() { return backendFigure("  - Memory usage           : "); }

}  // namespace MemoryTest
