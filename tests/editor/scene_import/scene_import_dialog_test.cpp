// The import commands and dialog as a user meets them: the Import choice, the dialog's fields,
// its tips buttons and its refusals.
#include <gtest/gtest.h>

#include "scene_import_fixture.h"

namespace {

using namespace SceneImportIds;
using Kestrova::Panel;

TEST_F(SceneImportTest, AnEmptyNewSceneIsStoredUnderItsNameWithTheExtensionAddedAndOpened) {
    openTab();
    std::string info;
    const int answered = withUser(
        [&](ModalScript& user) {
            press(user, 4);  // "Import Scene" in the choice box
            retype(user, LAYER_NAME, "Level");
            press(user, OK);
            readBox(user, info);
        },
        [&] { return tab()->onAction(CtrlScenes::ID_IMPORT, 0); });
    EXPECT_EQ(answered, 0);
    EXPECT_NE(info.find("New Scene"), std::string::npos) << info;
    EXPECT_NE(info.find("Empty Scene was created."), std::string::npos) << info;

    const std::vector<std::string> names = listed();
    EXPECT_NE(std::find(names.begin(), names.end(), "Level.tmx"), names.end());
    const std::string stored = loadBlock("Level.tmx");
    EXPECT_NE(stored.find("<map"), std::string::npos) << stored;
    // The tab shows the stored block: its text, a preview scene and nothing left unsaved.
    EXPECT_EQ(std::string(tab()->getSceneText().c_str()), stored);
    EXPECT_GT(tab()->getSceneId(), 0);
    EXPECT_FALSE(tab()->isModified());
    EXPECT_FALSE(tab()->isSceneChanged());
    EXPECT_TRUE(widget<Kestrova::Widget>(CtrlScenes::ID_ADD_LAYER)->getState() != Kestrova::WS_DEACTIVATED);
    // The status line gives the stored block's size, written by the import.
    Kestrova::string blockSize;
    widget<Kestrova::WidgetLabel>(CtrlScenes::ID_BLOCKSIZE)->getText(blockSize);
    EXPECT_NE(std::string(blockSize.c_str()), "KDC Blocksize: 0 B");
    EXPECT_EQ(std::string(blockSize.c_str()).rfind("KDC Blocksize: ", 0), 0u) << blockSize.c_str();
}

TEST_F(SceneImportTest, ANameEndingInTmxKeepsItsExtensionAndOtherCasesGetOneAdded) {
    openTab();
    for (const auto& [typed, stored] : {std::pair<std::string, std::string>{"Cave.tmx", "Cave.tmx"},
                                        {"Hall.TMX", "Hall.TMX.tmx"}}) {
        std::string info;
        withUser(
            [&](ModalScript& user) {
                retype(user, LAYER_NAME, typed);
                press(user, OK);
                readBox(user, info);
            },
            [&] { return tab()->importNewScene(); });
        EXPECT_NE(loadBlock(stored), "<missing>") << typed;
    }
}

TEST_F(SceneImportTest, AnExistingSceneIsReplacedOnlyWhenTheUserSaysSo) {
    storeBlock("Level.tmx", "ZOV_XML", mapText(2, 2, ""));
    const std::string original = loadBlock("Level.tmx");
    openTab();
    for (const SDL_Keycode answer : {SDLK_N, SDLK_Y}) {
        std::string question, info;
        const int result = withUser(
            [&](ModalScript& user) {
                retype(user, LAYER_NAME, "Level");
                press(user, OK);
                readBox(user, question);  // answered with 'o', which the question ignores
                user.key(answer).wait(4);
                if (answer == SDLK_N) {
                    press(user, CANCEL);  // the dialog came back
                } else {
                    readBox(user, info);
                }
            },
            [&] { return tab()->importNewScene(); });
        EXPECT_NE(question.find("The archive already holds a map named \"Level.tmx\""), std::string::npos) << question;
        EXPECT_NE(question.find("Do you want to replace it?"), std::string::npos) << question;
        if (answer == SDLK_N) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(loadBlock("Level.tmx"), original);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_NE(loadBlock("Level.tmx"), original);
            EXPECT_NE(info.find("Empty Scene was created."), std::string::npos) << info;
        }
    }
}

TEST_F(SceneImportTest, ARefusedRecordIsShownWithItsReasonAndTheDialogComesBackUntilCancelled) {
    openTab();
    std::string refusal;
    const int result = withUser(
        [&](ModalScript& user) {
            press(user, OK);  // no name yet
            readBox(user, refusal);
            press(user, CANCEL);
        },
        [&] { return tab()->importNewScene(); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(refusal.find("Scene name is required."), std::string::npos) << refusal;
    EXPECT_EQ(listed().size(), 1u) << "nothing was stored";
}

TEST_F(SceneImportTest, ClosingTheWindowCancelsTheDialogAndLeavesTheQuitForTheEditor) {
    openTab();
    SceneImportSettings settings(true);
    const bool confirmed =
        withUser([](ModalScript& user) { user.quit(); }, [&] { return tab()->runImportDialog(settings, nullptr, true); });
    EXPECT_FALSE(confirmed);
    SDL_Event event{};
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_EVENT_QUIT, SDL_EVENT_QUIT), 1);
}

