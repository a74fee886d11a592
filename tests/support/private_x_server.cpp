// Xvfb started for one test program or one test, on a display it chose itself.
#include "private_x_server.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "test_process.h"

namespace {

using Clock = std::chrono::steady_clock;
// A loaded machine can take many seconds to start a server; waiting longer costs nothing when
// it comes up at once.
constexpr auto kStartLimit = std::chrono::seconds(60);

// The display number Xvfb writes once it listens; -1 when nothing came in time.
int readDisplayNumber(int descriptor, Clock::time_point end) {
    std::string text;
    while (Clock::now() < end) {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        pollfd ready{descriptor, POLLIN, 0};
        if (poll(&ready, 1, left > 0 ? left : 0) != 1) break;
        char piece[16];
        const ssize_t got = read(descriptor, piece, sizeof piece);
        if (got <= 0) break;  // the server ended without naming a display
        text.append(piece, size_t(got));
        if (text.find('\n') != std::string::npos) return std::atoi(text.c_str());
    }
    return -1;
}

// True once a client connects to `display` (through libX11 loaded at run time: the test
// programs do not link X).
bool acceptsClients(const std::string& display, Clock::time_point end) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11) return false;
    auto openDisplay = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
    bool connected = false;
    while (openDisplay && closeDisplay && !connected && Clock::now() < end) {
        if (void* connection = openDisplay(display.c_str())) {
            closeDisplay(connection);
            connected = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    dlclose(x11);
    return connected;
}

}  // namespace

PrivateXServer::PrivateXServer(int width, int height) {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        failure_ = "no pipe for the display number";
        return;
    }
    const std::vector<std::string> arguments{"Xvfb",      "-displayfd", std::to_string(channel[1]), "-screen",
                                             "0",         std::to_string(width) + "x" + std::to_string(height) + "x24",
                                             "-nolisten", "tcp",        "-noreset"};
    pid_ = startTestProcess(arguments, environmentWith({}, ""), channel[1]);
    close(channel[1]);
    const Clock::time_point end = Clock::now() + kStartLimit;
    const int number = pid_ > 0 ? readDisplayNumber(channel[0], end) : -1;
    close(channel[0]);
    if (pid_ <= 0) {
        failure_ = "Xvfb could not be started";
        return;
    }
    if (number < 0) {
        failure_ = "Xvfb named no display within 60 s";
        stop();
        return;
    }
    display_ = std::string(":").append(std::to_string(number));
    if (!acceptsClients(display_, end)) {
        failure_ = "Xvfb on " + display_ + " accepted no client within 60 s";
        stop();
    }
}

PrivateXServer::~PrivateXServer() { stop(); }

void PrivateXServer::stop() {
    stopTestProcess(pid_, SIGTERM, 10000);
    pid_ = -1;
    display_.clear();
}
