#pragma once
// The setup dialog is built from widgets, in a module above this one; the configuration
// manager only keeps it, so that its settings last as long as the manager's part and a
// second run starts from what the first one left.
#include <Kestrova/Config.h>

#include <memory>

namespace Kestrova {

class SetupMgr;

// The dialog carries its own deleter, which the module that makes it gives.
using KeptSetupDialog = std::unique_ptr<SetupMgr, void (*)(SetupMgr*)>;

// The manager's dialog: empty until the first run, and again after a full reset.
KeptSetupDialog& keptSetupDialog(ConfigMgr& config);

}  // namespace Kestrova
