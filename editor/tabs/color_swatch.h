#pragma once
// A colour field of a tab panel: an icon, a hex text field and a swatch filled with the
// colour; the icon and the swatch open the colour picker.
#include <Kestrova/Base.h>
#include <Kestrova/Widget.h>

namespace Kestrova {
class Panel;
class WidgetTextEdit;
}

// Builds the field `name` at (x, y) of `panel`: icon name + "Icon" (id iconId, showing sprite
// iconSpriteId, which the icon takes over; a sprite it refuses is closed), text field `name`
// (fieldId, fieldWidth wide, font fontId) and frame name + "Swatch" (swatchId). A starting
// text of eight hex digits puts the field in alpha mode for its whole life, otherwise it
// keeps six; a text that reads is shown normalised ("#RRGGBB" or "#RRGGBBAA"), another is
// shown as it is with a black swatch. Typing a valid text recolours the swatch at once;
// committing or leaving the field normalises a valid text, or puts back the last valid text
// typed since the user took the field, else the one it held then. After a colour was picked
// with OK, onPicked (when set) gets the text field. The text field, or null without a panel
// or when the text field cannot be made (the other widgets are skipped when they cannot be).
Kestrova::WidgetTextEdit* addColorSwatch(Kestrova::Panel* panel, int fontId, int iconSpriteId,
                                         const Kestrova::string& name, int iconId, int fieldId, int swatchId, int x,
                                         int y, const Kestrova::string& tooltip, const Kestrova::string& colourText,
                                         int fieldWidth, const Kestrova::Widget::Callback& onPicked);
