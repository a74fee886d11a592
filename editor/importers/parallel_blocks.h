#pragma once
// A fork-join team for the editor's data-parallel loops: the calling thread and up to
// (count - 1) helper threads share one loop at a time, each taking one contiguous block of its
// iterations. The helpers are made once per team and wait between loops, so a team can run
// many small loops cheaply. Everything a loop writes before run() returns is visible to the
// caller afterwards (the hand-over goes through a mutex). One caller thread per team.
#include <SDL3/SDL_mutex.h>
#include <SDL3/SDL_thread.h>

#include <cstdint>
#include <functional>

#include <Kestrova/Memory.h>

namespace EditorZov {

// Threads of the editor's parallel loops: 0 (the default) means one per logical processor.
// Tests and benchmarks set it to compare thread counts; the result of a loop never depends on it.
void setParallelThreadCount(int count);
int parallelThreadCount();

class ParallelBlocks {
public:
    // Block number (0 .. threads() - 1) and its iterations [begin, end).
    using Body = std::function<void(int block, int64_t begin, int64_t end)>;

    // A team of `threads` (below 1: parallelThreadCount()); fewer when threads cannot be made.
    explicit ParallelBlocks(int threads = 0);
    ~ParallelBlocks();
    ParallelBlocks(const ParallelBlocks&) = delete;
    ParallelBlocks& operator=(const ParallelBlocks&) = delete;

    int threads() const { return helperCount + 1; }
    // Runs body on every block of [0, count), block 0 on the calling thread, and returns when
    // all blocks are done. Blocks of an empty range are not run.
    void run(int64_t count, const Body& body);

private:
    static int helperMain(void* data);
    void runBlock(int block);

    struct Helper {
        ParallelBlocks* team = nullptr;
        int block = 0;
    };
    SDL_Mutex* mutex = nullptr;
    SDL_Condition* startCondition = nullptr;
    SDL_Condition* doneCondition = nullptr;
    Kestrova::vector<SDL_Thread*> helperThreads;
    Kestrova::vector<Helper> helpers;
    int helperCount = 0;
    // Guarded by mutex.
    uint64_t generation = 0;
    int pending = 0;
    bool stopping = false;
    const Body* body = nullptr;
    int64_t count = 0;
};

}  // namespace EditorZov
