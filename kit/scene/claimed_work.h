#pragma once
// Work shared out on all cores: items claimed one at a time by the caller and helper threads.
#include <functional>

namespace Kestrova {

// Runs work(item, worker) for every item from 0 to items - 1, on the calling thread (worker 0)
// and up to threads - 1 helper threads (workers 1 and up), and returns when every item is done.
// Items are claimed one at a time in rising order, not assigned, so the caller never waits for
// a helper the system has not scheduled yet: a helper that starts after all items are claimed
// ends at once without calling `work`. A helper that cannot be started leaves its share to the
// others. `work` must be safe to call from several threads at once for different items and
// workers; each worker sees its items in rising order.
void runClaimedWork(int threads, int items, const std::function<void(int item, int worker)>& work);

}  // namespace Kestrova
