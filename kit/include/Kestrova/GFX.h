#pragma once
// Drawing primitives, glow and 2D lighting.
#include <Kestrova/Base.h>

namespace Kestrova {

class GFX : public Base {
public:
    GFX();
    ~GFX() override;
    bool info(int key) override;

    class PIMPL;
};

}  // namespace Kestrova
