#pragma once
// Helpers shared by the archive tests: scratch folders, raw file bytes and child processes.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path(const std::string& name) const { return (root / name).string(); }
    const std::filesystem::path& dir() const { return root; }

private:
    std::filesystem::path root;
};

std::vector<uint8_t> fileBytes(const std::string& path);
void patchFile(const std::string& path, uint64_t offset, const void* bytes, size_t count);
// Bytes that compress well (repeated text) or not at all (a generator's output).
std::vector<uint8_t> textBytes(size_t count);
std::vector<uint8_t> noiseBytes(size_t count, uint32_t seed);

// This test program run again with only the given test, which may be a disabled one, and the
// given environment. The child's file descriptor 3 is the write end of a pipe whose read end
// the parent keeps; its standard output is discarded.
struct ChildProcess {
    pid_t pid = -1;
    int messages = -1;
};
ChildProcess spawnTestChild(const std::string& test, const std::vector<std::pair<std::string, std::string>>& env);
// Reads one line from a child's messages; false at the end.
bool readLine(int fd, std::string& line);
// Waits for the child; its exit code, or 128 + the signal that ended it.
int waitChild(const ChildProcess& child);
// For the child side: writes one line to descriptor 3.
void tellParent(const std::string& line);
