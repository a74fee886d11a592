#pragma once
// The intro's logo and music, built into the library by tools/intro_assets.py.
#include <cstddef>

namespace Kestrova::IntroAssets {

struct Blob {
    const unsigned char* data;
    size_t size;
};

extern const Blob LOGO_PNG;   // 640 by 360 PNG
extern const Blob MUSIC_OGG;  // Ogg Vorbis, about six seconds

}  // namespace Kestrova::IntroAssets
