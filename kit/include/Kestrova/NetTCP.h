#pragma once
// TCP client and server: message framing, login, sequencing and payload encryption.
#include <Kestrova/Base.h>

namespace Kestrova {

class NetTCP : public Base {
public:
    NetTCP();
    ~NetTCP() override;
    // False, writing nothing, while the module is not initialised.
    bool info(int key) override;

    class PIMPL;
};

}  // namespace Kestrova
