#pragma once
// Splitting of a console command line into words, with the quoting rules that let a
// completed word be typed back exactly.
#include <Kestrova/Memory.h>

#include <cstdint>

namespace Kestrova {

struct CommandLineToken {
    string text;
    // Byte offsets in the line: where the word starts and where scanning of it stopped.
    uint64_t start = 0;
    uint64_t end = 0;
};

// False when a quote is still open at the end of the line and allowOpenQuote is false;
// the unfinished word is still appended to out.
bool tokenizeCommandLine(const string& line, vector<CommandLineToken>& out, bool allowOpenQuote);

}  // namespace Kestrova
