#pragma once
// A text field's lines with their undo and redo history. A step keeps only the lines that
// changed after it, not a copy of the whole text, so a key costs the lines it touches however
// long the text is; undo and redo still give back the whole text as it was.
#include <Kestrova/Memory.h>

#include <cstdint>
#include <deque>

namespace Kestrova {

// Where the cursor, the selection and the view stood when a step was taken.
struct CursorPlace {
    int32_t displayLine, displayColumn, cursorLine, cursorColumn, scrollLine, scrollX, anchorLine, anchorColumn;
};

class UndoableLines {
public:
    static constexpr size_t kStepLimit = 128;

    size_t size() const { return lines.size(); }
    bool empty() const { return lines.empty(); }
    // 0-based, below size().
    const string& operator[](size_t index) const { return lines[index]; }
    const string& front() const { return lines.front(); }

    // Every change below is recorded into the newest undo and redo steps, whoever makes it.
    // A line handed out for a change in place; the reference lasts until the next change.
    string& edit(size_t index);
    void insert(size_t at, string text);
    void insert(size_t at, const vector<string>& texts);
    void erase(size_t first, size_t count);
    void append(string text) { insert(lines.size(), std::move(text)); }
    // Keeps the first `count` lines.
    void truncate(size_t count);
    // The text becomes one line.
    void assign(string text);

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
    // Lines [first, first + count) of the newer text were `older` in the text before.
    struct Change {
        size_t first;
        size_t count;
        vector<string> older;
    };
    struct Step {
        CursorPlace place;
        // Applied newest first, they turn the text after the step back into the text it
        // was taken on.
        vector<Change> changes;
    };

    // Before lines [first, first + oldCount) become `newCount` lines.
    void record(size_t first, size_t oldCount, size_t newCount);
    void noteIn(vector<Change>& changes, size_t first, size_t oldCount, size_t newCount) const;
    // The oldest undo step goes at each step beyond the limit, so steps sit in a deque.
    using Steps = std::deque<Step, stl_allocator<Step>>;

    bool restore(Steps& from, Steps& to, CursorPlace& place);

    vector<string> lines;
    Steps undoSteps, redoSteps;
};

}  // namespace Kestrova
