#pragma once
// The editor's screen while no archive is open: white, the background picture centred on it.
#include <Kestrova/Config.h>
#include <Kestrova/Image.h>

// Draws the white and the picture (none when null). The white under an opaque picture would
// only be covered again, so where the screen maps one to one onto its renderer's output only
// the white around the picture is filled; otherwise the whole screen is cleared first.
void drawIdleScreen(Kestrova::Screen& screen, Kestrova::Image* background);
