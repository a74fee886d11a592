#pragma once
// The widgets of the Audio and Videos tab panels: sprite buttons and boxes with the editor's
// widget sprites, captioned boxes and labels in the editor font, read-only number boxes, and
// enabling or ticking them by id. A widget the panel cannot make is skipped (null).
#include <Kestrova/GUI.h>
#include <Kestrova/Position.h>

#include <initializer_list>
#include <optional>

#include "tabs/panel_widgets.h"

class ResourceManager;

// What a media tab's transport says of its item in the tooltips.
struct MediaTransportTips {
    const char* importTip;
    const char* exportTip;
    const char* playTip;
};
// Import and Export under the list, Play, Pause and Stop at the bottom, with the ids firstId
// to firstId + 4 in that order.
void addMediaTransport(Kestrova::Panel& panel, ResourceManager& resources, int firstId, const MediaTransportTips& tips);
// The progress bar under a media preview box whose bottom edge is at boxBottom: the dark bar,
// then, with a fraction (held to 0..1), the played part and its mark. Screen 0.
void drawMediaProgressBar(float x, float boxBottom, float width, std::optional<float> fraction);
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
