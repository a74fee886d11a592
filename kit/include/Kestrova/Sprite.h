#pragma once
// Sprites: animated frames of a sheet image.
#include <Kestrova/Base.h>

namespace Kestrova {

enum eSpriteType : int {
    ST_LOOP = 1,
    ST_PINGPONG = 2,
    ST_ONESHOT = 4,
    ST_ONESHOTREVERSE = 8,
    ST_RANDOM = 16,
};

// Arrives with its subsystem; declared for the manager's lookups.
class Sprite : public ObjectBase {
public:
    ~Sprite() override;

    class PIMPL;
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
    // Advances every sprite's animation; once per logic tick, from the update loop.
    int update();

    class PIMPL;
};

}  // namespace Kestrova
