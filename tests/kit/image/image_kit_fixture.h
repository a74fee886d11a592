#pragma once
// A fresh kit per test with small surfaces to make images from.
#include <Kestrova/Image.h>

#include "../core/kit_fixture.h"

#include <cstdint>
#include <cstring>
#include <vector>

class ImageKitTest : public KitTest {
protected:
    Kestrova::ImageMgr& images() { return Kestrova::Main::instance().imageMgr(); }

    // An ARGB8888 surface filled row by row with `pixels`, or with one value.
    static SDL_Surface* argbSurface(int w, int h, const std::vector<uint32_t>& pixels) {
        SDL_Surface* s = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &pixels[size_t(y) * w], 4 * size_t(w));
        return s;
    }
    static SDL_Surface* argbSurface(int w, int h, uint32_t fill = 0xFF102030) {
        return argbSurface(w, h, std::vector<uint32_t>(size_t(w) * h, fill));
    }

    static std::vector<uint32_t> argbPixels(SDL_Surface* s) {
        SDL_Surface* argb = SDL_ConvertSurface(s, SDL_PIXELFORMAT_ARGB8888);
        std::vector<uint32_t> out(size_t(s->w) * s->h);
        for (int y = 0; y < s->h; ++y)
            std::memcpy(&out[size_t(y) * s->w], static_cast<uint8_t*>(argb->pixels) + y * argb->pitch, 4 * size_t(s->w));
        SDL_DestroySurface(argb);
        return out;
    }

    // A new image owning a copy of an ARGB surface.
    int imageOf(const char* name, int w = 2, int h = 2, uint32_t fill = 0xFF102030) {
        SDL_Surface* s = argbSurface(w, h, fill);
        const int id = images().loadFromSurface(s, name);
        SDL_DestroySurface(s);
        return id;
    }

    Kestrova::Image& image(int id) { return *images().get(id); }
};
