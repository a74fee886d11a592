#pragma once
// The tool box: strings, numbers, paths, files, random generators, hashes and encodings.
#include <Kestrova/Base.h>

namespace Kestrova {

class Tool : public Base {
public:
    Tool();
    ~Tool() override;
    bool info(int key) override;

    class PIMPL;
};

}  // namespace Kestrova
