#pragma once
// An X server of the test's own: Xvfb picks a free display itself (-displayfd), so that test
// programs and other servers starting at the same time never meet on one, and the server is
// ready only once a client has connected to it. It never resets between clients, which would
// refuse the next client for a moment.
#include <sys/types.h>

#include <string>

class PrivateXServer {
public:
    // Starts Xvfb with one screen of `width` x `height` at 24 bits and waits, within generous
    // bounds for a busy machine, until it accepts clients. `failure()` says why when it does not.
    PrivateXServer(int width, int height);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool running() const { return pid_ > 0; }
    // ":N", empty when the server is not running.
    const std::string& display() const { return display_; }
    const std::string& failure() const { return failure_; }

private:
    void stop();

    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};
