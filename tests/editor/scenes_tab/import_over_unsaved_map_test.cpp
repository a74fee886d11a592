// An import takes the place of the map the tab shows: with unsaved changes there it asks
// first, No keeps the map and its changes, Yes lets them go, and the imported item, stored by
// the import, counts as unsaved in nothing.
#include <Kestrova/Scene.h>

#include "../scene_import/scene_import_fixture.h"

namespace {

using namespace Kestrova;
using namespace SceneImportIds;
using namespace SceneChoices;

class ImportOverUnsavedMap : public SceneImportTest {
protected:
    // The map open with its preview on and a new ambient intensity typed and left with Return.
    void editMap() {
        openBlock("level.tmx");
        clickWidget(tabPanel(), CtrlScenes::ID_RENDER);
        ASSERT_TRUE(tab()->isRenderEnabled());
        typeInto(tabPanel(), CtrlScenes::ID_LIGHTING_INTENSITY, "0.5");
        ASSERT_TRUE(tab()->isModified());
        ASSERT_FLOAT_EQ(scene()->getLightingAmbientIntensity(), 0.5f);
    }
    // The ambient intensity of the stored map as the kit loads it.
    float storedIntensity() {
        const int id = kit().sceneMgr().load(status->filePath.c_str(), "level.tmx", nullptr);
        Scene* loaded = id > 0 ? kit().sceneMgr().get(id) : nullptr;
        const float intensity = loaded ? loaded->getLightingAmbientIntensity() : -1;
        if (id > 0) kit().sceneMgr().close(id);
        return intensity;
    }
};

TEST_F(ImportOverUnsavedMap, AsksFirstAndNoKeepsTheMapWhileYesLeavesNothingMarked) {
    storeBlock("level.tmx", "ZOV_XML", mapText(32, 20, ""));
    dialogAnswer() = writeTileSet("forest");
    struct Route {
        const char* name;
        const char* imported;
        std::function<void(ModalScript&)> toQuestion;
    };
    const Route routes[] = {
        {"Import Scene", "Cave.tmx",
         [](ModalScript& user) {
             press(user, IMPORT_SCENE);
             retype(user, LAYER_NAME, "Cave");
             press(user, OK);
         }},
        {"Import TSX/TX", "forest.tsx",
         [](ModalScript& user) {
             press(user, IMPORT_TILE_SET);
             press(user, FULL_INTEGRATION);
         }},
    };
    openTab();
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        editMap();
        const std::vector<std::string> before = blockIndex();
        const int shown = tab()->getSceneId();
        std::string question;
        clickWhile(CtrlScenes::ID_IMPORT, [&](ModalScript& user) {
            route.toQuestion(user);
            user.wait(2).then([&] { question = boxText(frontPanel()); }).key(SDLK_N);
        });
        EXPECT_NE(question.find("Unsaved changes in the Scenes tab (\"level.tmx\")"), std::string::npos) << question;
        EXPECT_NE(question.find(route.imported), std::string::npos) << question;
        EXPECT_EQ(blockIndex(), before) << "No stored nothing";
        EXPECT_EQ(tab()->getSceneId(), shown);
        EXPECT_TRUE(tab()->isModified());
        EXPECT_FLOAT_EQ(scene()->getLightingAmbientIntensity(), 0.5f);

        std::string report;
        clickWhile(CtrlScenes::ID_IMPORT, [&](ModalScript& user) {
            route.toQuestion(user);
            user.wait(2).key(SDLK_Y);
            readBox(user, report);
        });
        EXPECT_NE(loadBlock(route.imported), "<missing>");
        EXPECT_EQ(tab()->getSceneText(), loadBlock(route.imported).c_str());
        EXPECT_FALSE(tab()->isModified()) << "the imported item holds nothing unsaved";
        EXPECT_FLOAT_EQ(storedIntensity(), 1.0f) << "the lost change never reached the archive";

        // Going back to the map asks nothing: no change of the imported item is at stake.
        std::string asked;
        withUser([&](ModalScript& user) { user.then([&] { asked = boxText(frontPanel()); }).key(SDLK_N); },
                 [&] {
                     openBlock("level.tmx");
                     return 0;
                 });
        EXPECT_EQ(asked, "");
        EXPECT_EQ(tab()->getSceneText(), loadBlock("level.tmx").c_str());
    }

    // No, then Save, stores the change the question kept.
    editMap();
    clickWhile(CtrlScenes::ID_IMPORT, [&](ModalScript& user) {
        press(user, IMPORT_SCENE);
        retype(user, LAYER_NAME, "Grotto");
        press(user, OK);
        user.wait(2).key(SDLK_N);
    });
    EXPECT_EQ(loadBlock("Grotto.tmx"), "<missing>");
    clickWidget(tabPanel(), CtrlBase::ID_SAVE);
    EXPECT_FLOAT_EQ(storedIntensity(), 0.5f);
}

}  // namespace
