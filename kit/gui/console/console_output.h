#pragma once
// What a console shows: text printed from any thread waits in a bounded buffer until the
// application's thread splits it into the scroll-back lines.
#include <Kestrova/Memory.h>

#include <cstdarg>

#include "core/framework/spin_lock.h"

namespace Kestrova {

class ConsoleOutput {
public:
    static constexpr size_t maxPendingBytes = 262144;
    static constexpr size_t maxLineBytes = 8192;
    static constexpr size_t maxLines = 4096;

    explicit ConsoleOutput(const string& title);

    int vPrint(const char* format, va_list args);
    // Application's thread only.
    void flush();
    void setTitle(const string& title);
    // Flushes, then forgets every line and the scroll position: the next text starts the
    // first line. Application's thread only.
    void clear();
    // Flushes; when the last line holds text that ended without a line break, the next text
    // starts a line of its own. Application's thread only.
    void closeOpenLine();

    const vector<string>& lines() const { return outputLines; }
    // Whether the next text starts a new line.
    bool endsWithLineBreak() const { return lastLineComplete; }
    // How many of the newest lines are scrolled out below the view.
    int scrollOffset = 0;

private:
    // Adds formatted text to the pending buffer: 0, or -2559 when a flood cut its oldest bytes,
    // or -1535 without memory.
    int appendPending(std::string_view text);
    void placePiece(std::string_view piece, size_t& linesAdded);

    string pendingOutput;
    SpinLock pendingLock;
    bool lastLineComplete = false;
    vector<string> outputLines;
};

}  // namespace Kestrova
