#pragma once
// Sprites: animated frames of a sheet image.
#include <Kestrova/Base.h>

namespace Kestrova {

class SpriteMgr;

class Sprite : public ObjectBase {
public:
    ~Sprite() override;
    bool info(int key) override;
    const string& getName() const override;
    int getID() const override;

    class PIMPL;

private:
    friend class SpriteMgr;
    Sprite(int id, const string& name);
};

class SpriteMgr : public ManagerBase {
public:
    SpriteMgr();
    ~SpriteMgr() override;
    bool info(int key) override;
    int close(int id) override;
    int getCount() const override;
    int setName(int id, const string& name) override;
    int create(const string& name, unsigned version = 0) override;
    Sprite* get(int id);

    class PIMPL;
};

}  // namespace Kestrova
