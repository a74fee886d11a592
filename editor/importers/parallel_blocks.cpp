/*
 * Splits a loop into one contiguous block of iterations per thread, runs block 0 on the caller and
 * the rest on helper threads that sleep between loops. run() publishes the loop under the mutex,
 * raises generation and wakes the helpers; each helper runs its block through runBlock and lowers
 * pending, and run() returns once pending is zero. Without helpers the caller runs the whole loop
 * itself.
 */
#include "importers/parallel_blocks.h"

#include <SDL3/SDL_cpuinfo.h>

#include <algorithm>
#include <atomic>

namespace EditorZov {

namespace {
std::atomic<int> requestedThreads{0};
}

// Negative counts are stored as 0, which parallelThreadCount() reads as automatic.
void setParallelThreadCount(int count) { requestedThreads.store(std::max(count, 0), std::memory_order_relaxed); }

int parallelThreadCount() {
    const int requested = requestedThreads.load(std::memory_order_relaxed);
    return requested > 0 ? requested : std::max(SDL_GetNumLogicalCPUCores(), 1);
}

ParallelBlocks::ParallelBlocks(int threads) {
    const int wanted = threads > 0 ? threads : parallelThreadCount();
    // A team of one creates no mutex or thread: helperCount stays 0 and run() takes its serial
    // path.
    if (wanted < 2) return;
    mutex = SDL_CreateMutex();
    startCondition = SDL_CreateCondition();
    doneCondition = SDL_CreateCondition();
    if (!mutex || !startCondition || !doneCondition) return;
    // The helpers' records must not move once a thread holds one.
    helpers.resize(size_t(wanted - 1));
    for (int i = 0; i < wanted - 1; ++i) {
        helpers[size_t(i)] = {this, i + 1};
        SDL_Thread* thread = SDL_CreateThread(helperMain, "EditorParallel", &helpers[size_t(i)]);
        // Stopping at the first failure keeps the block numbers gapless, from 1 to helperCount.
        if (!thread) break;
        helperThreads.push_back(thread);
    }
    // Helpers read this through threads() only after run() has passed the mutex, so it may be set
    // after they start.
    helperCount = int(helperThreads.size());
}

ParallelBlocks::~ParallelBlocks() {
    if (mutex) {
        SDL_LockMutex(mutex);
        // Set under the mutex, so a helper between testing stopping and starting to wait cannot
        // miss the broadcast.
        stopping = true;
        SDL_BroadcastCondition(startCondition);
        SDL_UnlockMutex(mutex);
    }
    for (SDL_Thread* thread : helperThreads) SDL_WaitThread(thread, nullptr);
    if (doneCondition) SDL_DestroyCondition(doneCondition);
    if (startCondition) SDL_DestroyCondition(startCondition);
    if (mutex) SDL_DestroyMutex(mutex);
}

void ParallelBlocks::runBlock(int block) {
    // Static schedule: block b takes [b * count / T, (b + 1) * count / T).
    const int64_t teams = threads();
    // With count 10 and four threads the blocks are 0-2, 2-5, 5-7 and 7-10, ends excluded. The
    // products must fit in 64 bits.
    const int64_t begin = count * block / teams;
    const int64_t end = count * (block + 1) / teams;
    if (begin < end) (*body)(block, begin, end);
}

void ParallelBlocks::run(int64_t iterations, const Body& loopBody) {
    if (iterations <= 0) return;
    if (helperCount == 0) {
        loopBody(0, 0, iterations);
        return;
    }
    SDL_LockMutex(mutex);
    body = &loopBody;
    count = iterations;
    // Helpers whose block turns out empty still report back, so the full number is expected.
    pending = helperCount;
    ++generation;
    SDL_BroadcastCondition(startCondition);
    SDL_UnlockMutex(mutex);
    runBlock(0);
    SDL_LockMutex(mutex);
    while (pending > 0) SDL_WaitCondition(doneCondition, mutex);
    body = nullptr;
    SDL_UnlockMutex(mutex);
}

int ParallelBlocks::helperMain(void* data) {
    Helper& helper = *static_cast<Helper*>(data);
    ParallelBlocks& team = *helper.team;
    // Equal to the initial generation, so a helper that first gets the mutex after run() has
    // raised it still takes that loop.
    uint64_t seen = 0;
    SDL_LockMutex(team.mutex);
    for (;;) {
        while (!team.stopping && team.generation == seen) SDL_WaitCondition(team.startCondition, team.mutex);
        if (team.stopping) break;
        seen = team.generation;
        SDL_UnlockMutex(team.mutex);
        team.runBlock(helper.block);
        SDL_LockMutex(team.mutex);
        if (--team.pending == 0) SDL_SignalCondition(team.doneCondition);
    }
    SDL_UnlockMutex(team.mutex);
    return 0;
}

}  // namespace EditorZov
