#include "gui/console/console_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "gui/console/utf8_index.h"

namespace Kestrova {

namespace {

// The text a format prints when it needs no formatter: the format itself when it holds no
// conversion, the argument of a lone "%s" (the usual way to print a text as it is). Null for
// any other format, and for a null argument, which the formatter writes as "(null)".
const char* textAsItIs(const char* format, va_list args) {
    if (!std::strchr(format, '%')) return format;
    if (std::strcmp(format, "%s") != 0) return nullptr;
    va_list copy;
    va_copy(copy, args);
    const char* text = va_arg(copy, const char*);
    va_end(copy);
    return text;
}

}  // namespace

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

void ConsoleOutput::closeOpenLine() {
    flush();
    if (!outputLines.empty() && !outputLines.back().empty()) lastLineComplete = true;
}

int ConsoleOutput::vPrint(const char* format, va_list args) {
    if (!format) return -511;
    if (const char* asItIs = textAsItIs(format, args)) {
        const size_t length = std::strlen(asItIs);
        if (length > maxPendingBytes) return -2559;
        return appendPending(std::string_view(asItIs, length));
    }
    // Most printed texts are short: they are formatted once, on the stack. A longer one is
    // formatted again into memory of its measured size.
    char shortText[512];
    va_list firstArgs;
    va_copy(firstArgs, args);
    const int length = std::vsnprintf(shortText, sizeof shortText, format, firstArgs);
    va_end(firstArgs);
    if (length < 0) return -511;
    if (static_cast<size_t>(length) > maxPendingBytes) return -2559;
    if (static_cast<size_t>(length) < sizeof shortText)
        return appendPending(std::string_view(shortText, static_cast<size_t>(length)));

    char* text = static_cast<char*>(CMem::alloc(static_cast<size_t>(length) + 1, MM_ZOV));
    if (!text) return -1535;
    const int written = std::vsnprintf(text, static_cast<size_t>(length) + 1, format, args);
    const int result = written < 0 ? -511 : appendPending(std::string_view(text, static_cast<size_t>(written)));
    CMem::free(text);
    return result;
}

int ConsoleOutput::appendPending(std::string_view text) {
    try {
        std::lock_guard<SpinLock> guard(pendingLock);
        pendingOutput.append(text);
        if (pendingOutput.size() > maxPendingBytes) {
            // A flood keeps its newest text; the cut never splits a character.
            size_t cut = utf8CharStartAtOrAfter(pendingOutput, pendingOutput.size() - maxPendingBytes);
            pendingOutput.erase(0, cut);
            return -2559;
        }
    } catch (const std::bad_alloc&) {
        return -1535;
    }
    return 0;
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
