// Tab between the fields of a panel: the field left commits as on any loss of the keyboard,
// and the next field in reading order (top to bottom, then left to right) takes it.
#include <algorithm>
#include <tuple>

#include "gui/panel/panel_pimpl.h"
#include "gui/textedit/text_edit_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

std::tuple<int, int, int> readingPlace(Widget& widget) {
    const Widget::PIMPL& part = WidgetAccess::part(widget);
    return {part.absoluteY, part.absoluteX, widget.getID()};
}

}  // namespace

bool isTabKey(const SDL_Event& event) { return event.type == SDL_EVENT_KEY_DOWN && event.key.key == SDLK_TAB; }

WidgetTextEdit* Panel::PIMPL::keyboardField() const {
    for (const auto& [id, child] : widgets)
        if (WidgetTextEdit* field = TextEditAccess::keyboardHolder(*child)) return field;
    return nullptr;
}

bool Panel::PIMPL::passKeyboardOn(WidgetTextEdit& from, bool backwards) {
    if (TextEditAccess::keyboardHolder(from) != &from || from.isMultiline()) return false;
    vector<Widget*> fields;
    for (const auto& [id, child] : widgets)
        if (child == &from || TextEditAccess::takesKeyboardByTab(*child)) fields.push_back(child);
    std::sort(fields.begin(), fields.end(), [](Widget* a, Widget* b) { return readingPlace(*a) < readingPlace(*b); });
    const auto at = std::find(fields.begin(), fields.end(), &from);
    const size_t index = static_cast<size_t>(at - fields.begin());
    const size_t count = fields.size();
    Widget* next = fields[backwards ? (index + count - 1) % count : (index + 1) % count];
    TextEditAccess::loseFocus(from);
    TextEditAccess::takeKeyboard(static_cast<WidgetTextEdit&>(*next));
    return true;
}

}  // namespace Kestrova
