#pragma once
// The widget kinds the resource tabs build their panels from, in the editor's look: buttons
// and check boxes showing one of the editor's widget sprites, grey labels, number fields, and
// frames titled by a label on their top border. Each returns the widget, or null when the
// panel cannot make it (the caller then goes on without it).
#include <Kestrova/Base.h>
#include <Kestrova/Position.h>

namespace Kestrova {
class Panel;
class WidgetButton;
class WidgetCheckBox;
class WidgetFrame;
class WidgetImage;
class WidgetLabel;
class WidgetNumberEdit;
}  // namespace Kestrova

class ResourceManager;

// A button or check box without caption whose background, in every state, is a new instance
// of the editor's widget sprite `spriteCode` (ResourceManager::getSpriteChild); a sprite the
// widget refuses is closed. No picture when the code gives none.
Kestrova::WidgetButton* addSpriteButton(Kestrova::Panel& panel, ResourceManager& resources, const char* name, int id,
                                        int spriteCode, const char* tooltip, const Kestrova::Position& x,
                                        const Kestrova::Position& y);
Kestrova::WidgetCheckBox* addSpriteCheckBox(Kestrova::Panel& panel, ResourceManager& resources, const char* name,
                                            int id, int spriteCode, const char* tooltip,
                                            const Kestrova::Position& x, const Kestrova::Position& y);
// An icon (image widget) showing the widget sprite, reporting events so its tooltip shows.
Kestrova::WidgetImage* addSpriteIcon(Kestrova::Panel& panel, ResourceManager& resources, const char* name, int id,
                                     int spriteCode, const char* tooltip, const Kestrova::Position& x,
                                     const Kestrova::Position& y);
// A label in font `font` (none for 0) on the panel grey 225, its text centred in it, sized to
// the text.
Kestrova::WidgetLabel* addGreyLabel(Kestrova::Panel& panel, int font, const char* name, int id, const char* text,
                                    const Kestrova::Position& x, const Kestrova::Position& y);
// A right-aligned number field of the range, in font `font`, reporting lost focus.
Kestrova::WidgetNumberEdit* addNumberField(Kestrova::Panel& panel, int font, const char* name, int id, int width,
                                           float minimum, float maximum, const char* tooltip,
                                           const Kestrova::Position& x, const Kestrova::Position& y);
// An unfilled frame of width x height with a grey border of one pixel at (x, y) from the
// panel's top left, and its title label at (x + 12, y - 6): the title's width in the font
// plus 10 (fallbackWidth without the font), 9 high, its background drawn.
void addTitledFrame(Kestrova::Panel& panel, int font, const char* frameName, int frameId, const char* titleName,
                    int titleId, const char* title, int x, int y, int width, int height, int fallbackWidth);

// Ticks or clears check box `id` of the panel; nothing when there is no such box.
void setBoxChecked(Kestrova::Panel* panel, int id, bool checked);
