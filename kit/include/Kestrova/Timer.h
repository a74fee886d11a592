#pragma once
// The kit's clock and frame-rate keeper: the render and logic rates the update loop paces
// itself by, frame counts and rates, and time since the start.
#include <Kestrova/Base.h>

#include <cstdint>

namespace Kestrova {

enum eTimerState : int {
    TS_START = 0,    // start afresh, both rates back to unlimited
    TS_RESTART = 1,  // restart the counters, keep the rates; only once started
};

class KESTROVA_API Timer : public Base {
public:
    Timer();
    ~Timer() override;
    bool info(int key) override;

    bool init(eTimerState state);
    // Render rate up to 500, logic rate up to 20000 frames per second; 0 is unlimited.
    bool setRate(uint16_t render, uint16_t logic);
    int getRFR() const;
    int getLFR() const;
    unsigned getCurrentRFR() const;
    unsigned getCurrentLFR() const;
    float getAverageRFR() const;
    float getAverageLFR() const;
    unsigned getRenderFrames() const;
    unsigned getLogicFrames() const;
    uint64_t getTicks() const;
    uint64_t getTicksNow() const;
    float getTime() const;
    uint64_t getHiResTime() const;

    class PIMPL;
};

}  // namespace Kestrova
