#pragma once
// An application's call into a widget that may run the widget's callbacks (hiding or disabling
// a text edit commits it). The call goes on using the widget after a callback returns, so a
// panel that a callback closes meanwhile is closed when the outermost such call ends.
namespace Kestrova {

class WidgetCallScope {
public:
    WidgetCallScope();
    ~WidgetCallScope();
    WidgetCallScope(const WidgetCallScope&) = delete;
    WidgetCallScope& operator=(const WidgetCallScope&) = delete;
};

}  // namespace Kestrova