TEST_F(SceneImportTest, ReopeningTheDialogAfterTheTipsKeepsEveryValueEntered) {
    openTab();
    const std::string picture = writeFile("Photo.PNG", "not decoded by the dialog");
    SceneImportSettings settings(true);
    settings.sourcePath = picture;
    std::string tips;
    std::string name;
    int tileWidth = 0;
    bool white = false, transparent = true, imageLayer = false, padding = false;
    const bool confirmed = withUser(
        [&](ModalScript& user) {
            retype(user, LAYER_NAME, "Kept.tmx");
            retype(user, TILE_SIZE_X, "32");
            press(user, PAD_TO_TILE);
            press(user, PAD_WHITE);
            press(user, IMAGE_LAYER);
            press(user, IMAGE_HELP);
            readBox(user, tips);
            user.then([&] {
                Panel* dialog = frontPanel();
                name = fieldText(dialog, LAYER_NAME);
                tileWidth = numberValue(dialog, TILE_SIZE_X);
                white = isChecked(dialog, PAD_WHITE);
                transparent = isChecked(dialog, PAD_TRANSPARENT);
                imageLayer = isChecked(dialog, IMAGE_LAYER);
                padding = isChecked(dialog, PAD_TO_TILE);
            });
            press(user, CANCEL);
        },
        [&] { return tab()->runImportDialog(settings, nullptr, true); });
    EXPECT_FALSE(confirmed);
    EXPECT_NE(tips.find("Image Import Tips"), std::string::npos) << tips;
    EXPECT_NE(tips.find("Enable Pad if the image size is not divisible by the tile size."), std::string::npos);
    EXPECT_EQ(name, "Kept.tmx");
    EXPECT_EQ(tileWidth, 32);
    EXPECT_TRUE(padding);
    EXPECT_TRUE(white);
    EXPECT_FALSE(transparent);
    EXPECT_TRUE(imageLayer);
    // The record holds what was read back when the tips were asked for.
    EXPECT_STREQ(settings.name.c_str(), "Kept.tmx");
    EXPECT_EQ(settings.tileWidth, 32);
    EXPECT_FALSE(settings.padTransparent);
    EXPECT_EQ(settings.padColor, 0xFFFFFFu);
}

TEST_F(SceneImportTest, TheVideoTipsButtonAlsoReopensTheDialogWithItsValues) {
    openTab();
    SceneImportSettings settings(true);
    settings.sourcePath = writeFile("clip.mp4", "");
    int frames = 0;
    const bool confirmed = withUser(
        [&](ModalScript& user) {
            retype(user, MAX_FRAMES, "40");
            press(user, VIDEO_HELP);
            user.wait(2).key(SDLK_O);  // closes the tips box
            user.wait(4).then([&] { frames = numberValue(frontPanel(), MAX_FRAMES); });
            press(user, OK);
        },
        [&] { return tab()->runImportDialog(settings, nullptr, true); });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(frames, 40);
    EXPECT_EQ(settings.maxFrames, 40);
    EXPECT_EQ(settings.sourceKind, SceneImportSettings::SOURCE_FRAMES);
}

// A text that is no colour stays as typed and gives no key, so the checks refuse it by name
// instead of the field quietly putting back another colour.
TEST_F(SceneImportTest, AColourKeyIsReadAsSixDigitsAndWrittenBackNormalised) {
    openTab();
    const std::string picture = writeFile("keyed.png", "");
    struct Case {
        const char* typed;
        int32_t key;
        const char* shown;
    };
    for (const Case& c : {Case{"ff00aa", 0xFF00AA, "#FF00AA"}, Case{"#12345", -1, "#12345"}}) {
        SceneImportSettings settings(false);
        settings.sourcePath = picture;
        std::string tips, shown;
        withUser(
            [&](ModalScript& user) {
                press(user, USE_COLOR_KEY);
                retype(user, COLOR_KEY, c.typed);
                press(user, IMAGE_HELP);
                readBox(user, tips);
                user.then([&] { shown = fieldText(frontPanel(), COLOR_KEY); });
                press(user, CANCEL);
            },
            [&] { return tab()->runImportDialog(settings, nullptr, false); });
        EXPECT_TRUE(settings.useColorKey) << c.typed;
        EXPECT_EQ(settings.colorKey, c.key) << c.typed;
        EXPECT_EQ(shown, c.shown) << c.typed;
    }
}

