#pragma once
// Shell commands a fixture runs to make its files (encoders, converters): each is a process of
// its own that mostly waits on its start-up and its disk, so a few run side by side.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Runs every command through the shell, at most `together` at a time, and gives each one's
// status as std::system returns it (0 for success), in the commands' order.
inline std::vector<int> runShellCommands(const std::vector<std::string>& commands, unsigned together = 4) {
    std::vector<int> statuses(commands.size(), -1);
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i; (i = next++) < commands.size();) statuses[i] = std::system(commands[i].c_str());
    };
    std::vector<std::thread> workers;
    const size_t count = std::min<size_t>(std::max(1u, together), commands.size());
    for (size_t i = 0; i < count; ++i) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
    return statuses;
}
