/*
 * Turns audio format numbers into words, falling back to the number itself where there is no word.
 */
#include "core/config/audio_format_names.h"

#include <cstdio>

namespace Kestrova {

string audioSampleFormatName(int format) {
    switch (format) {
        case 0x0008: return "8bits";
        case 0x8010: return "16bits";
        case 0x8120: return "32bits floating point";
    }
    char text[32];
    // The number is printed in decimal, so 0x8020 would read "Format 32800".
    std::snprintf(text, sizeof(text), "Format %d", format);
    return text;
}

string audioChannelLayoutName(int channels) {
    static const char* const NAMES[] = {"Mono", "Stereo", "Surround 2.1", "Quad",
                                        "Surround 4.1", "Surround 5.1", "Surround 6.1",
                                        "Surround 7.1"};
    // Counts start at 1 and the table at 0: 6 channels read NAMES[5], "Surround 5.1".
    if (channels >= 1 && channels <= 8) return NAMES[channels - 1];
    char text[40];
    std::snprintf(text, sizeof(text), "Mode %d (channels)", channels);
    return text;
}

}  // namespace Kestrova
