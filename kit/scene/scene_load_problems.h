#pragma once
// What a level load met that its caller is told in words (SceneMgr::getLoadError): the first
// error the scene module logged while it ran, or the warning a strict load refused the level
// for, or a refusal nothing logged.
#include <Kestrova/Log.h>

namespace Kestrova {

// Collects, for as long as it lives, the first problem the scene module meets on this thread.
// One lives around each level load; a nested one collects apart and hands nothing outward.
class SceneLoadProblems {
public:
    SceneLoadProblems();
    ~SceneLoadProblems();
    SceneLoadProblems(const SceneLoadProblems&) = delete;
    SceneLoadProblems& operator=(const SceneLoadProblems&) = delete;

    // The first problem met, as a sentence; empty when there was none.
    const string& first() const { return firstProblem; }

private:
    friend void noteSceneLogLine(eLogLevel level, const char* format, ...);
    friend void adoptLatestSceneWarning();
    friend void noteSceneLoadProblem(const string& sentence);

    SceneLoadProblems* outer;
    string firstProblem;
    string latestWarning;
};

// Every error and warning line of the scene module passes here (sceneLog); outside a load it
// costs one test.
void noteSceneLogLine(eLogLevel level, const char* format, ...);
// The warning logged last becomes the load's first problem, unless it has one already: for
// refusals whose reason the reader logs as a warning.
void adoptLatestSceneWarning();
// A problem of the load that no log line tells, as a sentence.
void noteSceneLoadProblem(const string& sentence);

}  // namespace Kestrova
