#pragma once
// Reads and writes raw pixel values of a surface in its own format: whole values of
// 1, 2 and 4 bytes, and 3-byte values assembled from the channels' byte positions.
#include <SDL3/SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Kestrova {

class RawPixels {
public:
    RawPixels(SDL_Surface* surface, const SDL_PixelFormatDetails* details)
        : base_(static_cast<uint8_t*>(surface->pixels)),
          pitch_(surface->pitch),
          bytes_(details->bytes_per_pixel),
          shifts_{details->Rshift, details->Gshift, details->Bshift} {}

    uint32_t read(int x, int y) const { return readAt(address(x, y)); }
    void write(int x, int y, uint32_t value) const { writeAt(address(x, y), value); }

    // The same at a pixel's address, for walks that step a pointer.
    uint32_t readAt(const uint8_t* at) const {
        switch (bytes_) {
            case 1: return at[0];
            case 2: {
                uint16_t v;
                std::memcpy(&v, at, 2);
                return v;
            }
            case 3: {
                uint32_t v = 0;
                for (uint8_t shift : shifts_) v |= uint32_t(at[shift / 8]) << shift;
                return v;
            }
            default: {
                uint32_t v;
                std::memcpy(&v, at, 4);
                return v;
            }
        }
    }

    void writeAt(uint8_t* at, uint32_t value) const {
        switch (bytes_) {
            case 1: at[0] = uint8_t(value); break;
            case 2: {
                const uint16_t v = uint16_t(value);
                std::memcpy(at, &v, 2);
                break;
            }
            case 3:
                for (uint8_t shift : shifts_) at[shift / 8] = uint8_t(value >> shift);
                break;
            default: std::memcpy(at, &value, 4); break;
        }
    }

private:
    uint8_t* address(int x, int y) const { return base_ + std::ptrdiff_t(y) * pitch_ + std::ptrdiff_t(x) * bytes_; }

    uint8_t* base_;
    int pitch_;
    int bytes_;
    uint8_t shifts_[3];
};

// Keeps a surface's pixels reachable for the lifetime of the guard.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* surface)
        : surface_(SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) ? surface : nullptr) {}
    ~SurfaceLock() {
        if (surface_) SDL_UnlockSurface(surface_);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

private:
    SDL_Surface* surface_;
};

}  // namespace Kestrova
