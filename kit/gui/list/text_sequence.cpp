// The bookkeeping of a list's chunked texts: start indices, splits of full chunks and merges of small ones.
#include "gui/list/text_sequence.h"

#include <algorithm>
#include <iterator>

namespace Kestrova {

const string& TextSequence::operator[](size_t index) const {
    const size_t chunk = chunkOf(index);
    return chunks[chunk][index - starts[chunk]];
}

// Finds the last chunk that starts at or before the index: with starts 0, 100 and 250, index 120
// falls in chunk 1. It needs at least one chunk, the first starting at 0, or the subtraction would
// wrap around.
size_t TextSequence::chunkOf(size_t index) const {
    return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), index) - starts.begin()) - 1;
}

// The sum is made in signed arithmetic because erase() passes -1.
void TextSequence::shiftStartsAfter(size_t chunk, std::ptrdiff_t delta) {
    for (size_t c = chunk + 1; c < starts.size(); ++c)
        starts[c] = static_cast<size_t>(static_cast<std::ptrdiff_t>(starts[c]) + delta);
}

// An index at or beyond the end appends to the last chunk. An index equal to a chunk's start goes
// to the front of that chunk, not to the end of the one before.
void TextSequence::insert(size_t at, const string& text) {
    if (chunks.empty()) {
        chunks.emplace_back();
        starts.push_back(0);
    }
    const size_t chunk = at >= total ? chunks.size() - 1 : chunkOf(at);
    vector<string>& items = chunks[chunk];
    const size_t offset = std::min(at - starts[chunk], items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(offset), text);
    ++total;
    // The later starts must move before the split, because the split adds a start that already
    // counts the new item and would otherwise be shifted once too often.
    shiftStartsAfter(chunk, 1);
    splitIfFull(chunk);
}

// With a limit of 100, the 101st item leaves 50 in front and moves 51 to a new chunk that starts
// 50 later. Later starts keep their values, as the split doesn't change the number of items before
// them.
void TextSequence::splitIfFull(size_t chunk) {
    vector<string>& items = chunks[chunk];
    if (items.size() <= kChunkLimit) return;
    const size_t half = items.size() / 2;
    vector<string> back(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(half)),
                        std::make_move_iterator(items.end()));
    items.resize(half);
    const size_t backStart = starts[chunk] + half;
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(chunk + 1), std::move(back));
    starts.insert(starts.begin() + static_cast<std::ptrdiff_t>(chunk + 1), backStart);
}

// The index must be below the total; unlike insert(), nothing is clamped here.
void TextSequence::erase(size_t at) {
    const size_t chunk = chunkOf(at);
    vector<string>& items = chunks[chunk];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(at - starts[chunk]));
    --total;
    shiftStartsAfter(chunk, -1);
    mergeIfSmall(chunk);
}

void TextSequence::mergeIfSmall(size_t chunk) {
    if (chunks[chunk].size() >= kChunkLimit / 4) return;
    // An empty chunk has to go: it would share its start with the next one, and upperBound() reads
    // the last text of the chunks it visits.
    if (chunks[chunk].empty()) {
        chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(chunk));
        starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(chunk));
        return;
    }
    // A small chunk joins the chunk before it, or takes in the one after it.
    size_t into = chunk, from = chunk + 1;
    // The earlier neighbour is tried first, and a merge happens only if the result stays within
    // the limit. With a limit of 100, a chunk of 24 can join one of up to 76. If neither neighbour
    // has room, the small chunk stays.
    if (chunk > 0 && chunks[chunk - 1].size() + chunks[chunk].size() <= kChunkLimit) {
        into = chunk - 1;
        from = chunk;
    } else if (from >= chunks.size() || chunks[from].size() + chunks[chunk].size() > kChunkLimit) {
        return;
    }
    vector<string>& target = chunks[into];
    target.insert(target.end(), std::make_move_iterator(chunks[from].begin()),
                  std::make_move_iterator(chunks[from].end()));
    // The source lies right behind its target, so removing it leaves the target's index and start
    // valid, and the later starts already fit.
    chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(from));
    starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(from));
}

void TextSequence::clear() {
    chunks.clear();
    starts.clear();
    total = 0;
}

// Works only on sorted texts. It first finds the first chunk whose last text is greater, then
// searches inside it. With chunks {a, c} and {e, g}, the text c skips the first chunk and gives
// position 2, after the equal one.
size_t TextSequence::upperBound(const string& text) const {
    const auto chunk = std::partition_point(chunks.begin(), chunks.end(),
                                            [&](const vector<string>& items) { return !(text < items.back()); });
    if (chunk == chunks.end()) return total;
    const size_t c = static_cast<size_t>(chunk - chunks.begin());
    return starts[c] + static_cast<size_t>(std::upper_bound(chunk->begin(), chunk->end(), text) - chunk->begin());
}

// A plain scan from the front, since the items need not be sorted. It returns the lowest matching
// index, or the total when there is none.
size_t TextSequence::find(const string& text) const {
    for (size_t c = 0; c < chunks.size(); ++c) {
        const auto found = std::find(chunks[c].begin(), chunks[c].end(), text);
        if (found != chunks[c].end()) return starts[c] + static_cast<size_t>(found - chunks[c].begin());
    }
    return total;
}

// Moves all texts into one flat vector, sorts that and cuts it into chunks again; equal texts keep
// their order. With a limit of 100, 120 items become chunks of 50, 50 and 20 that start at 0, 50
// and 100.
void TextSequence::stableSort() {
    vector<string> all;
    all.reserve(total);
    for (vector<string>& items : chunks)
        all.insert(all.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    std::stable_sort(all.begin(), all.end());
    clear();
    // Half-full chunks leave room for the inserts that follow.
    for (size_t at = 0; at < all.size(); at += kChunkLimit / 2) {
        const size_t end = std::min(at + kChunkLimit / 2, all.size());
        chunks.emplace_back(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(at)),
                            std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(end)));
        starts.push_back(at);
    }
    total = all.size();
}

}  // namespace Kestrova
