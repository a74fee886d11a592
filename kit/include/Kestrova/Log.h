#pragma once
// Logs: printf-style messages filtered by level, written to files, coloured standard
// output and the in-game console.
#include <Kestrova/Base.h>

namespace Kestrova {

enum eLogLevel : int {
    LL_OFF = 0,
    LL_CRITICAL = 1,
    LL_ERROR = 2,
    LL_WARNING = 3,
    LL_INFO = 4,
    LL_DEBUG = 5,
    LL_TRACE = 6,
};

enum eLogMode : int {
    LM_NULL = 0,
    LM_FILE = 2,
    LM_FILEAPPEND = 4,
    LM_STDOUT = 8,
    LM_CONSOLE = 16,
};

class LogMgr;

class KESTROVA_API Log : public ObjectBase {
public:
    ~Log() override;
    bool info(int key) override;

    bool init(const string& appName, eLogLevel level, eLogMode mode, const string& fileName,
              const string& author, const string& email, const string& webSite);
    bool msg(eLogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int setLogMode(eLogMode mode, const string& fileName);
    int setLogLevel(eLogLevel level);
    eLogLevel getLogLevel() const;
    eLogMode getLogMode() const;
    eGeneralStatus status() const;
    bool pause();
    bool resume();
    bool setPrefix(const char* prefix);
    bool clearPrefix();
    bool pushIndent(int amount);
    bool popIndent();
    bool resetIndent();
    int getIndent() const;
    bool setTimeStamp(bool on);
    bool getTimeStamp() const;
    const string& getFilename() const;

    class PIMPL;

private:
    friend class LogMgr;
    Log(int id, const string& name);
};

class KESTROVA_API LogMgr : public ManagerBase {
public:
    LogMgr();
    ~LogMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    Log* get(int id);

    class PIMPL;
};

}  // namespace Kestrova
