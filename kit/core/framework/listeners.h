#pragma once
// The way a lower module tells the modules above it that something happened, without knowing
// them: each upper module adds its listener when it is made and removes it when it goes; the
// lower one notifies whoever is there, in the order they were added.
#include <algorithm>
#include <mutex>
#include <vector>

namespace Kestrova {

template <class... Args>
class Listeners {
public:
    using Listener = void (*)(Args...);

    void add(Listener listener) {
        std::lock_guard guard(lock);
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
    }

    void remove(Listener listener) {
        std::lock_guard guard(lock);
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }

    // A listener may notify again from inside; the list is not copied, as some lists are
    // notified on every frame.
    void notify(Args... args) const {
        std::lock_guard guard(lock);
        for (size_t i = 0; i < listeners.size(); ++i) listeners[i](args...);
    }

private:
    mutable std::recursive_mutex lock;
    // Plain allocations: the lists outlive the kit's memory accounting.
    std::vector<Listener> listeners;
};

}  // namespace Kestrova
