#include <Kestrova/Routines.h>
#include <Kestrova/Widget.h>

#include "core/framework/pimpl.h"

namespace Kestrova {

class Widget::PIMPL : public PIMPL_O {
public:
    using PIMPL_O::PIMPL_O;
    eGeneralStatus visibility = GS_HIDDEN;
    eWidgetState state = WS_NORMAL;
};

Widget::Widget(int id, const string& name) : pImpl(new (std::nothrow) PIMPL(static_cast<uint32_t>(id), name)) {
    if (!pImpl) fatalError("Out of memory for Widget allocation.");
}

Widget::~Widget() { delete pImpl; }

const string& Widget::getName() const { return pImpl->name; }

int Widget::getID() const { return static_cast<int>(pImpl->id); }

eWidgetState Widget::getState() const { return pImpl->state; }

eGeneralStatus Widget::status() const {
    if (pImpl->visibility == GS_HIDDEN) return GS_HIDDEN;
    return pImpl->state == WS_DEACTIVATED ? GS_NONE : GS_SHOWN;
}

bool Widget::show() {
    pImpl->visibility = GS_SHOWN;
    return true;
}

bool Widget::hide() {
    pImpl->visibility = GS_HIDDEN;
    return true;
}

bool Widget::enable() {
    pImpl->state = WS_NORMAL;
    return true;
}

bool Widget::disable() {
    pImpl->state = WS_DEACTIVATED;
    return true;
}

}  // namespace Kestrova
