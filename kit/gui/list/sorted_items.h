#pragma once
// Where a sorted list of texts takes a new item: after every item that is not greater, in
// byte order with the shorter text first on a common prefix, so equal texts keep the order
// they came in. Binary search.
#include <Kestrova/Base.h>

#include <algorithm>

namespace Kestrova {

inline size_t sortedInsertPosition(const vector<string>& items, const string& text) {
    return static_cast<size_t>(std::upper_bound(items.begin(), items.end(), text) - items.begin());
}

// Where an item is inserted, 0-based: its sorted place, or before the 1-based `index` (at the
// end for 0 or an index beyond the count). `items` is a flat vector of texts or a list's
// TextSequence, each with its own sortedInsertPosition.
template <class Items>
size_t itemInsertPosition(const Items& items, bool sorted, int index, const string& text) {
    if (sorted) return sortedInsertPosition(items, text);
    if (index > 0) return std::min(static_cast<size_t>(index - 1), items.size());
    return items.size();
}

}  // namespace Kestrova
