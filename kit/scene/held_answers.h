#pragma once
// What an object layer answered each thread, kept from deletion until that thread asks the
// layer again, lets go of it, or ends. The layer and every thread it answered share this
// record, so a thread that ends after the layer was closed still finds it, holding nothing.
#include <Kestrova/Memory.h>

#include <memory>
#include <mutex>
#include <thread>

namespace Kestrova {

class SceneObject;

class HeldAnswers : public std::enable_shared_from_this<HeldAnswers> {
public:
    // A new layer's record.
    static std::shared_ptr<HeldAnswers> create();

    // Replaces the calling thread's answer with `answer` (an empty one holds nothing); the
    // layer holds its lock, so no object of the answer can be swept meanwhile.
    void hold(const vector<SceneObject*>& answer);
    void hold(SceneObject* answer);
    // Lets go of the answer of the calling thread, or of `thread`.
    void release();
    void release(std::thread::id thread);
    // Moves the objects of `removed` that no answer names to `unheld`, keeping the order of
    // both; the layer holds its lock.
    void takeUnheld(vector<SceneObject*>& removed, vector<SceneObject*>& unheld);

private:
    std::mutex lock;
    unordered_map<std::thread::id, vector<SceneObject*>> byThread;
};

}  // namespace Kestrova
