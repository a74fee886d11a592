#pragma once
// Codes the image-backed resources answer with, beside those they pass on from the image,
// archive and name services.
namespace Kestrova::ResourceError {

inline constexpr int BAD_ARGUMENT = -511;
inline constexpr int BAD_BUFFER_NAME = -502;
inline constexpr int OUT_OF_MEMORY = -1535;
inline constexpr int PARENT_GONE = -1790;
inline constexpr int UNKNOWN = -1791;
inline constexpr int SYSTEM_CURSOR = -2039;
inline constexpr int NO_SDL_CURSOR = -2045;
inline constexpr int IMAGE_WITHOUT_SURFACE = -2045;
inline constexpr int NO_SURFACE = -2046;
inline constexpr int NAME_IN_USE_RENAME = -2046;
inline constexpr int ID_TAKEN = -2046;
inline constexpr int SHARED = -2047;
inline constexpr int NO_IMAGE = -2047;
inline constexpr int NO_CURRENT_ANIMATION = -2047;
inline constexpr int SYSTEM_CURSOR_REFUSED = -2047;
inline constexpr int NAME_IN_USE = -2047;
inline constexpr int BAD_VERSION = -2288;
inline constexpr int IMAGE_OWNED = -2813;

}  // namespace Kestrova::ResourceError
