#pragma once
// A lock for critical sections of a few instructions, where putting a thread to sleep would
// cost more than spinning.
#include <atomic>
#include <cstdint>
#include <thread>

namespace Kestrova {

class SpinLock {
public:
    constexpr SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void lock() noexcept {
        while (word.exchange(1, std::memory_order_acquire) != 0) {
            for (unsigned spins = 0; word.load(std::memory_order_relaxed) != 0; ++spins) {
                // A holder that stays this long has most likely lost its processor: let it run.
                if (spins < kSpinsBeforeYield) {
                    pause();
                } else {
                    std::this_thread::yield();
                }
            }
        }
    }
    void unlock() noexcept { word.store(0, std::memory_order_release); }

private:
    static constexpr unsigned kSpinsBeforeYield = 64;

    static void pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    std::atomic<uint32_t> word{0};
};

}  // namespace Kestrova
