#pragma once
// The GUI toolkit: panels with their widgets, in-game consoles and debug windows.
#include <Kestrova/Base.h>

#include <cstdarg>

namespace Kestrova {

// The console's widget and commands arrive with the GUI toolkit; what is here is what the
// log prints through.
class Console : public ObjectBase {
public:
    ~Console() override;

    // Appends formatted text to the console's output. 0; -511 for a null format or a
    // formatting error; -2559 for more than 262144 characters; -1535 without memory.
    int vPrint(const char* format, va_list args);
    int print(const char* format, ...) __attribute__((format(printf, 2, 3)));

    class PIMPL;
};

// Arrives with its subsystem; declared for the manager's lookups.
class Panel : public ObjectBase {
public:
    ~Panel() override;

    class PIMPL;
};

// Arrives with its subsystem; declared for the manager's lookups.
class DebugWindow : public ObjectBase {
public:
    ~DebugWindow() override;

    class PIMPL;
};

class GUIMgr : public ManagerBase {
public:
    // Kinds of GUI object, the top byte of `create`'s kindAndVersion and of their ids.
    static constexpr unsigned KIND_PANEL = 0x42000000;
    static constexpr unsigned KIND_CONSOLE = 0x44000000;
    static constexpr unsigned KIND_DEBUGWINDOW = 0x48000000;

    GUIMgr();
    ~GUIMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned kindAndVersion) override;
    Console* getConsole(int id);
    Panel* getPanel(int id);

    class PIMPL;
};

}  // namespace Kestrova
