// One allocation mix (8 B to 64 KiB, with a large block of 1 to 3 MiB now and then, or
// without them: large:0) through CMem without statistics, through CMem at the high statistics
// level, through the C runtime's malloc and through mimalloc (when built with it), on one thread
// and on eight threads that free each other's blocks.
//
// The statistics level is meant to be chosen before the first allocation, so each
// configuration runs in a fresh child process.
#include <Kestrova/Memory.h>
#include <benchmark/benchmark.h>
#if KESTROVA_BENCH_MIMALLOC
#include <mimalloc.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

enum class Allocator { cmemDisabled, cmemHigh, glibc, mimalloc };

constexpr int kMaxThreads = 8;
constexpr size_t kWindow = 64;        // blocks a thread holds before passing one on
constexpr size_t kMixLength = 4096;   // a power of two
constexpr size_t kLargeEvery = 1024;  // one large block per this many requests

std::array<size_t, kMixLength> makeMix(bool withLarge) {
    std::array<size_t, kMixLength> sizes{};
    std::mt19937_64 random(42);
    for (size_t i = 0; i < kMixLength; ++i) {
        const unsigned bits = 3 + unsigned(random() % 14);  // 8 B .. 64 KiB
        sizes[i] = std::min((size_t(1) << bits) + random() % (size_t(1) << bits), size_t(65536));
        if (withLarge && i % kLargeEvery == kLargeEvery - 1) sizes[i] = (size_t(1) << 20) + random() % (size_t(2) << 20);
    }
    return sizes;
}

const std::array<size_t, kMixLength>& sizeMix(bool withLarge) {
    static const std::array<size_t, kMixLength> smallOnly = makeMix(false);
    static const std::array<size_t, kMixLength> withLargeBlocks = makeMix(true);
    return withLarge ? withLargeBlocks : smallOnly;
}

template <Allocator A>
void* take(size_t size) {
    if constexpr (A == Allocator::glibc) {
        return std::malloc(size);
#if KESTROVA_BENCH_MIMALLOC
    } else if constexpr (A == Allocator::mimalloc) {
        return mi_malloc(size);
#endif
    } else {
        return Kestrova::CMem::alloc(size, Kestrova::MM_ZOV);
    }
}

template <Allocator A>
void give(void* block) {
    if constexpr (A == Allocator::glibc) {
        std::free(block);
#if KESTROVA_BENCH_MIMALLOC
    } else if constexpr (A == Allocator::mimalloc) {
        mi_free(block);
#endif
    } else {
        Kestrova::CMem::free(block);
    }
}

// One producer (the thread before) and one consumer (the owner) per inbox.
struct alignas(64) Inbox {
    static constexpr size_t kCapacity = 1024;
    std::atomic<size_t> head{0};
    alignas(64) std::atomic<size_t> tail{0};
    alignas(64) void* slots[kCapacity];

    bool push(void* block) {
        const size_t t = tail.load(std::memory_order_relaxed);
        if (t - head.load(std::memory_order_acquire) == kCapacity) return false;
        slots[t % kCapacity] = block;
        tail.store(t + 1, std::memory_order_release);
        return true;
    }
    void* pop() {
        const size_t h = head.load(std::memory_order_relaxed);
        if (h == tail.load(std::memory_order_acquire)) return nullptr;
        void* block = slots[h % kCapacity];
        head.store(h + 1, std::memory_order_release);
        return block;
    }
};

Inbox inboxes[kMaxThreads];

template <Allocator A>
void allocationMix(benchmark::State& state) {
    const auto& mix = sizeMix(state.range(0) != 0);
    const int threads = state.threads();
    const int self = state.thread_index();
    Inbox& next = inboxes[(self + 1) % threads];
    void* window[kWindow] = {};
    size_t at = size_t(self) * 977;
    for (auto _ : state) {
        void* block = take<A>(mix[at++ % kMixLength]);
        static_cast<volatile char*>(block)[0] = 1;
        void*& slot = window[at % kWindow];
        if (slot && (threads == 1 || !next.push(slot))) give<A>(slot);
        slot = block;
        if (threads > 1) {
            if (void* other = inboxes[self].pop()) give<A>(other);
        }
    }
    state.SetItemsProcessed(state.iterations());
    for (void* block : window) give<A>(block);
    // The loop's end is a barrier for all threads: nobody posts any more.
    if (threads > 1) {
        while (void* other = inboxes[self].pop()) give<A>(other);
    }
}

void registerFor(Allocator allocator, int withLarge) {
    benchmark::internal::Benchmark* benchmark = nullptr;
    switch (allocator) {
        case Allocator::cmemDisabled:
            benchmark = benchmark::RegisterBenchmark("CMem_Disabled", allocationMix<Allocator::cmemDisabled>);
            break;
        case Allocator::cmemHigh:
            Kestrova::CMem::setStatsLevel(Kestrova::CMem::MSL_HIGH);
            benchmark = benchmark::RegisterBenchmark("CMem_High", allocationMix<Allocator::cmemHigh>);
            break;
        case Allocator::glibc:
            benchmark = benchmark::RegisterBenchmark("Glibc_Malloc", allocationMix<Allocator::glibc>);
            break;
        case Allocator::mimalloc:
#if KESTROVA_BENCH_MIMALLOC
            benchmark = benchmark::RegisterBenchmark("Mimalloc", allocationMix<Allocator::mimalloc>);
            break;
#else
            return;
#endif
    }
    benchmark->ArgName("large")->Arg(withLarge)->Threads(1)->Threads(kMaxThreads)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int failures = 0;
    // glibc tunes itself to the large blocks it has seen, so each mix gets its own process too.
    for (int withLarge : {1, 0}) {
        for (Allocator allocator :
             {Allocator::cmemDisabled, Allocator::cmemHigh, Allocator::glibc, Allocator::mimalloc}) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child < 0) return 1;
            if (child == 0) {
                registerFor(allocator, withLarge);
                benchmark::RunSpecifiedBenchmarks();
                benchmark::Shutdown();
                std::fflush(stdout);
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
        }
    }
    return failures ? 1 : 0;
}
