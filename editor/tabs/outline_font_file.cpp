// Recognising an outline font file by its first four bytes.
#include "tabs/outline_font_file.h"

#include <SDL3/SDL_iostream.h>

#include <cstring>

namespace {

// The tags an outline font file starts with: TrueType outlines (version 1.0 and Apple's "true"),
// CFF outlines, a collection of fonts and the two web font wrappers.
constexpr unsigned char FONT_TAGS[][4] = {
    {0x00, 0x01, 0x00, 0x00}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'},
    {'t', 't', 'c', 'f'},     {'w', 'O', 'F', 'F'}, {'w', 'O', 'F', '2'},
};

}  // namespace

bool isOutlineFontFile(const Kestrova::string& path) {
    SDL_IOStream* in = SDL_IOFromFile(path.c_str(), "rb");
    if (!in) return false;
    unsigned char tag[4] = {};
    const bool read = SDL_ReadIO(in, tag, sizeof tag) == sizeof tag;
    SDL_CloseIO(in);
    if (!read) return false;
    for (const auto& font : FONT_TAGS)
        if (std::memcmp(tag, font, sizeof tag) == 0) return true;
    return false;
}
