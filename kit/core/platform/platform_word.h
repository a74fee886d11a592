#pragma once
// The word the version text ends with: the system and pointer width this build runs on.
namespace Kestrova::platform {

#if defined(_WIN64)
inline constexpr const char* kPlatformWord = "Win64";
#elif defined(_WIN32)
inline constexpr const char* kPlatformWord = "Win32";
#elif defined(__APPLE__)
inline constexpr const char* kPlatformWord = "macOS64";
#elif defined(__linux__) && defined(__LP64__)
inline constexpr const char* kPlatformWord = "Linux64";
#elif defined(__linux__)
inline constexpr const char* kPlatformWord = "Linux32";
#else
inline constexpr const char* kPlatformWord = "Unknown";
#endif

}  // namespace Kestrova::platform
