#pragma once
// A thread that runs jobs handed to it one at a time while the handing thread waits, so that
// a test can act on two threads in turn without timing; it ends when destroyed.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class LongLivedThread {
public:
    LongLivedThread() : thread([this] { serve(); }) {}
    ~LongLivedThread() {
        run({});
        thread.join();
    }
    LongLivedThread(const LongLivedThread&) = delete;
    LongLivedThread& operator=(const LongLivedThread&) = delete;

    // Runs the job on the thread and waits for it; an empty job ends the thread.
    void run(std::function<void()> job) {
        std::unique_lock<std::mutex> lock(mutex);
        pending = std::move(job);
        hasJob = true;
        changed.notify_all();
        changed.wait(lock, [this] { return !hasJob; });
    }

private:
    void serve() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return hasJob; });
            std::function<void()> job = std::move(pending);
            if (job) job();
            hasJob = false;
            changed.notify_all();
            if (!job) return;
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> pending;
    bool hasJob = false;
    std::thread thread;
};
