/*
 * A compile-time table that ties each feature check box to one widget feature bit and to what the
 * box shows, so that building, filling and reading the boxes can share one list. Each row is
 * complete in itself, and no order between rows is needed.
 */
#pragma once
// The feature check boxes of the GUI tab and the Kestrova::eWidgetFeature bit each stands for.
#include <Kestrova/Widget.h>

#include "editors/gui_tab_ids.h"

// One check box: its widget id and name, the feature bit it switches, and its place in pixels.
struct GuiFeatureBox {
    int id;
    uint32_t bit;
    const char* name;
    const char* caption;
    const char* tooltip;
    int x, y;
};

// The boxes stand in three columns at x 10, 70 and 130; the last line, at y 631, uses only two.
inline constexpr GuiFeatureBox GUI_FEATURE_BOXES[] = {
    {GuiTabIds::FEATURE_EVENTS, Kestrova::WF_EVENTS, "WidgetFeatureEvents", "Events",
     "Allow the widget to process events and emit action events", 10, 584},
    {GuiTabIds::FEATURE_OVER, Kestrova::WF_MOUSEOVER_EVENT, "WidgetFeatureOver", "Hover",
     "Emit mouse-over events while hovered", 70, 584},
    {GuiTabIds::FEATURE_LOST, Kestrova::WF_LOSTFOCUS_EVENT, "WidgetFeatureLost", "Lost",
     "Emit lost-focus events when focus leaves the widget", 130, 584},
    {GuiTabIds::FEATURE_FADE, Kestrova::WF_FADING, "WidgetFeatureFade", "Fade", "Animated fade at show and hide time", 10,
     607},
    {GuiTabIds::FEATURE_DRAG, Kestrova::WF_DRAGDROP, "WidgetFeatureDrag", "Drag",
     "Allow moving the widget by drag and drop", 70, 607},
    {GuiTabIds::FEATURE_ENCLOSE, Kestrova::WF_ENCLOSE, "WidgetFeatureEnclose", "Enclose",
     "Keep the widget enclosed inside its parent bounds", 130, 607},
    {GuiTabIds::FEATURE_BGFIT, Kestrova::WF_BGFIT, "WidgetFeatureBgFit", "BgFit",
     "Scale background image or sprite to the widget size", 10, 631},
    {GuiTabIds::FEATURE_NOBG, Kestrova::WF_BGDISABLE, "WidgetFeatureNoBg", "NoBg", "Disable background rendering", 70,
     631},
};
