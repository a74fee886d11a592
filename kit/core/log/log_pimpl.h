#pragma once
#include <Kestrova/Log.h>

#include "core/framework/pimpl.h"
#include "core/framework/spin_lock.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace Kestrova {

class Console;

class Log::PIMPL : public PIMPL_O {
public:
    using PIMPL_O::PIMPL_O;
    ~PIMPL() override;

    bool write(eLogLevel messageLevel, const char* format, va_list args);
    bool writef(eLogLevel messageLevel, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int setMode(int wanted, const string& requestedFile);
    void writeBanner(Log& self, const string& appName, const string& author, const string& email, const string& webSite);
    // Callers hold `lock`.
    void rebuildLinePrefix();

    int status = GS_NONE;
    std::atomic<int> level{LL_INFO};
    int mode = LM_NULL;
    int timeStamp = 0;
    FILE* file = nullptr;
    SpinLock lock;
    string fileName;
    vector<int> indents;
    int totalIndent = 0;
    string userPrefix;
    string linePrefix;
    // The default log's warnings and errors reach standard error until the application
    // initialises it, so that what the kit says about a failure is not lost.
    bool standardErrorUntilInit = false;

private:
    bool openFile(int wanted, const string& requestedFile);
    void writeStdout(eLogLevel messageLevel, const char* format, va_list args);
    void writeStandardError(const char* format, va_list args);
    void writeFile(eLogLevel messageLevel, const char* format, va_list args);
    bool writeConsole(const char* format, va_list args);
};

}  // namespace Kestrova
