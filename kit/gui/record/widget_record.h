#pragma once
// The stored form of one widget: a fixed little-endian record of a common part shared by all
// kinds and, for the kinds that keep more, a 64-byte extension. Resources are named, not
// embedded; the writer collects what it named so the caller can store those too.
#include <Kestrova/Widget.h>

#include <cstddef>
#include <cstdint>

namespace Kestrova::WidgetRecord {

inline constexpr char BLOCK_TYPE[] = "ZOV_GUIWIDGET";
inline constexpr int32_t VERSION = 10;
inline constexpr size_t HEADER_SIZE = 32;
inline constexpr size_t COMMON_SIZE = 1132;
inline constexpr size_t FULL_SIZE = 1196;
inline constexpr size_t NAME_FIELD_SIZE = 64;

// Offsets the panel's loader reads before anything else.
inline constexpr size_t AT_VERSION = 0, AT_ID = 4, AT_VISIBILITY = 8, AT_TYPE = 12, AT_FEATURES = 16,
                        AT_STATE = 20;
// A state entry of 160 bytes begins at AT_STATES + 160 * state.
inline constexpr size_t AT_TOOLTIP_FONT = 268, AT_STATES = 332, STATE_SIZE = 160;
inline constexpr size_t IN_STATE_BACKGROUND_KIND = 11, IN_STATE_ANIMATION = 20, IN_STATE_BACKGROUND_NAME = 28,
                        IN_STATE_FONT_NAME = 92;
inline constexpr size_t AT_EXTENSION = COMMON_SIZE;

enum eBackgroundKind : uint8_t { BK_NONE = 0, BK_IMAGE = 1, BK_SPRITE = 2 };

// 1196 bytes for the kinds with an extension, 1132 for every other type.
size_t sizeFor(int32_t type);

// What a written record names, each once, in the order first named.
struct NamedResources {
    vector<int> sprites;
    vector<int> images;
    // A font by id, or by name where the id is not positive.
    vector<std::pair<int, string>> fonts;
};

// Fills a zeroed FULL_SIZE buffer from the widget; missing resources are logged and left
// unnamed. `asHidden` writes the visibility as hidden whatever it is.
void write(Widget& widget, bool asHidden, uint8_t* record, NamedResources& named);

// Applies the common part and the kind extension of a FULL_SIZE buffer (a shorter record
// zero-padded) to a widget whose header words were already taken. The widget's own fonts,
// sprites and images are released; the named ones are left for the caller to attach.
void apply(Widget& widget, const uint8_t* record);

// The kind extension of the kinds whose state lives in their own files.
void writeKindFields(Widget& widget, uint8_t* extension);
void readKindFields(Widget& widget, const uint8_t* extension);

}  // namespace Kestrova::WidgetRecord
