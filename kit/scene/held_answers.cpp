// Answers held per thread: a thread's own calls end them (asking again, letting go, ending),
// never another thread's pace.
#include "scene/held_answers.h"

#include <algorithm>
#include <vector>

namespace Kestrova {

namespace {

// The records the calling thread was answered on; its end lets go of its answer on each one
// still open. Weak references, so a closed layer's record goes with its layer; they live on
// the system's heap because a thread may end after the kit's memory accounting has.
struct ThreadAnswers {
    ~ThreadAnswers() {
        const std::thread::id self = std::this_thread::get_id();
        for (const std::weak_ptr<HeldAnswers>& record : records)
            if (std::shared_ptr<HeldAnswers> open = record.lock()) open->release(self);
    }

    void note(const std::weak_ptr<HeldAnswers>& record) {
        std::erase_if(records, [](const std::weak_ptr<HeldAnswers>& r) { return r.expired(); });
        for (const std::weak_ptr<HeldAnswers>& known : records)
            if (!known.owner_before(record) && !record.owner_before(known)) return;
        records.push_back(record);
    }

    std::vector<std::weak_ptr<HeldAnswers>> records;
};

thread_local ThreadAnswers answersOfThisThread;

}  // namespace

std::shared_ptr<HeldAnswers> HeldAnswers::create() { return std::make_shared<HeldAnswers>(); }

void HeldAnswers::hold(const vector<SceneObject*>& answer) {
    if (answer.empty()) {
        release();
        return;
    }
    // Noted before anything is held, so that nothing can be held that the thread's end misses.
    answersOfThisThread.note(weak_from_this());
    std::lock_guard<std::mutex> guard(lock);
    byThread[std::this_thread::get_id()].assign(answer.begin(), answer.end());
}

void HeldAnswers::hold(SceneObject* answer) {
    hold(answer ? vector<SceneObject*>(1, answer) : vector<SceneObject*>());
}

void HeldAnswers::release() { release(std::this_thread::get_id()); }

void HeldAnswers::release(std::thread::id thread) {
    std::lock_guard<std::mutex> guard(lock);
    byThread.erase(thread);
}

void HeldAnswers::takeUnheld(vector<SceneObject*>& removed, vector<SceneObject*>& unheld) {
    std::lock_guard<std::mutex> guard(lock);
    if (removed.empty()) return;
    if (byThread.empty()) {
        unheld.insert(unheld.end(), removed.begin(), removed.end());
        removed.clear();
        return;
    }
    // Answers may be long and removals are few: each answered object is looked up among the
    // removed ones, sorted.
    vector<SceneObject*> sorted(removed);
    std::sort(sorted.begin(), sorted.end());
    vector<char> named(sorted.size(), 0);
    const auto slotOf = [&sorted](SceneObject* object) {
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), object);
        return at != sorted.end() && *at == object ? at - sorted.begin() : -1;
    };
    for (const auto& answer : byThread)
        for (SceneObject* object : answer.second)
            if (const auto slot = slotOf(object); slot >= 0) named[size_t(slot)] = 1;
    vector<SceneObject*> kept;
    for (SceneObject* object : removed) (named[size_t(slotOf(object))] ? kept : unheld).push_back(object);
    removed.swap(kept);
}

}  // namespace Kestrova
