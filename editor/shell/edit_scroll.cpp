// Ties a text view's scroll position to a slider, in both directions.
#include "shell/edit_scroll.h"

#include <Kestrova/WidgetSlider.h>
#include <Kestrova/WidgetTextEdit.h>

#include <algorithm>

void applySliderToEditScroll(Kestrova::WidgetTextEdit* edit, Kestrova::WidgetSlider* slider) {
    int line = 0;
    if (!edit || !slider || !edit->getScroll(&line)) return;
    edit->setScroll(slider->getValue() - line, nullptr);
}

void syncEditScrollSlider(Kestrova::WidgetTextEdit* edit, Kestrova::WidgetSlider* slider) {
    int line = 0;
    int visible = 0;
    if (!edit || !slider || !edit->getScroll(&line) || !edit->getVisibleItems(&visible)) return;
    // When everything fits, the range is 0 to 0: 5 lines with 18 visible give 0, not -13.
    slider->setRange(0, std::max(edit->getLineCount() - visible, 0));
    slider->setPageSize(visible);
    slider->setValue(line);
}
