#pragma once
// Small routines that many modules share.
#include <Kestrova/Errors.h>
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova {

// Reports the message on standard error and in an error message box, then exits with
// code 1. For failures that leave no object to return an error from.
[[noreturn]] KESTROVA_API void fatalError(const char* message, const char* file = nullptr, int line = 0);

// Kind of audio source for a file extension (without the dot, any case): 1 wave, 2 tracker
// module, 3 Ogg Vorbis, 4 MP3, 5 FLAC, 6 anything else.
KESTROVA_API int audioKindFromExtension(const string& extension);

// The processor's name, trimmed; empty when unknown.
KESTROVA_API string getCpuName();

// The name <Kestrova/Errors.h> gives a result code ("EC_REFUSED" for -2047), or "Unknown" for a
// code it does not name; never null. A code's meaning depends on the call that returned it:
// Errors.h and the call's own comment say which applies. The console's failure line prints it.
KESTROVA_API const char* getErrorString(int code);

// "512 B", "1.50 KB", ... up to TB; decimals only from KB upwards.
KESTROVA_API void formatByteSize(int64_t bytes, char* out, int outSize, bool decimals);

}  // namespace Kestrova
