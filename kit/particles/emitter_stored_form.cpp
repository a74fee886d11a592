// An emitter's stored form, compared before and after an edit.
#include "particles/emitter_stored_form.h"

#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>

#include "particles/particle_record.h"

namespace Kestrova {

string emitterStoredForm(const ParticleEmitter& emitter) {
    eParticleVisual visual = PV_PIXEL;
    int id = 0;
    emitter.getVisual(&visual, &id, nullptr);
    // A picture is told by its name: a share of the same picture has an id of its own.
    string picture;
    if (const Image* image = visual == PV_IMAGE ? Main::instance().imageMgr().get(id) : nullptr) picture = image->getName();
    if (const Sprite* sprite = visual == PV_SPRITE ? Main::instance().spriteMgr().get(id) : nullptr)
        picture = sprite->getName();
    ParticleRecord record;
    if (!buildRecord(emitterPart(emitter), picture, record)) return string();
    return string(reinterpret_cast<const char*>(record.bytes), sizeof record.bytes);
}

}  // namespace Kestrova
