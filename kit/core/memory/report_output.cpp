// Where the pieces of the memory report go: the callback the log installs, or else standard
// output and the file that the last mode names.
#include <Kestrova/Memory.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Kestrova::CMem {
namespace {

constexpr int kStandardOutputMode = 8;
constexpr int kFileModes = 2 | 4;
constexpr size_t kPieceCapacity = 512;
constexpr size_t kPathCapacity = 512;

ReportCallback reportCallback = nullptr;
int reportMode = 0;
char reportPath[kPathCapacity] = "";

}  // namespace

void setReportOutput(ReportCallback callback, int mode, const char* filePath) {
    reportCallback = callback;
    if (mode != -1) reportMode = mode;
    if (filePath) {
        std::strncpy(reportPath, filePath, kPathCapacity - 1);
        reportPath[kPathCapacity - 1] = '\0';
    }
}

void reportPrintf(const char* format, ...) {
    char piece[kPieceCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    if (reportCallback) {
        reportCallback(piece);
        return;
    }
    if (reportMode & kStandardOutputMode) std::fputs(piece, stdout);
    if ((reportMode & kFileModes) && reportPath[0]) {
        if (std::FILE* file = std::fopen(reportPath, "a")) {
            std::fputs(piece, file);
            std::fclose(file);
        }
    }
}

}  // namespace Kestrova::CMem
