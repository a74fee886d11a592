// Recording a field's line changes into its newest steps, and applying a step back.
#include "gui/textedit/undoable_lines.h"

#include <iterator>

#include "archive/secure_wipe.h"

namespace Kestrova {

namespace {

void wipeText(string& text) {
    if (!text.empty()) secureWipe(text.data(), text.size());
}

std::ptrdiff_t offset(size_t index) { return static_cast<std::ptrdiff_t>(index); }

}  // namespace

void UndoableLines::noteIn(vector<Change>& changes, size_t first, size_t oldCount, size_t newCount) const {
    // A change inside the lines the newest change already made (the usual case: key after
    // key on one line) only moves that change's end; the older lines are kept already.
    if (!changes.empty()) {
        Change& newest = changes.back();
        if (newest.first <= first && first + oldCount <= newest.first + newest.count) {
            newest.count = newest.count - oldCount + newCount;
            return;
        }
    }
    changes.push_back(Change{first, newCount,
                             vector<string>(lines.begin() + offset(first), lines.begin() + offset(first + oldCount))});
}

void UndoableLines::record(size_t first, size_t oldCount, size_t newCount) {
    if (!undoSteps.empty()) noteIn(undoSteps.back().changes, first, oldCount, newCount);
    if (!redoSteps.empty()) noteIn(redoSteps.back().changes, first, oldCount, newCount);
}

string& UndoableLines::edit(size_t index) {
    record(index, 1, 1);
    return lines[index];
}

void UndoableLines::insert(size_t at, string text) {
    record(at, 0, 1);
    lines.insert(lines.begin() + offset(at), std::move(text));
}

void UndoableLines::insert(size_t at, const vector<string>& texts) {
    if (texts.empty()) return;
    record(at, 0, texts.size());
    lines.insert(lines.begin() + offset(at), texts.begin(), texts.end());
}

void UndoableLines::erase(size_t first, size_t count) {
    if (count == 0) return;
    record(first, count, 0);
    lines.erase(lines.begin() + offset(first), lines.begin() + offset(first + count));
}

void UndoableLines::truncate(size_t count) {
    if (count < lines.size()) erase(count, lines.size() - count);
}

void UndoableLines::assign(string text) {
    record(0, lines.size(), 1);
    lines.assign(1, std::move(text));
}

void UndoableLines::pushStep(const CursorPlace& place) {
    undoSteps.push_back(Step{place, {}});
    if (undoSteps.size() > kStepLimit) undoSteps.pop_front();
    redoSteps.clear();
}

bool UndoableLines::restore(Steps& from, Steps& to, CursorPlace& place) {
    if (from.empty()) return false;
    Step step = std::move(from.back());
    from.pop_back();
    to.push_back(Step{place, {}});
    vector<Change>& inverse = to.back().changes;
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
        const auto begin = lines.begin() + offset(change->first);
        const auto end = begin + offset(change->count);
        inverse.push_back(Change{change->first, change->older.size(),
                                 vector<string>(std::make_move_iterator(begin), std::make_move_iterator(end))});
        const auto after = lines.erase(begin, end);
        lines.insert(after, std::make_move_iterator(change->older.begin()),
                     std::make_move_iterator(change->older.end()));
    }
    place = step.place;
    return true;
}

void UndoableLines::clearHistory() {
    undoSteps.clear();
    redoSteps.clear();
}

void UndoableLines::wipe() {
    for (string& text : lines) wipeText(text);
    for (Steps* steps : {&undoSteps, &redoSteps})
        for (Step& step : *steps)
            for (Change& change : step.changes)
                for (string& text : change.older) wipeText(text);
}

}  // namespace Kestrova
