#pragma once
// One colour blended over raw pixel values of a surface's format, with integer rounding:
// each colour channel becomes (c * a + d * (255 - a) + 127) / 255 and the alpha
// a + (da * (255 - a) + 127) / 255. Formats whose channels are whole bytes are worked on
// directly; SDL's colour mapping gives the same values for them. Others, palettes included,
// go through SDL_GetRGBA and SDL_MapRGBA.
#include <SDL3/SDL_pixels.h>

#include <cstdint>

namespace Kestrova {

class PixelBlend {
public:
    void set(const SDL_PixelFormatDetails* format, SDL_Palette* palette, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        format_ = format;
        palette_ = palette;
        r_ = r, g_ = g, b_ = b, a_ = a;
        keep_ = 255u - a;
        shifts_[0] = format->Rshift, shifts_[1] = format->Gshift, shifts_[2] = format->Bshift;
        shifts_[3] = format->Ashift;
        hasAlpha_ = format->Abits != 0;
        byteChannels_ = !SDL_ISPIXELFORMAT_INDEXED(format->format) && !SDL_ISPIXELFORMAT_FOURCC(format->format) &&
                        format->Rbits == 8 && format->Gbits == 8 && format->Bbits == 8 &&
                        (format->Abits == 8 || format->Abits == 0);
    }

    uint32_t over(uint32_t under) const {
        if (byteChannels_) {
            uint32_t blended =
                channel(r_, under, shifts_[0]) | channel(g_, under, shifts_[1]) | channel(b_, under, shifts_[2]);
            if (hasAlpha_) blended |= uint32_t(a_ + (((under >> shifts_[3]) & 0xFFu) * keep_ + 127u) / 255u) << shifts_[3];
            return blended;
        }
        uint8_t dr, dg, db, da;
        SDL_GetRGBA(under, format_, palette_, &dr, &dg, &db, &da);
        return SDL_MapRGBA(format_, palette_, mix(r_, dr), mix(g_, dg), mix(b_, db),
                           uint8_t(a_ + (da * keep_ + 127u) / 255u));
    }

    // over() on count 4-byte pixels from row on, with the same results.
    void overRow32(uint8_t* row, int count) const;

private:
    uint8_t mix(unsigned ours, unsigned theirs) const { return uint8_t((ours * a_ + theirs * keep_ + 127u) / 255u); }
    uint32_t channel(unsigned ours, uint32_t under, unsigned shift) const {
        return uint32_t(mix(ours, (under >> shift) & 0xFFu)) << shift;
    }

    const SDL_PixelFormatDetails* format_ = nullptr;
    SDL_Palette* palette_ = nullptr;
    unsigned r_ = 0, g_ = 0, b_ = 0, a_ = 0, keep_ = 255;
    unsigned shifts_[4] = {};
    bool hasAlpha_ = false;
    bool byteChannels_ = false;
};

}  // namespace Kestrova
