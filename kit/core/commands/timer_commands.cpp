// "timer": rates and timing of the update loop.
#include <Kestrova/Main.h>
#include <Kestrova/Timer.h>

#include "core/commands/command_group.h"
#include "core/commands/kit_command_groups.h"
#include "core/framework/names.h"
#include "core/timer/timer_pimpl.h"

namespace Kestrova {

namespace {

void printRates(Console* console, const Timer& timer) {
    console->print(" Configured: render %d, logic %d; current %u / %u; average %.2f / %.2f\n", timer.getRFR(),
                   timer.getLFR(), timer.getCurrentRFR(), timer.getCurrentLFR(),
                   static_cast<double>(timer.getAverageRFR()), static_cast<double>(timer.getAverageLFR()));
}

// Two arguments only print the rates, while four set them and then print. Three are refused
// because both rates must come together: "timer rate 60 100" asks for render 60 and logic 100.
int rateCommand(Timer& timer, const vector<string>& args, Console* console) {
    if (args.size() == 3) return EC_BAD_ARGUMENT;
    if (args.size() == 4) {
        int render = 0;
        int logic = 0;
        // Both words are parsed before the timer is touched, so a bad logic rate leaves the render
        // rate alone too. The limits 500 and 20000 fit into uint16_t (at most 65535), so the casts
        // below lose nothing.
        if (!parseIntInRange(args[2], &render, 0, 500) || !parseIntInRange(args[3], &logic, 0, 20000))
            return EC_BAD_ARGUMENT;
        // The timer can still turn down a pair that is in range; the command then ends without
        // printing.
        if (!timer.setRate(static_cast<uint16_t>(render), static_cast<uint16_t>(logic))) return EC_BAD_ARGUMENT;
    }
    printRates(console, timer);
    return 0;
}

// Text that is no number in range gives EC_BAD_ARGUMENT, while a valid number that benchInfo turns
// down gives EC_REFUSED.
int benchCommand(Timer& timer, const string& idText) {
    int id = 0;
    if (!parseIntInRange(idText, &id, 0, 2147483647)) return EC_BAD_ARGUMENT;
    return timer.benchInfo(id) ? 0 : EC_REFUSED;
}

void listBenches(const Timer& timer, Console* console) {
    for (const auto& [id, bench] : partOf<Timer::PIMPL>(timer).benches) console->print(" %d - %s\n", id, bench.name.c_str());
}

// Offers ids only for the word after "timer bench". It is a plain function with no timer passed
// in, so it reaches the timer through the kit at each call.
void completeBenchIds(const vector<string>& args, int argIndex, vector<Console::Completion>& out) {
    if (argIndex != 2 || args.size() < 2 || args[1] != "bench") return;
    for (const auto& [id, bench] : partOf<Timer::PIMPL>(Main::instance().timer()).benches)
        out.push_back(Console::Completion{string(std::to_string(id).c_str()), bench.name});
}

}  // namespace

int registerTimerCommands(Console* console) {
    return addCommandGroup(
        console, "timer", "Render and logic timing",
        {{"info", "Inspect timing"},
         {"rate [render] [logic]", "Get or set rates: render 0..500, logic 0..20000"},
         {"bench <id>", "Report an existing benchmark"},
         {"benches", "List existing benchmarks"}},
        [](vector<string>* args, Console* target) -> int {
            Timer& timer = Main::instance().timer();
            const string& command = (*args)[1];
            if (command == "info") return timer.info(0) ? 0 : EC_REFUSED;
            if (command == "bench") return benchCommand(timer, (*args)[2]);
            if (command == "benches") {
                listBenches(timer, target);
                return 0;
            }
            // Only "rate" is left here, and its argument count is checked in rateCommand.
            return rateCommand(timer, *args, target);
        },
        completeBenchIds);
}

}  // namespace Kestrova
