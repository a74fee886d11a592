/*
 * Keeps the open scenes: makes empty ones, hands them out by id, renames, counts and closes them.
 * The state sits in the manager's PIMPL, whose registry maps ids to objects. Names are unique, so
 * both creating and renaming search the registry before they change anything. Failures come back
 * as negative codes that differ from method to method, while create gives the new id on success.
 * The constructor registers a stored-item reader that the destructor takes out again, so the
 * reader is registered only while the manager lives.
 */
#include <Kestrova/Scene.h>
#include <Kestrova/Routines.h>

#include "core/framework/report.h"
#include "scene/scene_document_users.h"
#include "scene/scene_log.h"
#include "scene/scene_mgr_pimpl.h"
#include "scene/scene_pimpl.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[Scene Manager] Info:\n",
    "Total unique elements opened: %d\n",
    "Maximum unique elements opened : %d\n",
    "Current unique elements opened : %d\n",
    nullptr,
    "\n",
    "- There is not any Scene opened.\n"};

constexpr int kCreatedVersion = 40;

// Whether the object is a scene whose update or render is running; the registry is the
// framework's, so it is not taken on trust to hold scenes only.
bool isBusyScene(ObjectBase* object) {
    // The cast gives null for an object of another class, which then counts as not busy.
    const Scene* scene = dynamic_cast<Scene*>(object);
    return scene && scenePart(*scene).busy > 0;
}

}  // namespace

static SceneMgr::PIMPL& part(const SceneMgr& manager) { return sceneMgrPart(manager); }

SceneMgr::SceneMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for SceneMgr allocation.");
    storedItemReaders().add(readSceneDocumentUsers);
}

SceneMgr::~SceneMgr() {
    storedItemReaders().remove(readSceneDocumentUsers);
    warnLeftOpen(*this, "[SceneMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

int SceneMgr::create(const string& name, unsigned count) {
    PIMPL& p = part(*this);
    if (p.checkName(name, false, kNameLimit) != 0) return -511;
    if (p.findIdByName(name) != 0) {
        sceneLog(LL_WARNING, "[SceneMgr] Warning: couldn't create new Scene '%s' as its name is already in use.\n",
                 name.c_str());
        return -2047;
    }
    const int id = p.nextObjectId();
    if (id < 0) return id;
    Scene* scene = new (std::nothrow) Scene(id, name);
    if (!scene) return -1535;
    Scene::PIMPL& s = scenePart(*scene);
    s.version = kCreatedVersion;
    // The slots start out null: a count of 3 gives a scene with three layer slots and no layers in
    // them.
    s.layers.resize(count, nullptr);
    const int added = p.add(id, scene, -2046);
    return added < 0 ? added : id;
}

Scene* SceneMgr::get(int id) { return part(*this).getAs<Scene>(id); }

int SceneMgr::close(int id) {
    PIMPL& p = part(*this);
    if (id < 0) return -511;
    if (id == 0) {
        // Every scene is checked before any is closed, so one busy scene refuses the whole call
        // and leaves the others open.
        for (const auto& entry : p.registry)
            if (isBusyScene(entry.second)) return -2047;
        return p.close(0);
    }
    auto found = p.registry.find(static_cast<uint32_t>(id));
    if (found == p.registry.end()) return -1791;
    if (isBusyScene(found->second)) return -2047;
    p.erase(found);
    return 0;
}

int SceneMgr::setName(int id, const string& name) {
    PIMPL& p = part(*this);
    if (p.checkName(name, false, kNameLimit) != 0) return -502;
    auto found = p.registry.find(static_cast<uint32_t>(id));
    if (found == p.registry.end()) return -1782;
    // Must come before the search for the name, which would find this very scene and report its
    // own name as taken.
    if (found->second->getName() == name) return 0;
    if (p.findIdByName(name) != 0) {
        sceneLog(LL_WARNING, "[SceneMgr] Warning: couldn't modify the Scene name to '%s' as it is already in use.\n",
                 name.c_str());
        return -2038;
    }
    p.setObjectName(*found->second, name);
    return 0;
}

int SceneMgr::getCount() const { return part(*this).count(); }

bool SceneMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
