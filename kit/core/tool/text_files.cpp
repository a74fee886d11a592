// Text files as vectors of lines: "\n" or "\r\n" endings in, "\n" endings out.
#include <Kestrova/Tool.h>

#include <SDL3/SDL_iostream.h>

#include "core/tool/whole_file_write.h"

namespace Kestrova {

namespace {

void appendLine(vector<string>& out, string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    line.clear();
}

}  // namespace

bool Tool::fileTovStr(vector<string>& out, const string& file) {
    SDL_IOStream* stream = SDL_IOFromFile(file.c_str(), "rb");
    if (!stream) return false;
    string line;
    char chunk[4096];
    size_t got;
    while ((got = SDL_ReadIO(stream, chunk, sizeof(chunk))) > 0) {
        for (size_t i = 0; i < got; ++i) {
            if (chunk[i] == '\n') {
                appendLine(out, line);
            } else {
                line += chunk[i];
            }
        }
    }
    // A read that failed half-way must not pass for the end of the file.
    bool readFailed = SDL_GetIOStatus(stream) == SDL_IO_STATUS_ERROR;
    SDL_CloseIO(stream);
    if (readFailed) return false;
    if (!line.empty()) appendLine(out, line);
    return true;
}

bool Tool::vStrToFile(const vector<string>& lines, const string& file) {
    string path = pathNormalize(file);
    if (!dirCreate(path)) return false;
    return writeFileWhole(path, [&lines](SDL_IOStream* stream) {
        for (const string& line : lines)
            if (SDL_WriteIO(stream, line.data(), line.size()) != line.size() || SDL_WriteIO(stream, "\n", 1) != 1)
                return false;
        return true;
    });
}

}  // namespace Kestrova
