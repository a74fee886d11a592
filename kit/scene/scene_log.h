#pragma once
// Scene messages go to the kit's default log, when there is one, and a level load keeps its
// first problem for its caller.
#include "core/log/default_log.h"
#include "scene/scene_load_problems.h"

namespace Kestrova {

template <typename... Args>
void sceneLog(eLogLevel level, const char* format, Args... args) {
    noteSceneLogLine(level, format, args...);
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

// Prefixes the default log's lines with "|" and indents them by 2 for as long as it lives:
// the lines of one long operation under its title.
class SceneLogSection {
public:
    SceneLogSection() : log(defaultLog()) {
        if (log) {
            log->setPrefix(kPrefix);
            log->pushIndent(2);
        }
    }
    // A level load inside the section leaves the log without a prefix, as every load does:
    // this gives the section's lines theirs again.
    static void resume() {
        if (Log* log = defaultLog()) log->setPrefix(kPrefix);
    }
    ~SceneLogSection() {
        if (log) {
            log->popIndent();
            log->clearPrefix();
        }
    }
    SceneLogSection(const SceneLogSection&) = delete;
    SceneLogSection& operator=(const SceneLogSection&) = delete;

private:
    static constexpr const char* kPrefix = "|";
    Log* log;
};

}  // namespace Kestrova
