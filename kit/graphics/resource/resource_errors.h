/*
 * Gives the resource classes one set of named codes. Several names share a value: SHARED, NO_IMAGE
 * and NAME_IN_USE, among others, are each EC_REFUSED, so a caller can tell them apart only by the
 * call that answered. Two such names cannot be cases of one switch.
 */
#pragma once
// Codes the image-backed resources answer with, beside those they pass on from the image,
// archive and name services.
#include <Kestrova/Errors.h>

namespace Kestrova::ResourceError {

inline constexpr int BAD_ARGUMENT = EC_BAD_ARGUMENT;
inline constexpr int BAD_BUFFER_NAME = -502;
inline constexpr int OUT_OF_MEMORY = EC_OUT_OF_MEMORY;
inline constexpr int PARENT_GONE = EC_ROOT_GONE;
inline constexpr int UNKNOWN = EC_UNKNOWN_ID;
inline constexpr int NOT_OPEN = EC_NOT_OPEN;
inline constexpr int SYSTEM_CURSOR = EC_SYSTEM_CURSOR;
inline constexpr int NO_SDL_CURSOR = EC_REFUSED_3;
inline constexpr int IMAGE_WITHOUT_SURFACE = EC_REFUSED_3;
inline constexpr int NO_SURFACE = EC_REFUSED_2;
inline constexpr int NAME_IN_USE_RENAME = EC_REFUSED_2;
inline constexpr int ID_TAKEN = EC_REFUSED_2;
inline constexpr int SHARED = EC_REFUSED;
inline constexpr int NO_IMAGE = EC_REFUSED;
// Sprite lookups answer this in the same int as a valid index, so it must stay below 0.
inline constexpr int NO_CURRENT_ANIMATION = EC_REFUSED;
inline constexpr int SYSTEM_CURSOR_REFUSED = EC_REFUSED;
inline constexpr int NAME_IN_USE = EC_REFUSED;
inline constexpr int BAD_VERSION = EC_BAD_VERSION;
inline constexpr int IMAGE_OWNED = EC_IMAGE_OWNED;

}  // namespace Kestrova::ResourceError
