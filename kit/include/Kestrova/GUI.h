#pragma once
// The GUI toolkit: panels with their widgets, in-game consoles and debug windows.
#include <Kestrova/Base.h>
#include <Kestrova/Console.h>

union SDL_Event;

namespace Kestrova {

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
    // From the update loop: every event and each logic tick (1 when a text-entry element
    // holds the keyboard focus), and drawing once per drawn frame.
    int update(SDL_Event* event);
    int render();

    class PIMPL;

private:
    int createConsole(int id, const string& name, unsigned version);
};

}  // namespace Kestrova
