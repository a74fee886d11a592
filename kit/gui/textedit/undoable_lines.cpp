// Recording a field's changes into its newest steps, and applying a step back.
#include "gui/textedit/undoable_lines.h"

#include <algorithm>
#include <iterator>

#include "archive/secure_wipe.h"

namespace Kestrova {

namespace {

void wipeText(string& text) {
    if (!text.empty()) secureWipe(text.data(), text.size());
}

std::ptrdiff_t offset(size_t index) { return static_cast<std::ptrdiff_t>(index); }

}  // namespace

void UndoableLines::noteLinesIn(vector<Change>& changes, size_t first, size_t oldCount, size_t newCount) const {
    // A change inside the lines the newest change already made only moves that change's end;
    // the older lines are kept already.
    if (!changes.empty()) {
        Change& newest = changes.back();
        if (newest.at == kWholeLines && newest.first <= first && first + oldCount <= newest.first + newest.count) {
            // Subtracting first cannot wrap: the test above ensures oldCount is at most the count.
            newest.count = newest.count - oldCount + newCount;
            return;
        }
    }
    changes.push_back(Change{first, newCount, kWholeLines,
                             vector<string>(lines.begin() + offset(first), lines.begin() + offset(first + oldCount)),
                             string()});
}

void UndoableLines::noteBytesIn(vector<Change>& changes, size_t index, size_t at, size_t oldLength,
                                size_t newLength) const {
    if (!changes.empty()) {
        Change& newest = changes.back();
        // A line the newest change made is kept whole already.
        if (newest.at == kWholeLines && newest.first <= index && index < newest.first + newest.count) return;
        // Key after key in one place: the bytes the newest change made grow or shrink.
        if (newest.at != kWholeLines && newest.first == index && newest.at <= at &&
            at + oldLength <= newest.at + newest.count) {
            // Typing one byte at 4 and another at 5 gives a single change at 4 with count 2. A
            // backspace that removes byte 3 starts before it and gets a change of its own.
            newest.count = newest.count - oldLength + newLength;
            return;
        }
    }
    changes.push_back(Change{index, newLength, at, {}, lines[index].substr(at, oldLength)});
}

// Both histories take the change, because the positions in each newest step must lead back from
// the text as it stands now, even after an edit made without a new step. With no step in either,
// nothing is recorded.
void UndoableLines::recordLines(size_t first, size_t oldCount, size_t newCount) {
    if (!undoSteps.empty()) noteLinesIn(undoSteps.back().changes, first, oldCount, newCount);
    if (!redoSteps.empty()) noteLinesIn(redoSteps.back().changes, first, oldCount, newCount);
}

void UndoableLines::recordBytes(size_t index, size_t at, size_t oldLength, size_t newLength) {
    if (!undoSteps.empty()) noteBytesIn(undoSteps.back().changes, index, at, oldLength, newLength);
    if (!redoSteps.empty()) noteBytesIn(redoSteps.back().changes, index, at, oldLength, newLength);
}

void UndoableLines::replace(size_t index, size_t at, size_t count, std::string_view with) {
    // The offset must not exceed the line's length, or this unsigned subtraction wraps; the count
    // may run past the end and is cut.
    count = std::min(count, lines[index].size() - at);
    if (count == 0 && with.empty()) return;
    // Recording copies the old bytes, so it comes before the change; the watcher hears afterwards,
    // when the line holds its new text.
    recordBytes(index, at, count, with.size());
    lines[index].replace(at, count, with.data(), with.size());
    if (watcher) watcher->bytesReplaced(index, at, count, with.size());
}

void UndoableLines::set(size_t index, string text) {
    recordLines(index, 1, 1);
    lines[index] = std::move(text);
    if (watcher) watcher->linesReplaced(index, 1, 1);
}

void UndoableLines::insert(size_t at, string text) {
    recordLines(at, 0, 1);
    lines.insert(lines.begin() + offset(at), std::move(text));
    if (watcher) watcher->linesReplaced(at, 0, 1);
}

void UndoableLines::insert(size_t at, const vector<string>& texts) {
    if (texts.empty()) return;
    recordLines(at, 0, texts.size());
    lines.insert(lines.begin() + offset(at), texts.begin(), texts.end());
    if (watcher) watcher->linesReplaced(at, 0, texts.size());
}

void UndoableLines::erase(size_t first, size_t count) {
    if (count == 0) return;
    recordLines(first, count, 0);
    lines.erase(lines.begin() + offset(first), lines.begin() + offset(first + count));
    if (watcher) watcher->linesReplaced(first, count, 0);
}

void UndoableLines::truncate(size_t count) {
    if (count < lines.size()) erase(count, lines.size() - count);
}

void UndoableLines::assign(string text) {
    const size_t oldCount = lines.size();
    recordLines(0, oldCount, 1);
    lines.assign(1, std::move(text));
    if (watcher) watcher->linesReplaced(0, oldCount, 1);
}

// Call it before the edit, with the cursor as it stands: the step starts empty and gathers the
// changes that follow.
void UndoableLines::pushStep(const CursorPlace& place) {
    undoSteps.push_back(Step{place, {}});
    if (undoSteps.size() > kStepLimit) undoSteps.pop_front();
    redoSteps.clear();
}

// Serves undo and redo alike. The caller passes the current cursor in `place`, which is kept for
// the way back, and receives the step's own.
bool UndoableLines::restore(Steps& from, Steps& to, CursorPlace& place) {
    if (from.empty()) return false;
    Step step = std::move(from.back());
    from.pop_back();
    to.push_back(Step{place, {}});
    vector<Change>& inverse = to.back().changes;
    // Newest first, as each change's positions fit the text just after it was made. The inverses
    // are appended in this order, so a later walk from their back reverses them correctly. The
    // lines are edited directly, because the recording methods would add these edits to the steps
    // again.
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
        if (change->at != kWholeLines) {
            string& line = lines[change->first];
            // For "abXY" with a change at 2, count 2, older bytes "c", the line becomes "abc" and
            // the inverse keeps "XY" with count 1.
            string newer = line.substr(change->at, change->count);
            line.replace(change->at, change->count, change->olderBytes);
            inverse.push_back(Change{change->first, change->olderBytes.size(), change->at, {}, std::move(newer)});
            if (watcher) watcher->bytesReplaced(change->first, change->at, change->count, change->olderBytes.size());
            continue;
        }
        const auto begin = lines.begin() + offset(change->first);
        const auto end = begin + offset(change->count);
        inverse.push_back(Change{change->first, change->olderLines.size(), kWholeLines,
                                 vector<string>(std::make_move_iterator(begin), std::make_move_iterator(end)),
                                 string()});
        // Erasing invalidates both iterators, so the older lines go in at the position it returns.
        const auto after = lines.erase(begin, end);
        lines.insert(after, std::make_move_iterator(change->olderLines.begin()),
                     std::make_move_iterator(change->olderLines.end()));
        if (watcher) watcher->linesReplaced(change->first, change->count, change->olderLines.size());
    }
    place = step.place;
    return true;
}

// The text stays, and later edits go unrecorded until the next pushed step.
void UndoableLines::clearHistory() {
    undoSteps.clear();
    redoSteps.clear();
}

// Overwrites the characters in place, in the lines and in both histories; line counts and lengths
// stay, and dropping the text is left to the caller.
void UndoableLines::wipe() {
    for (string& text : lines) wipeText(text);
    for (Steps* steps : {&undoSteps, &redoSteps})
        for (Step& step : *steps)
            for (Change& change : step.changes) {
                for (string& text : change.olderLines) wipeText(text);
                wipeText(change.olderBytes);
            }
}

}  // namespace Kestrova
