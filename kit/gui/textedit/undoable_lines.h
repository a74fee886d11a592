#pragma once
// A text field's lines with their undo and redo history. A step keeps only what changed after
// it: the bytes an edit replaced inside a line, or the lines it replaced, never a copy of the
// whole text, so a key typed into a line of megabytes costs bytes; undo and redo still give
// back the whole text as it was.
#include <Kestrova/Memory.h>

#include <cstdint>
#include <deque>
#include <string_view>

namespace Kestrova {

// Where the cursor, the selection and the view stood when a step was taken.
struct CursorPlace {
    int32_t displayLine, displayColumn, cursorLine, cursorColumn, scrollLine, scrollX, anchorLine, anchorColumn;
};

// Told of every change to the lines once it is made, whoever makes it (an edit, undo, redo or
// the application), so that what it keeps about lines follows them.
class LinesWatcher {
public:
    virtual ~LinesWatcher() = default;
    // Lines [first, first + oldCount) became `newCount` lines.
    virtual void linesReplaced(size_t first, size_t oldCount, size_t newCount) = 0;
    // Bytes [at, at + oldLength) of line `index` became `newLength` bytes.
    virtual void bytesReplaced(size_t index, size_t at, size_t oldLength, size_t newLength) = 0;
};

class UndoableLines {
public:
    static constexpr size_t kStepLimit = 128;

    size_t size() const { return lines.size(); }
    bool empty() const { return lines.empty(); }
    // 0-based, below size().
    const string& operator[](size_t index) const { return lines[index]; }
    const string& front() const { return lines.front(); }

    // Every change below is recorded into the newest undo and redo steps, whoever makes it,
    // and told to the watcher.
    // Bytes [at, at + count) of line `index` become `with`; `at` at most the line's length,
    // `count` cut to its end.
    void replace(size_t index, size_t at, size_t count, std::string_view with);
    // Line `index` becomes `text` as a whole.
    void set(size_t index, string text);
    void insert(size_t at, string text);
    void insert(size_t at, const vector<string>& texts);
    void erase(size_t first, size_t count);
    void append(string text) { insert(lines.size(), std::move(text)); }
    // Keeps the first `count` lines.
    void truncate(size_t count);
    // The text becomes one line.
    void assign(string text);
    // Null for none; the watcher outlives the lines or is taken away first.
    void watch(LinesWatcher* watcher) { this->watcher = watcher; }

    // A new undo step for the text as it is now, with the cursor's place; the oldest step
    // goes beyond the limit, and the redo steps go.
    void pushStep(const CursorPlace& place);
    // The newest undo (redo) step's text and place come back, and the present goes to the
    // redo (undo) steps with `place`. False, with nothing changed, when there is no step.
    bool undo(CursorPlace& place) { return restore(undoSteps, redoSteps, place); }
    bool redo(CursorPlace& place) { return restore(redoSteps, undoSteps, place); }
    void clearHistory();
    // Overwrites every text held, lines and history, with zeros (before they are dropped).
    void wipe();

private:
    static constexpr size_t kWholeLines = SIZE_MAX;

    // With `at` kWholeLines: lines [first, first + count) of the newer text were `olderLines`
    // in the text before. Otherwise bytes [at, at + count) of line `first` were `olderBytes`.
    struct Change {
        size_t first;
        size_t count;
        size_t at;
        vector<string> olderLines;
        string olderBytes;
    };
    struct Step {
        CursorPlace place;
        // Applied newest first, they turn the text after the step back into the text it
        // was taken on.
        vector<Change> changes;
    };

    // Before lines [first, first + oldCount) become `newCount` lines.
    void recordLines(size_t first, size_t oldCount, size_t newCount);
    void noteLinesIn(vector<Change>& changes, size_t first, size_t oldCount, size_t newCount) const;
    // Before bytes [at, at + oldLength) of line `index` become `newLength` bytes.
    void recordBytes(size_t index, size_t at, size_t oldLength, size_t newLength);
    void noteBytesIn(vector<Change>& changes, size_t index, size_t at, size_t oldLength, size_t newLength) const;
    // The oldest undo step goes at each step beyond the limit, so steps sit in a deque.
    using Steps = std::deque<Step, stl_allocator<Step>>;

    bool restore(Steps& from, Steps& to, CursorPlace& place);

    vector<string> lines;
    Steps undoSteps, redoSteps;
    LinesWatcher* watcher = nullptr;
};

}  // namespace Kestrova
