#pragma once
// Configuration of the kit and its screens: the windows and renderers it draws into.
#include <Kestrova/Base.h>

#include <cstdint>

struct SDL_Window;

namespace Kestrova {

// Arrives with its subsystem; declared for the manager's lookups.
class Screen : public ObjectBase {
public:
    ~Screen() override;

    class PIMPL;
};

class ConfigMgr : public ManagerBase {
public:
    ConfigMgr();
    ~ConfigMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    Screen* get(int id);
    // The screen that owns the window; null for a window that is no kit screen.
    Screen* get(SDL_Window* window);
    // Milliseconds the update loop sleeps after each cycle, so other programs get the CPU.
    uint8_t getMTFriendly() const;
    void setMTFriendly(uint8_t ms);

    class PIMPL;
};

}  // namespace Kestrova
