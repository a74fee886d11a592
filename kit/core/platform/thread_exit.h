#pragma once
// Notification that a thread is ending, for caches kept per thread.

namespace Kestrova::ThreadExit {

// Arranges for `onExit` to run on the calling thread when that thread ends. It does not run
// when the whole process exits. Callers watch a thread once; watching again is harmless.
void watchCurrentThread(void (*onExit)());

}  // namespace Kestrova::ThreadExit
