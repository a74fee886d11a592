/*
 * Formats printed text and appends it to the console's output, from any thread. print packs its
 * arguments for vPrint, which measures the text, refuses one over 262144 bytes and formats it
 * before taking the lock, so other printers wait just for the append.
 */
#include "gui/console_pimpl.h"

#include <cstdio>
#include <mutex>
#include <new>

namespace Kestrova {

namespace {

constexpr int kMaxPrintLength = 262144;

}  // namespace

int Console::vPrint(const char* format, va_list args) {
    if (!format) return -511;
    // A pass over an argument list uses it up, so measuring and writing each get a copy.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return -511;
    if (length > kMaxPrintLength) return -2559;
    PIMPL& p = partOf<PIMPL>(*this);
    try {
        string text(static_cast<size_t>(length), '\0');
        va_copy(copy, args);
        std::vsnprintf(text.data(), text.size() + 1, format, copy);
        va_end(copy);
        std::lock_guard guard(p.outputLock);
        p.output += text;
    } catch (const std::bad_alloc&) {
        return -1535;
    }
    return 0;
}

int Console::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = vPrint(format, args);
    va_end(args);
    return result;
}

}  // namespace Kestrova
