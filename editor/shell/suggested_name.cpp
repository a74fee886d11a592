// A proposed name that gives way to the next proposal, never to a typed name.
#include "shell/suggested_name.h"

#include <Kestrova/WidgetTextEdit.h>

#include "shell/spaces_around.h"

void SuggestedName::offer(Kestrova::WidgetTextEdit& field, const Kestrova::string& proposal) {
    Kestrova::string text;
    field.getText(text);
    const Kestrova::string name = trimSpaces(text);
    if (!name.empty() && (shown.empty() || name != shown)) return;
    field.setText(proposal);
    shown = proposal;
}
