#pragma once
// A value picked in a range by dragging a thumb along a track, or by clicking beside it.
#include <Kestrova/Widget.h>

namespace Kestrova {

enum eSliderAxis : int {
    SA_HORIZONTAL = 0,
    SA_VERTICAL = 1,
};

// The track is the widget's own background and border between its margins; the thumb is
// drawn with the action state's skin. Every change made by the mouse pushes kit event code 7
// and runs onValueChanged; changes made by the application are silent.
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
