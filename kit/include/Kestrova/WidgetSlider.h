#pragma once
// A value picked in a range by dragging a thumb along a track, by clicking beside it, or, as a
// scroll bar, by clicking in the track to turn a page.
#include <Kestrova/Widget.h>

namespace Kestrova {

enum eSliderAxis : int {
    SA_HORIZONTAL = 0,
    SA_VERTICAL = 1,
};

// The track is the widget's own background and border between its margins; the thumb is
// drawn with the action state's skin. A press in a margin, beside the track, steps the value by
// one toward it, and again at each motion while the button stays down there. A press on the
// thumb takes it where it was hit: held, the thumb follows the pointer to the ends of the track,
// also when the pointer leaves the slider. A press elsewhere in the track brings the thumb's
// middle to the pointer, where it is held as if taken there, unless the slider has a page
// (setPageSize): then it moves the value by one page toward the pointer, once per press. Every change made by the
// mouse pushes kit event code 7 and runs onValueChanged; changes made by the application are
// silent.
class KESTROVA_API WidgetSlider : public Widget {
public:
    // -511 for a value that is no axis; 0.
    int setAxis(eSliderAxis axis);
    eSliderAxis getAxis() const;
    // -511 when maximum < minimum; the value is clamped into the new range. 0.
    int setRange(int minimum, int maximum);
    // Null pointers are skipped; 0.
    int getRange(int* minimum, int* maximum) const;
    // Clamped into the range; 0.
    int setValue(int value);
    int getValue() const;
    // The thumb's length along the axis; 0 sizes it from the range. -511 for a negative size.
    int setThumbSize(int size);
    int getThumbSize() const;
    // How far a click in the track moves the value: for a scroll bar, the rows its view shows.
    // 0, the default, makes a click in the track take the value from the pointer instead. The
    // page is not stored with the widget. -511 for a negative size; 0.
    int setPageSize(int size);
    int getPageSize() const;
    int setSize(int width, int height) override;
    bool setMargin(int top, int right, int bottom, int left) override;
    bool info(int nested) override;

    class KindPart;

protected:
    friend struct WidgetAccess;
    WidgetSlider(int id, const string& name, Panel* panel);
    ~WidgetSlider() override;
    int update(SDL_Event* event, int mouseFree) override;
    int render(int target, int alphaLimit) override;

private:
    KindPart* kindPart;
};

}  // namespace Kestrova
