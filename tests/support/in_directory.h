#pragma once
// Runs a stretch of a test from another working directory, for code that reads or writes
// relative paths; the previous working directory comes back when it ends.
#include <filesystem>

class InDirectory {
public:
    explicit InDirectory(const std::filesystem::path& dir) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(previous); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::filesystem::path previous;
};
