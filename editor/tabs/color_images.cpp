// Pictures drawn pixel by pixel for the colour picker: the hue and saturation wheel and the
// component bars behind the sliders.
#include "tabs/color_images.h"

#include <Kestrova/GFX.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <SDL3/SDL_surface.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace Kestrova;

namespace {

constexpr int kWheelSize = 150;
// Leaves a margin of one pixel between the wheel and the edge of its square image.
constexpr double kWheelRadius = 74.0;
constexpr int kBarWidth = 112;
constexpr int kBarHeight = 16;

// Process-wide, so that every generated image has a name of its own.
int wheelCounter = 0;
int barCounter = 0;

// Packs the channels as SDL_PIXELFORMAT_ARGB8888 wants them, alpha in the top byte. Each is
// widened first, because a shift by 24 could run into the sign bit of an int.
uint32_t argb(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// `pitch` counts bytes and may include padding, so it is divided by 4 to step in pixels. Nothing
// is checked: x and y have to lie inside the surface.
void setPixel(SDL_Surface* surface, int x, int y, uint32_t value) {
    static_cast<uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x] = value;
}

// Hands the surface to the image manager, which copies it, and lets it go.
int loadSurface(SDL_Surface* surface, const std::string& name) {
    const int id = Main::instance().imageMgr().loadFromSurface(surface, name.c_str());
    SDL_DestroySurface(surface);
    return id;
}

}  // namespace

int createColorWheelImage() {
    const std::string name = "@edzov/image/ColorPickerWheel" + std::to_string(wheelCounter++);
    SDL_Surface* surface = SDL_CreateSurface(kWheelSize, kWheelSize, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return 0;
    GFX& gfx = Main::instance().gfx();
    const double centre = kWheelSize / 2.0;
    for (int i = 0; i < kWheelSize; ++i)
        for (int j = 0; j < kWheelSize; ++j) {
            // Measured from the pixel's middle. Since y grows downwards, the angle grows clockwise
            // on the screen.
            const double dx = j + 0.5 - centre, dy = i + 0.5 - centre;
            const double d = std::sqrt(dx * dx + dy * dy);
            uint32_t value = 0;
            // At the right edge, x 149 and y 75 give a distance of about 74.5, so that pixel stays
            // transparent; x 148 gives about 73.5 and is coloured.
            if (d <= kWheelRadius) {
                double turn = std::atan2(dy, dx) / (2.0 * std::numbers::pi);
                // atan2 also returns negative angles: straight up is -0.25 of a turn, which
                // becomes 0.75, a hue of 270 degrees.
                if (turn < 0) turn += 1.0;
                uint8_t r = 0, g = 0, b = 0;
                gfx.hsvToRGB(static_cast<float>(turn * 360.0), static_cast<float>(d / kWheelRadius), 1.0f, &r, &g, &b);
                value = argb(r, g, b, 255);
            }
            setPixel(surface, j, i, value);
        }
    return loadSurface(surface, name);
}

int createColorBarImage(int component) {
    const std::string name = "@edzov/image/ColorPickerBar" + std::to_string(barCounter++);
    SDL_Surface* surface = SDL_CreateSurface(kBarWidth, kBarHeight, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return 0;
    for (int j = 0; j < kBarWidth; ++j) {
        // Dividing by the width less one makes the last column reach full value: column 0 gives 0,
        // column 56 gives 128 and column 111 gives 255.
        const uint8_t v = static_cast<uint8_t>(j * 255 / (kBarWidth - 1));
        // Component 3 raises all three channels together, which gives the grey ramp to white.
        const uint8_t r = component == 0 || component == 3 ? v : 0;
        const uint8_t g = component == 1 || component == 3 ? v : 0;
        const uint8_t b = component == 2 || component == 3 ? v : 0;
        for (int i = 0; i < kBarHeight; ++i) setPixel(surface, j, i, argb(r, g, b, 255));
    }
    return loadSurface(surface, name);
}
