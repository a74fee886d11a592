#pragma once
// Logs: printf-style messages filtered by level, written to files, standard output (coloured
// by level when it is a terminal) and the in-game console.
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

// One log. The kit writes its own messages to the default log, LogMgr::get(0), which the
// application initialises (Main::instance().logMgr().get(0)->init(...)). Until then the
// default log writes its critical messages, errors and warnings to standard error and drops
// the rest; any other log drops every message written before its init.
class KESTROVA_API Log : public ObjectBase {
public:
    ~Log() override;
    bool info(int key) override;

    // Starts the log once: messages up to `level` go to the outputs of `mode` (eLogMode bits
    // or-ed together; LM_FILE and LM_FILEAPPEND write `fileName`). The other texts head the
    // log. False for an empty appName, a second init, or when no output could be opened.
    bool init(const string& appName, eLogLevel level, eLogMode mode, const string& fileName,
              const string& author, const string& email, const string& webSite);
    // A printf-style message at `level` (LL_CRITICAL to LL_TRACE), written as it is, with no
    // line end added (end it with "\n"). True when written or filtered out by the level; false
    // for a null format or a log that is not running (the default log before its init writes
    // warnings and errors to standard error: true). Safe from any thread.
    bool msg(eLogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // 0; EC_REFUSED before init, EC_BAD_ARGUMENT for a mode with no known bit, EC_FILE_OPEN
    // when no output could be opened (the outputs that could stay in force).
    int setLogMode(eLogMode mode, const string& fileName);
    // 0, or EC_BAD_ARGUMENT for a level outside eLogLevel.
    int setLogLevel(eLogLevel level);
    eLogLevel getLogLevel() const;
    eLogMode getLogMode() const;
    eGeneralStatus status() const;
    bool pause();
    bool resume();
    // Text put in front of every line, and indentation after it; popIndent undoes the last
    // pushIndent (false when none is left).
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
    // The log with that id, 0 for the default log; null for none. Owned by the manager; the
    // default log cannot be closed (EC_REFUSED).
    Log* get(int id);

    class PIMPL;
};

}  // namespace Kestrova
