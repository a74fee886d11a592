// Claimed work: the shared state lives as long as its last thread, so a helper that starts late
// finds every item taken and ends without touching what the caller has already released.
#include "scene/claimed_work.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace Kestrova {

namespace {

struct ClaimedItems {
    ClaimedItems(int count, const std::function<void(int, int)>& work) : work(work), count(count) {}

    void runClaims(int worker) {
        for (int item = next++; item < count; item = next++) {
            work(item, worker);
            std::lock_guard<std::mutex> hold(lock);
            if (++done == count) finished.notify_all();
        }
    }

    void waitForAll() {
        std::unique_lock<std::mutex> hold(lock);
        finished.wait(hold, [this] { return done == count; });
    }

    std::function<void(int, int)> work;
    const int count;
    std::atomic<int> next{0};
    std::mutex lock;
    std::condition_variable finished;
    int done = 0;
};

}  // namespace

void runClaimedWork(int threads, int items, const std::function<void(int item, int worker)>& work) {
    if (items <= 0) return;
    auto shared = std::make_shared<ClaimedItems>(items, work);
    for (int i = 1; i < threads && i < items; ++i) {
        try {
            std::thread([shared, i] { shared->runClaims(i); }).detach();
        } catch (const std::system_error&) {
            break;
        }
    }
    shared->runClaims(0);
    shared->waitForAll();
}

}  // namespace Kestrova
