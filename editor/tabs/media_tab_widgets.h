#pragma once
// The widgets of the Audio and Videos tab panels: sprite buttons and boxes with the editor's
// widget sprites, captioned boxes and labels in the editor font, read-only number boxes, and
// enabling or ticking them by id. A widget the panel cannot make is skipped (null).
#include <Kestrova/GUI.h>
#include <Kestrova/Position.h>

#include <initializer_list>

#include "tabs/panel_widgets.h"

class ResourceManager;

// No caption; the sprite of spriteCode (a ResourceManager code) behind it in every state.
Kestrova::WidgetButton* addSpriteButton(Kestrova::Panel& panel, ResourceManager& resources, const char* name, int id,
                                        int spriteCode, const Kestrova::Position& x, const Kestrova::Position& y,
                                        const char* tooltip);
Kestrova::WidgetCheckBox* addSpriteCheckBox(Kestrova::Panel& panel, ResourceManager& resources, const char* name,
                                            int id, int spriteCode, const Kestrova::Position& x,
                                            const Kestrova::Position& y, const char* tooltip);
// A box width x 22 with its caption centred; font 0 keeps the theme's.
Kestrova::WidgetCheckBox* addCaptionCheckBox(Kestrova::Panel& panel, int font, const char* name, int id,
                                             const char* caption, int width, const Kestrova::Position& x,
                                             const Kestrova::Position& y, const char* tooltip);
// Replaces a label's text and places it again (a label takes the size of its text).
void placeLabel(Kestrova::Panel* panel, int id, const Kestrova::string& text, const Kestrova::Position& x,
                const Kestrova::Position& y);
// A read-only single-line field, 64 x 19, its text right-aligned.
Kestrova::WidgetTextEdit* addNumberBox(Kestrova::Panel& panel, int font, const char* name, int id,
                                       const Kestrova::Position& x, const Kestrova::Position& y);

void setWidgetsEnabled(Kestrova::Panel* panel, std::initializer_list<int> ids, bool enabled);
void setFieldText(Kestrova::Panel* panel, int id, const Kestrova::string& text);
