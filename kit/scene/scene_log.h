#pragma once
// Scene messages go to the kit's default log, when there is one.
#include "core/log/default_log.h"

namespace Kestrova {

template <typename... Args>
void sceneLog(eLogLevel level, const char* format, Args... args) {
    if (Log* log = defaultLog()) log->msg(level, format, args...);
}

// Indents the default log for as long as it lives.
class SceneLogIndent {
public:
    explicit SceneLogIndent(int spaces) : log(defaultLog()) {
        if (log) log->pushIndent(spaces);
    }
    ~SceneLogIndent() {
        if (log) log->popIndent();
    }
    SceneLogIndent(const SceneLogIndent&) = delete;
    SceneLogIndent& operator=(const SceneLogIndent&) = delete;

private:
    Log* log;
};

}  // namespace Kestrova
