// The particle manager: ids, names and their error codes, closing, one-shot clean-up and the
// free emitters' update.
#include "particles/particle_mgr_pimpl.h"

#include <cmath>

#include "particle_fixture.h"

namespace {

using namespace Kestrova;

// Checks the manager's public calls against their exact answers: making, renaming and closing
// emitters, updating them, and looking up presets. Each test starts with a fresh manager, so ids
// begin at 0x16000000 and counts at zero. Some tests reach into the inner part to see the groups,
// where emitters without an owner are kept under the null key, or to set states by hand before a
// public call.
TEST_F(ParticleTest, CreateAndSetNameAnswerTheirCodes) {
    EXPECT_EQ(mgr().create("x", 9), EC_BAD_VERSION);
    EXPECT_EQ(mgr().getCount(), 0);
    EXPECT_EQ(mgr().create(std::string(64, 'n').c_str(), 10), EC_BAD_ARGUMENT);
    EXPECT_EQ(mgr().create("", 10), EC_BAD_ARGUMENT);
    EXPECT_EQ(mgr().create("#x", 10), EC_BAD_ARGUMENT);
    const int first = mgr().create(std::string(63, 'n').c_str(), 10);
    // The four refused calls above used up no id. The longest name allowed has 63 characters.
    EXPECT_EQ(first, 0x16000000);
    EXPECT_EQ(mgr().create(std::string(63, 'n').c_str(), 10), EC_REFUSED);
    const int second = mgr().create("b", 10);
    EXPECT_EQ(second, 0x16000001);
    // An emitter may be given the name it already has; only a name held by another is refused.
    EXPECT_EQ(mgr().setName(second, "b"), 0);
    EXPECT_EQ(mgr().setName(second, "@x"), EC_BAD_ARGUMENT);
    EXPECT_EQ(mgr().setName(second, std::string(63, 'n').c_str()), EC_REFUSED);
    EXPECT_EQ(mgr().setName(0x16000099, "free"), EC_UNKNOWN_ID);
    EXPECT_EQ(mgr().setName(second, "c"), 0);
    EXPECT_EQ(mgr().get(second)->getName(), "c");
    EXPECT_EQ(mgr().get(0), nullptr);
}

TEST_F(ParticleTest, ClosingRemovesEmittersFromTheirGroup) {
    ParticleMgr::PIMPL& p = partOf<ParticleMgr::PIMPL>(mgr());
    EXPECT_EQ(mgr().close(0), 0);
    const int a = emitter().getID();
    const int b = emitter().getID();
    ASSERT_NE(p.findGroup(nullptr), nullptr);
    EXPECT_EQ(*p.findGroup(nullptr), (vector<int>{a, b}));
    EXPECT_EQ(mgr().close(-1), EC_BAD_ARGUMENT);
    EXPECT_EQ(mgr().close(a), 0);
    EXPECT_EQ(mgr().close(a), EC_UNKNOWN_ID);
    EXPECT_EQ(mgr().close(b), 0);
    // The group goes away with its last emitter instead of staying behind empty.
    EXPECT_EQ(p.findGroup(nullptr), nullptr);
    EXPECT_EQ(mgr().closeOneShots(), 0);
    // Ids are never given out again.
    EXPECT_EQ(emitter().getID(), b + 1);
}

TEST_F(ParticleTest, CloseOneShotsTakesOnlyFreeOneShots) {
    ParticleMgr::PIMPL& p = partOf<ParticleMgr::PIMPL>(mgr());
    ParticleEmitter& playing = emitter();
    ParticleEmitter& finished = emitter();
    ParticleEmitter& lasting = emitter();
    ParticleEmitter& bound = emitter();
    for (ParticleEmitter* e : {&playing, &finished, &bound}) inside(*e).oneShot = true;
    ASSERT_TRUE(playing.play());
    inside(finished).status = GS_ONESHOT_END;
    SceneObject* owner = reinterpret_cast<SceneObject*>(&p);  // a key only, never dereferenced
    // Takes the emitter out of the free group, which is what spares it below although it is a
    // one-shot.
    p.bindEmitter(&bound, owner);
    const int lastingId = lasting.getID(), boundId = bound.getID();
    EXPECT_EQ(mgr().closeOneShots(), 0);
    // Of the four, the playing and the finished one-shot are closed, so playing does not protect
    // an emitter. The lasting one stays because it is no one-shot.
    EXPECT_EQ(mgr().getCount(), 2);
    EXPECT_NE(mgr().get(lastingId), nullptr);
    EXPECT_NE(mgr().get(boundId), nullptr);
    p.updating = true;
    EXPECT_EQ(mgr().closeOneShots(), -2048);
    p.updating = false;
}

TEST_F(ParticleTest, UpdateAdvancesTheFreeEmittersOrNothing) {
    ParticleEmitter& e = fixedEmitter(0, 10);
    ASSERT_EQ(e.burst(1), 1);
    ASSERT_TRUE(e.play());
    EXPECT_FALSE(mgr().update(1.5f));
    EXPECT_FALSE(mgr().update(-0.1f));
    EXPECT_FALSE(mgr().update(NAN));
    // A refused time step must not have moved anything. The valid half second below then moves the
    // particle 10 * 0.5 = 5 units.
    EXPECT_EQ(e.getParticles()[0].x, 0.0f);
    EXPECT_TRUE(mgr().update(0));
    EXPECT_TRUE(mgr().update(0.5f));
    EXPECT_FLOAT_EQ(e.getParticles()[0].x, 5.0f);
}

TEST_F(ParticleTest, PresetsAreFoundByExactName) {
    auto byName = [this](const char* name) {
        // The index that matches is also the preset's number, and the comparison is
        // case-sensitive.
        for (int i = 0; i < mgr().getPresetCount(); ++i)
            if (std::string(mgr().getPresetDesc(i)->name) == name) return i;
        return -1;
    };
    EXPECT_EQ(byName("FIRE"), 6);
    EXPECT_EQ(byName("fire"), -1);
    ParticleEmitter& e = emitter();
    ASSERT_TRUE(e.applyPreset(PEP_FIRE));
    ASSERT_TRUE(e.setEmissionRate(3));
    // Changing a setting afterwards does not make the emitter forget which preset it came from.
    EXPECT_EQ(e.getPreset(), PEP_FIRE);
}

}  // namespace
