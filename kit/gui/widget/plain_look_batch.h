#pragma once
// Widgets a panel draws one after another with the plain look (a skin fill and border rings,
// no text, no picture), drawn together: all fills of one colour in one call, then all rings of
// one colour. Drawing them out of order gives the screen the same pixels only because their
// rectangles do not overlap; a run that overlaps is drawn widget by widget, in order.
#include <Kestrova/Widget.h>

#include <vector>

namespace Kestrova {

class PlainLookBatch {
public:
    PlainLookBatch(int target, int alphaLimit) : target_(target), alphaLimit_(alphaLimit) {}
    ~PlainLookBatch() { flush(); }
    PlainLookBatch(const PlainLookBatch&) = delete;
    PlainLookBatch& operator=(const PlainLookBatch&) = delete;

    // Takes the widget into the run, or draws it after the run when its look is not plain.
    void draw(Widget& widget);
    // Draws the run and starts a new one.
    void flush();

private:
    bool isPlain(const Widget& widget) const;
    bool overlaps() const;
    void drawTogether();

    struct Box {
        int left, top, right, bottom;
    };
    int target_;
    int alphaLimit_;
    std::vector<Widget*> run_;
    std::vector<Box> boxes_;
};

}  // namespace Kestrova
