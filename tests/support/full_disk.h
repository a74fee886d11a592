#pragma once
// A disk that takes no more than a given size of any file while it lives, within this process:
// the process's file size limit, whose signal is ignored so that a write past it fails as on a
// full disk. Nothing else of the system is touched, and other processes write as before.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>

class FullDisk {
public:
    explicit FullDisk(uintmax_t largestFile) {
        getrlimit(RLIMIT_FSIZE, &previous);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous;
        limit.rlim_cur = static_cast<rlim_t>(largestFile);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};
