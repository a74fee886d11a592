// "net": diagnostics of the networking module.
#include <Kestrova/Main.h>
#include <Kestrova/NetTCP.h>

#include "core/commands/command_group.h"
#include "core/commands/kit_command_groups.h"
#include "core/framework/names.h"
#include "net/address/net_address.h"

namespace Kestrova {

namespace {

// Serves the console's "net" group by asking the NetTCP module and printing its answers.
// registerNetCommands installs one handler, which picks a function by the second argument; that
// function returns 0 or an error code to the console. Only timeout and delay can change anything
// in the module.
constexpr int kUsageError = -511;

int statusCommand(NetTCP& net, Console* console) {
    unsigned pending = 0;
    const int query = net.getPendingWrites(&pending);
    // A failed query does not fail the command: the line then shows 0 bytes with the query's code
    // in brackets.
    console->print(" Server %s; client %s; pending writes %u bytes (query %d)\n", net.isServer() ? "yes" : "no",
                   net.isClient() ? "yes" : "no", query == NR_OK ? pending : 0u, query);
    return 0;
}

int infoCommand(NetTCP& net, Console* console) {
    if (net.info(0)) return 0;
    // The report is refused only before the module is started.
    console->print(" The network module is not started: NetTCP::init starts it\n");
    return -2047;
}

int clientsCommand(NetTCP& net, Console* console) {
    NetTCP::ClientInfo* list = nullptr;
    int count = 0;
    // The module's own code is passed on and nothing is printed.
    if (const int result = net.getClientsInfo(&list, &count); result != NR_OK) return result;
    for (int i = 0; i < count; ++i)
        console->print(" %u - %s (%s), latency %d ms\n", unsigned(list[i].index), list[i].name,
                       netIPToText(list[i].address).c_str(), int(list[i].latencyLast));
    return 0;
}

int millisecondsCommand(NetTCP& net, const vector<string>& args, Console* console) {
    const bool timeout = args[1] == "timeout";
    if (args.size() > 2) {
        int value = 0;
        // The accepted range depends on the setting: 499 is refused as a timeout but is a valid
        // delay. A refused value returns before the module is touched.
        if (!parseIntInRange(args[2], &value, timeout ? 500 : 0, timeout ? 1073741823 : 2500)) return kUsageError;
        const int result = timeout ? net.setTimeout(value) : net.setSimDelay(value);
        if (result != NR_OK) return result;
    }
    // The value is read back from the module, so the same line serves a plain query and confirms a
    // change.
    console->print(" %s: %d ms\n", args[1].c_str(), timeout ? net.getTimeout() : net.getSimDelay());
    return 0;
}

}  // namespace

int registerNetCommands(Console* console) {
    return addCommandGroup(
        console, "net", "Network diagnostics",
        {{"info", "Detailed network snapshot"},
         {"status", "Role and pending writes"},
         {"clients", "Available client snapshot"},
         {"timeout [ms]", "Get or set timeout (minimum 500 ms)"},
         {"delay [ms]", "Get or set simulated delay (0..2500 ms)"}},
        [](vector<string>* args, Console* target) -> int {
            NetTCP& net = Main::instance().netTCP();
            const string& command = (*args)[1];
            if (command == "info") return infoCommand(net, target);
            if (command == "status") return statusCommand(net, target);
            if (command == "clients") return clientsCommand(net, target);
            // Timeout and delay share this last branch. A new command needs its own test above it,
            // or it would be handled as a delay.
            return millisecondsCommand(net, *args, target);
        },
        {});
}

}  // namespace Kestrova
