#pragma once
// A multi-line text view scrolled by a slider beside it (the Blocks panel, and the text tabs).
namespace Kestrova {
class WidgetTextEdit;
class WidgetSlider;
}  // namespace Kestrova

// The slider's callback: the edit's first visible line becomes the slider's value. Nothing
// happens when either is null.
void applySliderToEditScroll(Kestrova::WidgetTextEdit* edit, Kestrova::WidgetSlider* slider);

// Every frame: the slider's range becomes 0 .. the lines that do not fit, its page the lines
// shown, and its value the edit's first visible line. Nothing happens when either is null.
void syncEditScrollSlider(Kestrova::WidgetTextEdit* edit, Kestrova::WidgetSlider* slider);
