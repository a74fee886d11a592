#pragma once
// The name the editor proposes for a file just picked. It stands in a name field only until the
// user writes a name of their own there: a later pick's proposal replaces an earlier one, so
// that the name follows the file picked last, and a name the user typed stays.
#include <Kestrova/Base.h>

namespace Kestrova {
class WidgetTextEdit;
}

class SuggestedName {
public:
    // Shows `proposal` in `field` when the field is empty or still shows the last proposal.
    void offer(Kestrova::WidgetTextEdit& field, const Kestrova::string& proposal);
    // What the field shows is no proposal any more (it was emptied, or names a stored item).
    void forget() { shown.clear(); }

private:
    Kestrova::string shown;
};
