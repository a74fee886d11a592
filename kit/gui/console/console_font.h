#pragma once
// Consoles and debug windows write in the built-in "CourierNew10White", which they take when
// created. The console the kit makes at start-up takes it when first drawn instead, so that
// starting the kit loads no font and no image: the resources an application loads first
// keep the first ids.
namespace Kestrova {

class Widget;

// Gives the frame the font for every state, unless a font was set on it already.
void giveConsoleFont(Widget& frame);

}  // namespace Kestrova
