#pragma once
#include <Kestrova/Timer.h>

#include "core/framework/pimpl.h"
#include "core/timer/micro_benchmark.h"

namespace Kestrova {

class Timer::PIMPL : public PIMPL_B {
public:
    static constexpr uint16_t maxRenderRate = 500;
    static constexpr uint16_t maxLogicRate = 20000;

    bool init(eTimerState state);
    bool setRate(uint16_t render, uint16_t logic);
    // Statistics at a time the caller has just read with hiResTime(), so that the loop reads
    // the clock once per idle call.
    int update(uint64_t hiResNow);
    uint64_t hiResTime() const;
    uint64_t ticksNow() const;

    // The update loop reports each logic tick and each drawn frame.
    void countLogicFrame();
    void countRenderFrame();

    bool initialised = false;
    bool warnedNotInitialised = false;
    uint64_t startMs = 0;
    uint64_t startNs = 0;
    uint64_t lastUpdateMs = 0;
    uint32_t logicFrames = 0;
    uint32_t renderFrames = 0;
    uint16_t renderRate = 0;
    uint16_t logicRate = 0;
    uint32_t lastSecondRenderFrames = 0;
    uint32_t lastSecondLogicFrames = 0;
    float averageRenderRate = 0.0f;
    float averageLogicRate = 0.0f;
    float executionTime = 0.0f;
    uint32_t thisSecondRenderFrames = 0;
    uint32_t thisSecondLogicFrames = 0;
    uint64_t secondMarkMs = 0;
    uint64_t statisticsMarkMs = 0;

    map<int, MicroBenchmark> benches;
    map<string, int> benchIds;
    int nextBenchId = 1;

    MicroBenchmark* findBench(int id);
};

}  // namespace Kestrova
