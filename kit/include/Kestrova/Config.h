#pragma once
// Configuration of the kit and its screens: the windows and renderers it draws into.
#include <Kestrova/Base.h>

struct SDL_Window;

namespace Kestrova {

class ConfigMgr;

class Screen : public ObjectBase {
public:
    ~Screen() override;
    bool info(int key) override;
    const string& getName() const override;
    int getID() const override;

    class PIMPL;

private:
    friend class ConfigMgr;
    Screen(int id, const string& name);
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

    class PIMPL;
};

}  // namespace Kestrova
