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

}  // namespace Kestrova
