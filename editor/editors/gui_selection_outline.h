#pragma once
// The outline that marks the selected widget in the GUI tab's preview: four thin strips around
// the widget, each a small panel of the editor drawn in front of the live panel, so that the
// rest of the live panel keeps taking the pointer. Application thread only.

namespace Kestrova {
class Widget;
}

class GuiSelectionOutline {
public:
    GuiSelectionOutline() = default;
    // Closes the strips.
    ~GuiSelectionOutline();
    GuiSelectionOutline(const GuiSelectionOutline&) = delete;
    GuiSelectionOutline& operator=(const GuiSelectionOutline&) = delete;

    // Puts the outline around `widget`, a child of the shown panel `livePanelId`, and raises it
    // whenever that panel has come to the front (a modal box or the tab in front stays there).
    // Hides it without a widget, or when the panel or the widget is gone or hidden.
    void follow(int livePanelId, Kestrova::Widget* widget);
    void hide();

private:
    bool ensureStrips();

    static constexpr int STRIPS = 4;
    int stripIds[STRIPS] = {};
};
