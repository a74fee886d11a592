// A thread-specific key whose destructor runs the handler. The destructor arms the key again,
// so that blocks freed by destructors that the system runs after ours (other keys' values) are
// handed back in the next round; the system stops after a fixed number of rounds.
#include "core/platform/thread_exit.h"

#include <pthread.h>

namespace Kestrova::ThreadExit {
namespace {

using Handler = void (*)();

pthread_key_t exitKey;
bool keyCreated = false;
pthread_once_t keyOnce = PTHREAD_ONCE_INIT;

void onThreadEnd(void* value) {
    Handler handler = reinterpret_cast<Handler>(value);
    handler();
    pthread_setspecific(exitKey, value);
}

void createKey() { keyCreated = pthread_key_create(&exitKey, onThreadEnd) == 0; }

}  // namespace

void watchCurrentThread(void (*onExit)()) {
    pthread_once(&keyOnce, createKey);
    if (keyCreated) pthread_setspecific(exitKey, reinterpret_cast<void*>(onExit));
}

}  // namespace Kestrova::ThreadExit
