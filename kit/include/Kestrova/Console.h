#pragma once
// The in-game console's command side: the registry of command groups, execution of typed
// lines, completion candidates and the text printed into it.
#include <Kestrova/Base.h>

#include <cstdarg>
#include <functional>

namespace Kestrova {

class GUIMgr;
class Widget;

class KESTROVA_API Console : public ObjectBase {
public:
    struct Completion {
        string text;
        string description;
    };
    struct CommandEntry;

    // args[0] is the command's name, the rest its arguments; 0 is success, a negative
    // kit error code a failure.
    using Handler = std::function<int(vector<string>* args, Console* console)>;
    using PlainHandler = int (*)(vector<string>* args, Console* console);
    // Appends candidates for the token at argIndex.
    using CompletionFunction =
        std::function<void(const vector<string>& tokens, int argIndex, vector<Completion>& out)>;

    ~Console() override;
    bool info(int key) override;

    int addCmdHandler(const string& name, const string& help, Handler handler, CompletionFunction completion);
    int addCmdHandler(const string& name, const string& help, PlainHandler handler);
    int setCmdCompletion(const string& name, CompletionFunction completion);
    int executeCmd(const string& line);
    int getCmdCompletions(const string& line, int cursor, vector<Completion>& out) const;

    // Safe from any thread: the text waits in a bounded buffer until the application's
    // thread moves it into the output lines.
    int print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int vPrint(const char* format, va_list args);

    int setReadOnly(bool readOnly);
    bool isReadOnly() const;
    Widget& baseWidget();

    class PIMPL;

private:
    friend class GUIMgr;
    Console(int id, const string& name);
};

}  // namespace Kestrova
