#pragma once
// The kit's clock: the logic and render rates the update loop keeps, frame statistics and
// time since the start.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {

class Timer : public Base {
public:
    Timer();
    ~Timer() override;
    bool info(int key) override;

    // The preferred logic rate; -1 while the timer is not initialised.
    int getLFR() const;
    // Milliseconds from the start to now; 0 while the timer is not initialised.
    uint64_t getTicksNow() const;

    class PIMPL;
};

}  // namespace Kestrova
