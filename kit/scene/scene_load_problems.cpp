// The problems of one level load, kept as sentences a user can read: the log line without the
// module's tag and level word, starting with a capital and ending with a full stop.
#include "scene/scene_load_problems.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace Kestrova {

namespace {

// The innermost collector on this thread, null outside a load. Collectors form a stack through
// their outer pointers, so a nested load's problems go to its own collector, and the enclosing one
// takes over again when the nested one ends.
thread_local SceneLoadProblems* active = nullptr;

constexpr const char* kTags[] = {"[SceneMgr] ", "[Scene TileLayer] ", "[Scene] ", "[SceneObject] "};
constexpr const char* kLevelWords[] = {"Error: ", "Warning: "};

bool startsWith(const string& text, const char* head) { return text.compare(0, string(head).size(), head) == 0; }

// At most one tag and then one level word are dropped, so "[SceneMgr] Error: no map\n" becomes "No
// map.". Trailing blanks go before the full stop is added, or it would land after the newline.
string asSentence(const char* line) {
    string text = line;
    const auto dropHead = [&text](const char* const* heads, size_t count) {
        for (size_t i = 0; i < count; ++i)
            if (startsWith(text, heads[i])) {
                text.erase(0, string(heads[i]).size());
                return;
            }
    };
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(0, 1);
    dropHead(kTags, sizeof kTags / sizeof *kTags);
    dropHead(kLevelWords, sizeof kLevelWords / sizeof *kLevelWords);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (text.empty()) return text;
    text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (text.back() != '.') text += '.';
    return text;
}

}  // namespace

SceneLoadProblems::SceneLoadProblems() : outer(active) { active = this; }

// Collectors must end in the reverse order of their making, as nested locals do; otherwise active
// would be left pointing at one already gone.
SceneLoadProblems::~SceneLoadProblems() { active = outer; }

void noteSceneLogLine(eLogLevel level, const char* format, ...) {
    SceneLoadProblems* problems = active;
    if (!problems || !format || (level != LL_ERROR && level != LL_WARNING)) return;
    // A later error cannot replace the first, so it is not even formatted. Warnings carry on, each
    // overwriting the one before.
    if (level == LL_ERROR && !problems->firstProblem.empty()) return;
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    // Longer messages are cut to 511 characters plus the terminator.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (level == LL_ERROR)
        problems->firstProblem = asSentence(line);
    else
        problems->latestWarning = asSentence(line);
}

void adoptLatestSceneWarning() {
    if (active && active->firstProblem.empty()) active->firstProblem = active->latestWarning;
}

void noteSceneLoadProblem(const string& sentence) {
    if (active && active->firstProblem.empty()) active->firstProblem = sentence;
}

}  // namespace Kestrova