TEST_F(SceneImportTest, TheTargetListOffersANewLayerAndEveryEmptySlot) {
    Kestrova::SceneMgr& scenes = kit().sceneMgr();
    const int id = scenes.create("slots.tmx", 3);
    Kestrova::Scene* scene = scenes.get(id);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->createLayer("Ground", Kestrova::SLT_OBJECT, 1, 64, 0), 1);
    ASSERT_EQ(scene->createLayer("Top", Kestrova::SLT_OBJECT, 3, 64, 0), 3);
    openTab();
    struct Case {
        int entry;
        int target;
    };
    for (const Case& c : {Case{1, 4}, Case{2, 2}}) {
        SceneImportSettings settings(false);
        settings.sourcePath = writeFile("layer.png", "");
        std::vector<std::string> entries;
        withUser(
            [&](ModalScript& user) {
                user.then([&] {
                    auto* combo = frontPanel()->getComboBox(TARGET_LAYER);
                    for (int i = 1; i <= combo->getItemCount(); ++i) {
                        combo->setSelectedIndex(i);
                        Kestrova::string text;
                        combo->getSelectedText(&text);
                        entries.push_back(text.c_str());
                    }
                    combo->setSelectedIndex(c.entry);
                });
                press(user, OK);
            },
            [&] { return tab()->runImportDialog(settings, scene, false); });
        EXPECT_EQ(entries, (std::vector<std::string>{"New layer", "Empty layer 2"}));
        EXPECT_EQ(settings.targetLayer, c.target);
    }
    scenes.close(id);
}

// Without a source, Add layer's OK makes an empty object layer (or says what it lacks), so it
// is open from the start; a recognised source keeps it open.
TEST_F(SceneImportTest, AddLayerOkIsOpenWithoutASourceAndWithARecognisedOne) {
    openTab();
    bool okWithout = false, okWithImage = false;
    std::string type;
    SceneImportSettings settings(false);
    dialogAnswer() = writeFile("tiles.png", "");
    withUser(
        [&](ModalScript& user) {
            user.then([&] { okWithout = isEnabled(frontPanel(), OK); });
            press(user, LOAD_SOURCE);
            user.then([&] {
                okWithImage = isEnabled(frontPanel(), OK);
                type = labelText(frontPanel(), SOURCE_TYPE);
            });
            press(user, CANCEL);
        },
        [&] { return tab()->runImportDialog(settings, nullptr, false); });
    EXPECT_TRUE(okWithout);
    EXPECT_TRUE(okWithImage);
    EXPECT_EQ(type, "image");
}

}  // namespace

namespace {

// The last step of every import, on a scene an importer built.
TEST_F(SceneImportTest, AnImportedSceneIsStoredThenOpenedWithTheGivenLayerChosen) {
    openTab();
    const int id = kit().sceneMgr().create("built.tmx", 0);
    Kestrova::Scene* built = kit().sceneMgr().get(id);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->createLayer("first", Kestrova::SLT_OBJECT, 1, 32, 0), 1);
    ASSERT_EQ(built->createLayer("second", Kestrova::SLT_OBJECT, 2, 32, 0), 2);

    std::string refusal;
    const int unnamed = withUser([&](ModalScript& user) { readBox(user, refusal); },
                                 [&] { return tab()->saveImportedScene(built, "", 2, "Add image layer"); });
    EXPECT_EQ(unnamed, -1);
    EXPECT_NE(refusal.find("Add image layer"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("Scene name is required to save imported resources to the KDC."), std::string::npos);
    EXPECT_FALSE(tab()->isSceneChanged()) << "a store that did not happen leaves nothing marked unsaved";
    EXPECT_FALSE(tab()->isModified());

    ASSERT_EQ(tab()->saveImportedScene(built, "built.tmx", 2, "Add image layer"), 0);
    kit().sceneMgr().close(id);
    const std::string stored = loadBlock("built.tmx");
    EXPECT_NE(stored.find("second"), std::string::npos) << stored;
    EXPECT_EQ(std::string(tab()->getSceneText().c_str()), stored);
    EXPECT_EQ(widget<Kestrova::WidgetList>(CtrlScenes::ID_LAYERS)->getSelectedIndex(), 2);
    Kestrova::string selected;
    widget<Kestrova::WidgetList>(CtrlBase::ID_LIST)->getSelectedText(&selected);
    EXPECT_STREQ(selected.c_str(), "built.tmx");
    EXPECT_FALSE(tab()->isModified());
    EXPECT_FALSE(tab()->isSceneChanged());
}

}  // namespace

