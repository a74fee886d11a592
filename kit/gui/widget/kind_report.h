#pragma once
// The report of a widget kind: its own header line, then, indented, the base report and the
// kind's own lines.
#include <Kestrova/Log.h>
#include <Kestrova/Widget.h>

#include "core/log/default_log.h"

namespace Kestrova {

template <class OwnLines>
bool reportKind(Widget& widget, const char* header, OwnLines ownLines) {
    Log* log = defaultLog();
    if (!log) return true;
    log->msg(LL_INFO, "\n");
    log->msg(LL_INFO, header, widget.getID(), widget.getName().c_str());
    log->pushIndent(2);
    widget.Widget::info(1);
    ownLines(*log);
    log->popIndent();
    return true;
}

}  // namespace Kestrova
