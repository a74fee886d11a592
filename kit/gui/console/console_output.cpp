#include "gui/console/console_output.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>

#include "gui/console/utf8_index.h"

namespace Kestrova {

ConsoleOutput::ConsoleOutput(const string& title) {
    outputLines.push_back(title);
    outputLines.emplace_back();
}

void ConsoleOutput::setTitle(const string& title) {
    if (!outputLines.empty()) outputLines.front() = title;
}

void ConsoleOutput::clear() {
    flush();
    outputLines.clear();
    scrollOffset = 0;
    lastLineComplete = false;
}

int ConsoleOutput::vPrint(const char* format, va_list args) {
    if (!format) return -511;
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int length = std::vsnprintf(nullptr, 0, format, measureArgs);
    va_end(measureArgs);
    if (length < 0) return -511;
    if (static_cast<size_t>(length) > maxPendingBytes) return -2559;

    char* text = static_cast<char*>(CMem::alloc(static_cast<size_t>(length) + 1, MM_ZOV));
    if (!text) return -1535;
    const int written = std::vsnprintf(text, static_cast<size_t>(length) + 1, format, args);
    if (written < 0) {
        CMem::free(text);
        return -511;
    }

    int result = 0;
    try {
        std::lock_guard<SpinLock> guard(pendingLock);
        pendingOutput.append(text, static_cast<size_t>(written));
        if (pendingOutput.size() > maxPendingBytes) {
            // A flood keeps its newest text; the cut never splits a character.
            size_t cut = utf8CharStartAtOrAfter(pendingOutput, pendingOutput.size() - maxPendingBytes);
            pendingOutput.erase(0, cut);
            result = -2559;
        }
    } catch (const std::bad_alloc&) {
        result = -1535;
    }
    CMem::free(text);
    return result;
}

void ConsoleOutput::placePiece(std::string_view piece, size_t& linesAdded) {
    if (lastLineComplete || outputLines.empty()) {
        outputLines.emplace_back(piece);
        ++linesAdded;
    } else {
        outputLines.back().append(piece);
    }
}

void ConsoleOutput::flush() {
    string text;
    {
        std::lock_guard<SpinLock> guard(pendingLock);
        text.swap(pendingOutput);
    }
    if (text.empty()) return;

    const size_t firstTouched = outputLines.empty() ? 0 : outputLines.size() - 1;
    size_t linesAdded = 0;
    const std::string_view all(text);
    size_t position = 0;
    while (position < all.size()) {
        const size_t lineFeed = all.find('\n', position);
        if (lineFeed == std::string_view::npos) {
            placePiece(all.substr(position), linesAdded);
            lastLineComplete = false;
            break;
        }
        placePiece(all.substr(position, lineFeed - position), linesAdded);
        lastLineComplete = true;
        position = lineFeed + 1;
    }

    for (size_t i = firstTouched; i < outputLines.size(); ++i) {
        string& line = outputLines[i];
        if (line.size() > maxLineBytes) line.resize(utf8CharStartAtOrBefore(line, maxLineBytes));
    }
    if (scrollOffset > 0) scrollOffset += static_cast<int>(linesAdded);
    if (outputLines.size() > maxLines) {
        outputLines.erase(outputLines.begin(),
                          outputLines.begin() + static_cast<std::ptrdiff_t>(outputLines.size() - maxLines));
    }
    scrollOffset = std::clamp(scrollOffset, 0, std::max(0, static_cast<int>(outputLines.size()) - 1));
}

}  // namespace Kestrova
