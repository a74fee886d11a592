/*
 * Gives the archive tests scratch folders, raw access to file bytes, repeatable data and a second
 * process. The child is this same test program, started with a filter for one test. It sends lines
 * to its parent through a pipe at descriptor 3: tellParent writes them, readLine takes them from
 * the parent's end, and waitChild collects the exit code and closes that end, so lines are read
 * before it is called.
 */
#include "archive_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

extern char** environ;

TempDir::TempDir() {
    // mkdtemp writes the final name over the six X in place, so root is taken from the pattern
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-archive-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code reports a failed removal without throwing, which a
    // destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void patchFile(const std::string& path, uint64_t offset, const void* bytes, size_t count) {
    // Opening for both reading and writing keeps the rest of the file; output alone would empty
    // it.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(std::streamoff(offset));
    file.write(static_cast<const char*>(bytes), std::streamsize(count));
}

std::vector<uint8_t> textBytes(size_t count) {
    static const std::string line = "The quick brown fox jumps over the lazy dog. ";
    std::vector<uint8_t> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = uint8_t(line[i % line.size()]);
    return out;
}

std::vector<uint8_t> noiseBytes(size_t count, uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> out(count);
    for (auto& b : out) b = uint8_t(generator());
    return out;
}

ChildProcess spawnTestChild(const std::string& test, const std::vector<std::pair<std::string, std::string>>& env) {
    int pipeEnds[2];
    // Both ends close on exec; the child keeps only the copy of the write end made at 3.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken once envText is complete, because a growing vector would move its
    // strings.
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};

    ChildProcess child;
    const int spawned = posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent kept this write end, readLine would never meet the end of the pipe.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("posix_spawn failed");
    }
    child.messages = pipeEnds[0];
    return child;
}

bool readLine(int fd, std::string& line) {
    line.clear();
    char c;
    while (true) {
        const ssize_t got = read(fd, &c, 1);
        // A last line without a newline still counts as a line.
        if (got <= 0) return !line.empty();
        if (c == '\n') return true;
        line.push_back(c);
    }
}

int waitChild(const ChildProcess& child) {
    int status = 0;
    waitpid(child.pid, &status, 0);
    if (child.messages >= 0) close(child.messages);
    // A child killed by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

void tellParent(const std::string& line) {
    const std::string text = line + "\n";
    if (write(3, text.data(), text.size()) != ssize_t(text.size())) std::abort();
}
