#pragma once
// A 32-bit lock word taken by atomic exchange: cheap for the short sections that guard
// one message or one counter update.
#include <atomic>
#include <cstdint>
#include <thread>

namespace Kestrova {

class SpinLock {
public:
    void lock() noexcept {
        // Under contention the waiter pauses, then yields: a holder that was preempted
        // gets its core back instead of watching every waiter burn its time slice.
        while (word.exchange(1, std::memory_order_acquire) != 0) {
            unsigned spins = 0;
            while (word.load(std::memory_order_relaxed) != 0) {
                if (++spins < 64)
                    __builtin_ia32_pause();
                else
                    std::this_thread::yield();
            }
        }
    }
    void unlock() noexcept { word.store(0, std::memory_order_release); }

private:
    std::atomic<uint32_t> word{0};
};

}  // namespace Kestrova
