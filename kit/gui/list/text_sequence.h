#pragma once
// A list's texts in order, held in short chunks. Inserting or removing an item
// moves only the rest of its chunk and one start index per chunk, where one
// flat array would move every later item; reading by index and finding a sorted
// text's place are binary searches.
#include <Kestrova/Memory.h>

namespace Kestrova {

class TextSequence {
public:
    size_t size() const { return total; }
    bool empty() const { return total == 0; }
    // 0-based, below size().
    const string& operator[](size_t index) const;
    // Inserts before the 0-based `at` (at size() to append).
    void insert(size_t at, const string& text);
    // Removes the 0-based item `at`, below size().
    void erase(size_t at);
    void clear();
    // In a sorted sequence, the place after every text that is not greater than
    // `text`.
    size_t upperBound(const string& text) const;
    // The first item equal to `text`, or size().
    size_t find(const string& text) const;
    // Sorts in byte order; equal texts keep their order.
    void stableSort();

private:
    // A chunk that grows past this limit is split in halves; one that shrinks
    // below a quarter of it is merged into a neighbour when both fit.
    static constexpr size_t kChunkLimit = 128;

    // The chunk holding a 0-based index below size().
    size_t chunkOf(size_t index) const;
    void shiftStartsAfter(size_t chunk, std::ptrdiff_t delta);
    void splitIfFull(size_t chunk);
    void mergeIfSmall(size_t chunk);

    vector<vector<string>> chunks;
    // The index of each chunk's first item.
    vector<size_t> starts;
    size_t total = 0;
};

// The sorted place of a text in a list's items (the sorted-insert rule for this
// container).
inline size_t sortedInsertPosition(const TextSequence& items, const string& text) { return items.upperBound(text); }

}  // namespace Kestrova
