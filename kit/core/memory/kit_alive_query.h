#pragma once
// The accounting must not depend on Main, yet its shutdown has to know whether the kit is
// still initialised; Main installs the question when it starts.

namespace Kestrova::CMem {

void setKitAliveQuery(bool (*isKitInitialised)());

}  // namespace Kestrova::CMem
