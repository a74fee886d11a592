#pragma once
// Finding an edited list entry again after the emitter has sorted the list it was handed.
#include <cstddef>

// The index in `kept` of the entry that was index k of `sent`: when sent[k] has m equal
// entries before it in `sent`, the (m + 1)-th entry of `kept` equal to it. 0 when k is outside
// `sent` or `kept` holds fewer such entries.
template <class List, class Equal>
int followIndexAfterSort(int k, const List& sent, const List& kept, Equal equal) {
    if (k < 0 || static_cast<size_t>(k) >= sent.size()) return 0;
    int before = 0;
    for (int i = 0; i < k; ++i)
        if (equal(sent[i], sent[k])) ++before;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (!equal(kept[i], sent[k])) continue;
        if (before == 0) return static_cast<int>(i);
        --before;
    }
    return 0;
}
