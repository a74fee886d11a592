#pragma once
// The small widget kinds beside the button: text labels, image holders, frames, check boxes
// that form radio groups, and progress bars made of unit cells. Panels create them.
#include <Kestrova/Widget.h>

namespace Kestrova {

// A line of text; it draws no background unless WF_BGDISABLE is cleared.
class KESTROVA_API WidgetLabel : public Widget {
public:
    // Copies the text; true.
    bool getText(string& out) const;
    // A new text is measured first and the label resized to it (an error of setSize is
    // returned and the text kept); then the text is stored and placed. 0.
    int setText(const string& text, const Position& x, const Position& y);
    bool info(int nested) override;

protected:
    friend struct WidgetAccess;
    WidgetLabel(int id, const string& name, Panel* panel);
};

// A widget that shows its background image or sprite.
class KESTROVA_API WidgetImage : public Widget {
public:
    bool info(int nested) override;

protected:
    friend struct WidgetAccess;
    WidgetImage(int id, const string& name, Panel* panel);
};

// A box outline, a filled box, or a separator line when its border width reaches its smaller
// side; drawn in the background colour of its skin.
class KESTROVA_API WidgetFrame : public Widget {
public:
    bool isFilled() const;
    int setFilled(bool filled);
    bool info(int nested) override;

protected:
    friend struct WidgetAccess;
    WidgetFrame(int id, const string& name, Panel* panel);
    int render(int target, int alphaLimit) override;
};

// A box the user checks and unchecks (kit event code 8, onToggled). Boxes of one panel with
// the same positive group form a radio group: at most one of them is checked, and clicking
// the checked one changes nothing.
class KESTROVA_API WidgetCheckBox : public Widget {
public:
    bool getText(string& out) const;
    bool setText(const string& text, const Position& x, const Position& y);
    // SDL keycode that toggles the box, 0 for none.
    uint32_t getKey() const;
    bool setKey(uint32_t keycode);
    bool isChecked() const;
    // Silent. Checking a grouped box unchecks the others of its group; unchecking a grouped
    // box does nothing. 0, or -2047 for a grouped box outside a panel.
    int setChecked(bool checked);
    int getGroup() const;
    // Negative groups become 0; a checked box entering a group becomes its checked box. True.
    bool setGroup(int group);
    // The id of the checked box of the group in this box's panel; 0 when none or for a group
    // below 1, -2047 outside a panel.
    int getValueGroup(int group) const;
    bool info(int nested) override;

    class KindPart;

protected:
    friend struct WidgetAccess;
    WidgetCheckBox(int id, const string& name, Panel* panel);
    ~WidgetCheckBox() override;
    int update(SDL_Event* event, int mouseFree) override;
    int render(int target, int alphaLimit) override;

private:
    KindPart* kindPart;
};

// A bar of (maximum - minimum) cells, the first (value - minimum) drawn with the pressed
// skin and the rest with the hovered skin. It never takes the hovered or pressed state.
class KESTROVA_API WidgetProgress : public Widget {
public:
    // Null pointers are skipped; 0.
    int getRange(int* minimum, int* maximum) const;
    // -511 when maximum < minimum; the value is clamped into the new range. With a
    // background sprite or image on the pressed state the bar is resized to one of its
    // frames per cell, plus the margins. 0.
    int setRange(int minimum, int maximum);
    int getValue() const;
    // Clamped into the range; no event. 0.
    int setValue(int value);
    int setSize(int width, int height) override;
    bool setMargin(int top, int right, int bottom, int left) override;
    bool info(int nested) override;

    class KindPart;

protected:
    friend struct WidgetAccess;
    WidgetProgress(int id, const string& name, Panel* panel);
    ~WidgetProgress() override;
    int update(SDL_Event* event, int mouseFree) override;
    int render(int target, int alphaLimit) override;

private:
    KindPart* kindPart;
};

}  // namespace Kestrova
