#pragma once
// Pixel work on a sprite's sheet for the sheet tools: which pixels are visible, the value that
// paints a pixel transparent, blank sheets like an existing one, rectangle copies, and hot
// spots carried along with artwork that moves inside resized cells. Pixels are read and
// written in the surface's memory, never one call per pixel. Application thread only.
#include <Kestrova/Base.h>
#include <SDL3/SDL_surface.h>

#include <cstdint>

// Reads the visibility of one sheet's pixels. Formats of at least one whole byte per pixel.
class SheetPixelReader {
public:
    explicit SheetPixelReader(SDL_Surface* surface);
    // Bytes per pixel of the format; 0 for formats packing several pixels into a byte.
    int bytesPerPixel() const { return bytes; }
    // The pixel's alpha, 0 as well for a pixel of the colour key; false outside the surface or
    // for an unreadable format.
    bool readAlpha(int x, int y, uint8_t& alpha) const;
    // The value that paints a pixel transparent: the colour key, transparent black for a
    // format with alpha, or the first fully transparent palette entry; false when there is none.
    bool transparentFillValue(uint32_t& value) const;
    SDL_Surface* getSurface() const { return surface; }

private:
    uint32_t pixelAt(int x, int y) const;

    SDL_Surface* surface;
    const SDL_PixelFormatDetails* details;
    SDL_Palette* palette;
    bool hasKey = false;
    bool indexed = false;
    uint32_t key = 0;
    int bytes = 0;
};

// A surface of w x h in the reader's format, palette, colour key, blend mode and modulations,
// filled with the transparent value; owned by the caller. Null without a transparent value
// (`message` then says why) or when a step fails (`message` empty).
SDL_Surface* createBlankSheet(const SheetPixelReader& reader, int width, int height, Kestrova::string& message);

// Copies `rect` of `from` to the same place of `to`: false unless both exist and differ, share
// one format of whole bytes per pixel, and the rectangle lies inside both.
bool copySheetRegion(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& rect);
// Copies the bytes of `rect` of `from` to (dstX, dstY) of `to`, unchecked: the caller
// guarantees equal formats and bounds.
void blitSheetRect(SDL_Surface* from, SDL_Surface* to, const SDL_Rect& rect, int dstX, int dstY);

// Moves a hot-spot word, as the sprite stores it, with artwork shifted by `shift` pixels in a
// cell whose size goes from oldCell to newCell, so that it stays on the same artwork pixel.
// False when the new word cannot be stored so (`newWord` untouched).
bool carryHotSpot(int word, int oldCell, int newCell, int shift, int& newWord);
