#pragma once
// The editor writes to the kit's default log, like the kit itself.
#include <Kestrova/Log.h>
#include <Kestrova/Main.h>

inline Kestrova::Log& editorLog() { return *Kestrova::Main::instance().logMgr().get(0); }
