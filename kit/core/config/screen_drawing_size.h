#pragma once
// The area a screen draws in, which is what anything placed on the screen (panels, widgets,
// the console, texts, videos) is placed and fitted against: while a logical presentation is in
// force the renderer draws in its coordinates whatever the window's size, so a panel centred
// on the window would stand off the letterboxed picture.
#include <SDL3/SDL_rect.h>

namespace Kestrova {

class Screen;

// Whether a logical presentation is set with a mode and a size: the renderer then draws in
// that size, fitted into the window.
bool drawsInLogicalSize(const Screen& screen);

// The logical presentation's size while one is in force, else the screen's own
// (Screen::getWidth, Screen::getHeight).
SDL_Point drawingSize(const Screen& screen);

}  // namespace Kestrova
