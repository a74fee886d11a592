#pragma once
// The default log, where the importers write their progress and every problem.
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>

namespace EditorZov {

inline Kestrova::Log& editorLog() { return *Kestrova::Main::instance().logMgr().get(0); }

}  // namespace EditorZov
