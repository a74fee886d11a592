// The scene manager: ids, names, closing, and scenes kept alive while they draw.
#include "scene_fixture.h"

using namespace Kestrova;

namespace {

// Checks the scene manager by its return codes, its count and its log warnings. Every test begins
// with the scene "Level" already opened by the fixture, so that scene is included in the counts
// and its name is taken. Refused calls are followed by checks that the set of open scenes did not
// change.
class SceneManager : public SceneKitTest {};

}  // namespace

TEST_F(SceneManager, CreatesScenesWithEmptySlotsAndNeverReusesIds) {
    EXPECT_EQ(sceneId, 0x60000000);
    EXPECT_EQ(scene->getLayerCount(SLT_NONE), 3);
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(scene->getLayerType(id), SLT_NONE);
    EXPECT_EQ(scenes().get(0), scene);
    EXPECT_EQ(scenes().close(sceneId), 0);
    EXPECT_EQ(scenes().get(0), nullptr);
    const int next = scenes().create("Next", 0);
    EXPECT_EQ(next, 0x60000001);
    // One scene is open again, yet id 0 finds nothing: it does not stand for whichever scene
    // happens to be open.
    EXPECT_EQ(scenes().get(0), nullptr);
}

TEST_F(SceneManager, RefusesBadNamesAndNamesInUse) {
    struct Case {
        std::string name;
        int result;
    } cases[] = {
        {"", -511}, {std::string(64, 'n'), -511}, {"#hash", -511}, {"@at", -511}, {"Level", -2047},
    };
    for (const Case& c : cases) EXPECT_EQ(scenes().create(c.name.c_str(), 1), c.result) << c.name;
    EXPECT_GT(scenes().create(std::string(63, 'n').c_str(), 1), 0);
    EXPECT_NE(logText().find("[SceneMgr] Warning: couldn't create new Scene 'Level' as its name is already in use.\n"),
              std::string::npos);
    // "Level" and the 63-character name; the refused names left no scene behind.
    EXPECT_EQ(scenes().getCount(), 2);
}

TEST_F(SceneManager, RenamesWithItsOwnCodes) {
    const int other = scenes().create("Other", 0);
    // A scene may be given the name it already has; only another scene's name counts as in use.
    EXPECT_EQ(scenes().setName(sceneId, "Level"), 0);
    // Each refusal code here is 9 above the one create or close gives for the same cause: -2038
    // for -2047, -502 for -511, -1782 for -1791.
    EXPECT_EQ(scenes().setName(sceneId, "Other"), -2038);
    EXPECT_EQ(scenes().setName(sceneId, ""), -502);
    EXPECT_EQ(scenes().setName(0x60000099, "Free"), -1782);
    EXPECT_EQ(scenes().setName(other, "Renamed"), 0);
    EXPECT_EQ(scenes().get(other)->getName(), "Renamed");
}

TEST_F(SceneManager, RefusesToCloseASceneWhileItDraws) {
    const int layer = scene->createLayer("img", SLT_OBJECT, 1, 0, 0);
    scene->accessLayerObject(layer)->setSize(100, 100);
    ASSERT_TRUE(scene->setLayerFeatures(layer, SLF_RENDER, true));
    // Both start at 1, which matches neither expected code, so the checks fail if the callback
    // never runs.
    int closeOne = 1, closeAll = 1;
    scene->setLayerOnRenderEnd(layer, [&](const SceneLayerContext&) {
        closeOne = scenes().close(sceneId);
        closeAll = scenes().close(0);
    });
    EXPECT_EQ(scene->render(0, 0), 0);
    EXPECT_EQ(closeOne, -2047);
    EXPECT_EQ(closeAll, -2047);
    EXPECT_EQ(scenes().getCount(), 1);
    EXPECT_EQ(scenes().close(-1), -511);
    EXPECT_EQ(scenes().close(0x60000077), -1791);
    EXPECT_EQ(scenes().close(0), 0);
    // Closing everything succeeds even when no scene is left.
    EXPECT_EQ(scenes().close(0), 0);
}

TEST_F(SceneManager, ShutdownWarnsOfScenesLeftOpen) {
    scenes().create("Second", 0);
    // The log is read after this call because the warning is written during shutdown, counting
    // "Level" and "Second".
    Main::terminate();
    EXPECT_NE(logText().find("[SceneMgr] Warning: your application has left 2 elements opened.\n"), std::string::npos);
}
