#pragma once
// What the GUI tab's preview may change in the live panel between two of the tab's own edits:
// the values a widget stores that its input sets (a check box's check, a slider's and a number
// field's value) and the places a drag gives. The tab notes the panel as it
// left it and asks afterwards what differs. Application thread only.
#include <Kestrova/GUI.h>

class GuiPreviewTakes {
public:
    // A widget whose place a drag changed, with the place it had.
    struct Moved {
        int id;
        Kestrova::Position x;
        Kestrova::Position y;
    };
    struct Changes {
        // The widgets (children) whose stored value changed.
        Kestrova::vector<int> valued;
        // The children with the drag feature whose place changed.
        Kestrova::vector<Moved> moved;
        // The frame, when it has the drag feature and its place changed.
        bool frameMoved = false;
    };

    // The panel as the tab leaves it; null forgets it.
    void note(Kestrova::Panel* live);
    // What differs in `live` from what was noted of it; nothing when another panel was noted.
    Changes since(Kestrova::Panel& live) const;

private:
    struct Seen {
        int id;
        Kestrova::Position x;
        Kestrova::Position y;
        float value;
    };

    static Seen seenOf(Kestrova::Panel& live, int id, Kestrova::Widget& widget);

    int panelId = 0;
    // Kept between notes, as the tab notes the panel at every frame.
    Kestrova::vector<Seen> seen;
    Kestrova::vector<Kestrova::Panel::WidgetInfo> infos;
};
