#pragma once
// The viewport a map's text stores for the game, read as the kit's loader reads it. A loaded
// scene answers only the viewport it draws, which the kit may have cut to its layers: what a
// later save writes back must be the stored one.
#include <SDL3/SDL_rect.h>

#include <cstdint>

// The map properties zovscn_viewport_x, _y, _width and _height of the map text: the first of
// each name, 0 when its value is not an integer, and 0, 0, 320 or 200 where it is missing
// (all four when the text does not read as XML). Application thread only.
SDL_Rect mapViewportOfText(const uint8_t* text, int length);
