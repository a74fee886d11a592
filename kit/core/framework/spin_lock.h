#pragma once
// A 32-bit lock word taken by atomic exchange: cheap for the short sections that guard
// one message or one counter update.
#include <atomic>
#include <cstdint>

namespace Kestrova {

class SpinLock {
public:
    void lock() noexcept {
        while (word.exchange(1, std::memory_order_acquire) != 0)
            while (word.load(std::memory_order_relaxed) != 0) {
            }
    }
    void unlock() noexcept { word.store(0, std::memory_order_release); }

private:
    std::atomic<uint32_t> word{0};
};

}  // namespace Kestrova
