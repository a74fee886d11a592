#pragma once
// A fresh kit per test, with images to give resources and to draw into, and image files
// in memory.
#include <Kestrova/Image.h>
#include <SDL3_image/SDL_image.h>

#include "../core/kit_fixture.h"
#include "resource_test_support.h"

#include <cstdint>
#include <vector>

class ResourceKitTest : public KitTest {
protected:
    static Kestrova::ImageMgr& images() { return Kestrova::Main::instance().imageMgr(); }
    static Kestrova::Image& image(int id) { return *images().get(id); }

    // The surface as a PNG file in memory.
    static std::vector<uint8_t> pngOf(SDL_Surface* surface) {
        SDL_IOStream* stream = SDL_IOFromDynamicMem();
        EXPECT_TRUE(IMG_SavePNG_IO(surface, stream, false)) << SDL_GetError();
        std::vector<uint8_t> bytes(size_t(SDL_TellIO(stream)));
        SDL_SeekIO(stream, 0, SDL_IO_SEEK_SET);
        SDL_ReadIO(stream, bytes.data(), bytes.size());
        SDL_CloseIO(stream);
        return bytes;
    }

    // A new unowned image holding a copy of the surface.
    static int imageFrom(SDL_Surface* surface, const char* name) { return images().loadFromSurface(surface, name); }

    // A transparent image to draw into.
    static int canvas(const char* name, int width, int height) {
        resource_test::SurfacePtr surface = resource_test::makeArgb(width, height);
        return imageFrom(surface.get(), name);
    }

    static Uint32 pixel(int imageId, int x, int y) { return resource_test::pixelAt(image(imageId).getSurface(), x, y); }
};
