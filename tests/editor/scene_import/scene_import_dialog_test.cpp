// The import commands and dialog as a user meets them: the Import choice, the dialog's fields,
// its tips buttons and its refusals, and a replace of a stored map that says what it drops and
// can be undone from the Undelete tab.
#include <gtest/gtest.h>

#include <Kestrova/Particle.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/WidgetList.h>

#include <algorithm>

#include "scene_import_fixture.h"
#include "tabs/ctrl_undelete.h"

namespace {

using namespace SceneImportIds;
using Kestrova::Panel;

TEST_F(SceneImportTest, AnEmptyNewSceneIsStoredUnderItsNameWithTheExtensionAddedAndOpened) {
    openTab();
    std::string info;
    // withUser takes the user's steps first and the call that opens the boxes second, and gives
    // back what that call returned. Each box the call opens needs a step that closes it, or the
    // call does not come back.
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
    // The user typed "Level"; the import added ".tmx" before storing.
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
    // rfind with position 0 can match only at the start, so this tests for the prefix and leaves
    // the size itself open.
    EXPECT_EQ(std::string(blockSize.c_str()).rfind("KDC Blocksize: ", 0), 0u) << blockSize.c_str();
}

TEST_F(SceneImportTest, ANameEndingInTmxKeepsItsExtensionAndOtherCasesGetOneAdded) {
    openTab();
    // The extension is compared with its letter case: "Cave.tmx" is stored as typed, while
    // "Hall.TMX" does not count as having one and becomes "Hall.TMX.tmx".
    for (const auto& [typed, stored] : {std::pair<std::string, std::string>{"Cave.tmx", "Cave.tmx"},
                                        {"Hall.TMX", "Hall.TMX.tmx"}}) {
        std::string info;
        // Calling importNewScene directly skips the choice box, so the script starts in the
        // dialog.
        withUser(
            [&](ModalScript& user) {
                retype(user, LAYER_NAME, typed);
                press(user, OK);
                readBox(user, info);
            },
            [&] { return tab()->importNewScene(); });
        // loadBlock answers "<missing>" for a block the archive does not hold.
        EXPECT_NE(loadBlock(stored), "<missing>") << typed;
    }
}

TEST_F(SceneImportTest, AnExistingSceneIsReplacedOnlyWhenTheUserSaysSo) {
    // The stored map has to differ from the empty scene that replaces it, or the comparison after
    // Yes could not tell the two apart.
    storeBlock("Level.tmx", "ZOV_XML", mapText(2, 2, ""));
    const std::string original = loadBlock("Level.tmx");
    openTab();
    // No comes first because it must leave the map in place for the Yes pass, which then asks the
    // same question again.
    for (const SDL_Keycode answer : {SDLK_N, SDLK_Y}) {
        std::string question, info;
        const int result = withUser(
            [&](ModalScript& user) {
                retype(user, LAYER_NAME, "Level");
                press(user, OK);
                readBox(user, question);  // answered with 'o', which the question ignores
                user.key(answer).wait(4);
                if (answer == SDLK_N) {
                    // After No the import is still running with its dialog open. Cancel ends it,
                    // and that is where the -1 checked below comes from.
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

// A stored map with a Tiled object and a light and an effect placed on it in the editor, replaced
// by New Scene: the question names what the stored map has and the new one has not; No keeps it,
// Yes stores the new one and the old map comes back whole from the Undelete tab, under a name
// of its own beside the new one, loading and drawing as it did. Of a stored map that does not load
// (its effect is not in the archive) what Yes drops cannot be told: the question says so, and why.
TEST_F(SceneImportTest, AReplacedMapIsNamedWithWhatItDropsAndCanBeUndeleted) {
    // The effect is saved to the archive and its emitter closed before any map is loaded, so the
    // maps find "ember" in the archive and not in an emitter left open here.
    const int emitter = kit().particleMgr().create("ember", 10);
    ASSERT_GT(emitter, 0);
    ASSERT_TRUE(kit().particleMgr().get(emitter)->applyPreset(Kestrova::PEP_FIRE));
    ASSERT_EQ(kit().particleMgr().get(emitter)->save(status->archiveId, "ember"), 0);
    kit().particleMgr().close(emitter);
    // One object of each sort the question counts: the type makes "Torch" a light and "Smoke" a
    // particle effect, and "Chest", without a type, stays a plain object. The effect is found
    // through its property, not through the object's name.
    const std::string placed =
        "  <object id=\"1\" name=\"Chest\" x=\"8\" y=\"8\" width=\"8\" height=\"8\"/>\n"
        "  <object id=\"2\" name=\"Torch\" type=\"ZovLight\" x=\"16\" y=\"8\" width=\"24\" height=\"24\"/>\n"
        "  <object id=\"3\" name=\"Smoke\" type=\"ZovParticle\" x=\"8\" y=\"16\"><properties><property "
        "name=\"zovscn_particle\" value=\"ember\"/></properties><point/></object>\n";
    // The level as Tiled saves it after an edit: its chest moved, no light or effect.
    const std::string edited = writeFile(
        "level1.tmx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
                      "width=\"4\" height=\"4\" tilewidth=\"8\" tileheight=\"8\" nextobjectid=\"2\">\n"
                      " <objectgroup id=\"2\" name=\"things\">\n  <object id=\"1\" name=\"Chest\" x=\"24\" "
                      "y=\"8\" width=\"8\" height=\"8\"/>\n </objectgroup>\n</map>\n");
    // Exactly one of drops and unloadable is set. It chooses which of the two wordings the
    // question must have, and whether the map is brought back afterwards.
    struct Row {
        const char* what;
        const char* map;
        bool tiled;  // re-imports the edited level; else an empty scene
        const char* drops;
        const char* unloadable;  // the stored map names this effect, which the archive lacks; or null
    };
    // "Chest" is missing from the first row's list because the edited level still has one: moved
    // from x 8 to x 24 it is not counted as dropped. An empty scene has none of the three, so the
    // second row names them all.
    const Row rows[] = {
        {"the edited Tiled level", "level1.tmx", true, "1 light (\"Torch\") and 1 particle effect (\"Smoke\")",
         nullptr},
        {"an empty scene", "level2.tmx", false,
         "1 object (\"Chest\"), 1 light (\"Torch\") and 1 particle effect (\"Smoke\")", nullptr},
        {"an empty scene over a map that does not load", "level3.tmx", false, nullptr, "soot"},
    };
    for (const Row& row : rows) {
        std::string objects = placed;
        // "soot" is never saved to the archive, so the map that names it cannot be loaded. The
        // change is made in a copy, and the other maps keep "ember".
        if (row.unloadable) objects.replace(objects.find("ember"), 5, row.unloadable);
        storeBlock(row.map, "ZOV_XML", mapText(4, 4, objects));
    }
    // This copy is never replaced. It is the picture the undeleted map is compared with at the
    // end.
    storeBlock("original.tmx", "ZOV_XML", mapText(4, 4, placed));
    openTab();
    // Loads a stored map, draws one frame and closes the map again. The frame is used after the
    // map is closed and belongs to the caller, who destroys it; null means the map did not load.
    // The checks inside are EXPECT because ASSERT cannot be used in a lambda that returns a value.
    const auto drawStored = [this](const std::string& name) -> SDL_Surface* {
        const int id = kit().sceneMgr().load(status->archiveId, name.c_str(), nullptr);
        EXPECT_GT(id, 0) << name << ": " << kit().sceneMgr().getLoadError().c_str();
        Kestrova::Scene* map = id > 0 ? kit().sceneMgr().get(id) : nullptr;
        if (!map) return nullptr;
        SDL_Rect view{0, 0, 64, 64};
        EXPECT_TRUE(map->setViewport(&view));
        // Both maps get this same single update before drawing, so the effect is compared in the
        // same state.
        EXPECT_EQ(map->update(0), 0);
        SDL_Surface* frame = drawScene(*map);
        kit().sceneMgr().close(id);
        return frame;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string original = loadBlock(row.map);
        // The part before the dot, "level2" of "level2.tmx". It is typed as the name, and the
        // undeleted map's name is later looked for by it.
        const std::string stem = std::string(row.map).substr(0, std::string(row.map).find('.'));
        for (const SDL_Keycode answer : {SDLK_N, SDLK_Y}) {
            std::string question, info;
            // This is the file the Load button gets. No name is typed in this case: the map takes
            // "level1.tmx" from the file, which is how it meets the stored one.
            if (row.tiled) dialogAnswer() = edited;
            const int result = withUser(
                [&](ModalScript& user) {
                    if (row.tiled)
                        press(user, LOAD_SOURCE);
                    else
                        retype(user, LAYER_NAME, stem);
                    press(user, OK);
                    readBox(user, question);  // answered with 'o', which the question ignores
                    user.key(answer).wait(4);
                    if (answer == SDLK_N)
                        press(user, CANCEL);  // the dialog came back
                    else
                        readBox(user, info);
                },
                [&] { return tab()->importNewScene(); });
            EXPECT_NE(question.find(std::string("The archive already holds a map named \"") + row.map + "\""),
                      std::string::npos)
                << question;
            if (row.drops) {
                EXPECT_NE(question.find(std::string("Yes drops what the stored map has and the new one has not: ") +
                                        row.drops + ". The replaced map can be brought back from the Undelete tab."),
                          std::string::npos)
                    << question;
            } else {
                // The box wraps long lines.
                std::string said = question;
                std::replace(said.begin(), said.end(), '\n', ' ');
                const size_t untold =
                    said.find("What Yes drops of the stored map could not be told, as it does not load: ");
                // This must stop the test, as the search below starts at this position.
                ASSERT_NE(untold, std::string::npos) << question;
                // Searching from the phrase onwards makes sure the effect is named in the reason
                // and not somewhere earlier in the box.
                EXPECT_NE(said.find(row.unloadable, untold), std::string::npos) << "the load's reason: " << question;
            }
            if (answer == SDLK_N) {
                EXPECT_EQ(result, -1);
                EXPECT_EQ(loadBlock(row.map), original) << "No replaced the map";
            } else {
                EXPECT_EQ(result, 0) << info;
                EXPECT_NE(loadBlock(row.map), original) << "Yes stored nothing";
            }
        }

        // The undeleted map would have to be loaded and drawn below, which cannot work for a map
        // that does not load, so this row ends here.
        if (row.unloadable) {
            openTab();
            continue;
        }
        // The Undelete tab offers the replaced map and brings it back beside the new one.
        status->listsChanged = true;
        // The frame lets the application take in the changed lists before the tab is opened.
        app->updateFrame();
        clickTab(CtrlUndelete::TAB_ID);
        ASSERT_EQ(app->getCurrentTab(), CtrlUndelete::TAB_ID);
        Kestrova::Panel* undelete = nullptr;
        // The panel is looked up by its controller's name, so the controller is found by its tab
        // first.
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == CtrlUndelete::TAB_ID) undelete = panelNamed(controller->getName().c_str());
        Kestrova::WidgetList* list = undelete ? undelete->getList(CtrlBase::ID_LIST) : nullptr;
        ASSERT_NE(list, nullptr);
        // List entries count from 1, which leaves 0 free to mean that nothing was found.
        int entry = 0;
        // Hides the table of the same name inside this block. It gathers the entries seen, so that
        // a failure can show what the tab did list.
        std::string rows;
        for (int i = 1; i <= list->getItemCount() && entry == 0; ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            rows += std::string(text.c_str()) + "|";
            // Only the start is compared, so an entry may carry more text after the map's name.
            if (std::string(text.c_str()).rfind(row.map, 0) == 0) entry = i;
        }
        ASSERT_GT(entry, 0) << "the replaced map is not in the Undelete tab: " << rows;
        list->setSelectedIndex(entry);
        // Selecting by code is followed by the list's action, so that the controller hears of the
        // choice as it would after a click.
        app->onAction(CtrlBase::ID_LIST, entry);
        std::string recovered;
        withUser([&](ModalScript& user) { readBox(user, recovered); },
                 [&] { return app->onAction(CtrlUndelete::ID_UNDELETE, 0); });
        const size_t named = recovered.find("Name: " + stem);
        ASSERT_NE(named, std::string::npos) << recovered;
        // Cuts out the name with its extension; 6 is the length of "Name: " and 4 that of ".tmx".
        // For "Name: level1_b.tmx" with named at 0, ".tmx" is found at 14 and the length is 14 + 4
        // - 0 - 6 = 12, the whole of "level1_b.tmx".
        const std::string back = recovered.substr(named + 6, recovered.find(".tmx", named) + 4 - named - 6);
        ASSERT_NE(back, row.map) << recovered;
        // The new map holds the old name, so the old one returns under another name but with its
        // text unchanged.
        EXPECT_EQ(loadBlock(back), original) << back;
        EXPECT_NE(loadBlock(row.map), original) << "the new map stays";

        const int id = kit().sceneMgr().load(status->archiveId, back.c_str(), nullptr);
        ASSERT_GT(id, 0) << kit().sceneMgr().getLoadError().c_str();
        Kestrova::SceneLayerObject* things = kit().sceneMgr().get(id)->accessLayerObject(2);
        ASSERT_NE(things, nullptr);
        for (const char* name : {"Chest", "Torch", "Smoke"}) EXPECT_NE(things->findFirstByName(name), nullptr) << name;
        // Finding the object by name shows only that its entry came back; the emitter shows that
        // the effect was loaded and attached to it.
        EXPECT_NE(things->findFirstByName("Smoke")->getParticleEmitter(), nullptr) << "the effect is not placed";
        // things belongs to this scene and must not be used after the close.
        kit().sceneMgr().close(id);
        SDL_Surface* first = drawStored(back);
        SDL_Surface* second = drawStored("original.tmx");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        const auto [differing, drawn] = compareFrames(first, second);
        EXPECT_EQ(differing, 0);
        // Two blank frames would also be equal, so something must have been drawn for the
        // comparison to count.
        EXPECT_GT(drawn, 0);
        SDL_DestroySurface(first);
        SDL_DestroySurface(second);
        // The Undelete tab is in front now, and the next row's import starts from the Scenes tab.
        openTab();
    }
}

TEST_F(SceneImportTest, ARefusedRecordIsShownWithItsReasonAndTheDialogComesBackUntilCancelled) {
    openTab();
    std::string refusal;
    const int result = withUser(
        [&](ModalScript& user) {
            press(user, OK);  // no name yet
            readBox(user, refusal);
            // The refusal does not end the import: the dialog is back and has to be cancelled
            // before importNewScene returns.
            press(user, CANCEL);
        },
        [&] { return tab()->importNewScene(); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(refusal.find("Scene name is required."), std::string::npos) << refusal;
    // The one entry was there before the import.
    EXPECT_EQ(listed().size(), 1u) << "nothing was stored";
}

TEST_F(SceneImportTest, ClosingTheWindowCancelsTheDialogAndLeavesTheQuitForTheEditor) {
    openTab();
    SceneImportSettings settings(true);
    const bool confirmed =
        withUser([](ModalScript& user) { user.quit(); }, [&] { return tab()->runImportDialog(settings, nullptr, true); });
    EXPECT_FALSE(confirmed);
    // The editor's main loop reads its events from Main::update, which hands the quit back.
    SDL_Event event{};
    kit().update(&event);
    // The event was zeroed before the update, so the quit type can only have come out of the
    // update.
    EXPECT_EQ(event.type, SDL_EVENT_QUIT);
}

TEST_F(SceneImportTest, ReopeningTheDialogAfterTheTipsKeepsEveryValueEntered) {
    openTab();
    // The dialog goes by the file's name, whatever the case of its extension; the content only has
    // to exist.
    const std::string picture = writeFile("Photo.PNG", "not decoded by the dialog");
    SceneImportSettings settings(true);
    // Setting the path beforehand does the work of the Load button, so the image fields are there
    // from the start.
    settings.sourcePath = picture;
    std::string tips;
    std::string name;
    int tileWidth = 0;
    // Each flag starts as the opposite of what is expected, so a read step that never ran fails
    // the test.
    bool white = false, transparent = true, imageLayer = false, padding = false;
    const bool confirmed = withUser(
        [&](ModalScript& user) {
            retype(user, LAYER_NAME, "Kept.tmx");
            retype(user, TILE_SIZE_X, "32");
            press(user, PAD_TO_TILE);
            press(user, PAD_WHITE);
            press(user, IMAGE_LAYER);
            // The tips button closes the dialog, shows its box and opens the dialog again, which
            // is when values could get lost.
            press(user, IMAGE_HELP);
            readBox(user, tips);
            // The fields can be read only while the dialog is up, so this is a step of the script.
            // The panel is fetched inside it because the dialog in front was opened anew after the
            // tips.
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
    // Cancelled, yet the record checked below has the values: asking for the tips had already
    // written them there.
    EXPECT_FALSE(confirmed);
    EXPECT_NE(tips.find("Image Import Tips"), std::string::npos) << tips;
    EXPECT_NE(tips.find("Enable Pad if the image size is not divisible by the tile size."), std::string::npos);
    EXPECT_EQ(name, "Kept.tmx");
    EXPECT_EQ(tileWidth, 32);
    EXPECT_TRUE(padding);
    EXPECT_TRUE(white);
    // The two padding choices exclude each other: pressing white alone also turned transparent
    // off.
    EXPECT_FALSE(transparent);
    EXPECT_TRUE(imageLayer);
    // The record holds what was read back when the tips were asked for.
    EXPECT_STREQ(settings.name.c_str(), "Kept.tmx");
    EXPECT_EQ(settings.tileWidth, 32);
    EXPECT_FALSE(settings.padTransparent);
    // The white choice is recorded as a colour, next to padTransparent being off.
    EXPECT_EQ(settings.padColor, 0xFFFFFFu);
}

TEST_F(SceneImportTest, TheVideoTipsButtonAlsoReopensTheDialogWithItsValues) {
    openTab();
    SceneImportSettings settings(true);
    // The file is empty: the ending ".mp4" is enough for the dialog to offer the video fields and
    // to record the kind checked at the end.
    settings.sourcePath = writeFile("clip.mp4", "");
    int frames = 0;
    const bool confirmed = withUser(
        [&](ModalScript& user) {
            retype(user, MAX_FRAMES, "40");
            press(user, VIDEO_HELP);
            user.wait(2).key(SDLK_O);  // closes the tips box
            // The wait gives the reopened dialog time to come to the front before its field is
            // read.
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
    // What is typed, the key the record gets (-1 if the text is no colour), and what the field
    // shows after the dialog is reopened.
    struct Case {
        const char* typed;
        int32_t key;
        const char* shown;
    };
    // "ff00aa" is accepted without its "#" and comes back as "#FF00AA". "#12345" has five digits,
    // so the key is -1 and the text stays as it was.
    for (const Case& c : {Case{"ff00aa", 0xFF00AA, "#FF00AA"}, Case{"#12345", -1, "#12345"}}) {
        SceneImportSettings settings(false);
        settings.sourcePath = picture;
        std::string tips, shown;
        withUser(
            [&](ModalScript& user) {
                press(user, USE_COLOR_KEY);
                retype(user, COLOR_KEY, c.typed);
                // Asking for the tips makes the dialog read its fields into the record and fill
                // them in again, so one press shows both directions.
                press(user, IMAGE_HELP);
                readBox(user, tips);
                user.then([&] { shown = fieldText(frontPanel(), COLOR_KEY); });
                press(user, CANCEL);
            },
            [&] { return tab()->runImportDialog(settings, nullptr, false); });
        // The option stays on even when the text is no colour. If it went off, the checks would
        // never see the -1 and the import would go on without a key.
        EXPECT_TRUE(settings.useColorKey) << c.typed;
        EXPECT_EQ(settings.colorKey, c.key) << c.typed;
        EXPECT_EQ(shown, c.shown) << c.typed;
    }
}

TEST_F(SceneImportTest, TheTargetListOffersANewLayerAndEveryEmptySlot) {
    Kestrova::SceneMgr& scenes = kit().sceneMgr();
    // Three slots with 1 and 3 taken leave slot 2 as the only empty one, and a new layer gets
    // number 4.
    const int id = scenes.create("slots.tmx", 3);
    Kestrova::Scene* scene = scenes.get(id);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->createLayer("Ground", Kestrova::SLT_OBJECT, 1, 64, 0), 1);
    ASSERT_EQ(scene->createLayer("Top", Kestrova::SLT_OBJECT, 3, 64, 0), 3);
    openTab();
    // entry is the position in the list, counted from 1; target is the layer number the record
    // must hold after OK.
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
                        // The texts are read by selecting each entry in turn, which leaves the
                        // last one selected. The entry under test is therefore chosen after the
                        // loop.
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
    // The dialog only borrows the scene; the test made it and closes it.
    scenes.close(id);
}

// Without a source, Add layer's OK makes an empty object layer (or says what it lacks), so it
// is open from the start; a recognised source keeps it open.
TEST_F(SceneImportTest, AddLayerOkIsOpenWithoutASourceAndWithARecognisedOne) {
    openTab();
    bool okWithout = false, okWithImage = false;
    std::string type;
    SceneImportSettings settings(false);
    // The file the Load button will get. It is set before the script starts, and the dialog opens
    // without a source.
    dialogAnswer() = writeFile("tiles.png", "");
    withUser(
        [&](ModalScript& user) {
            // This is read before Load is pressed, so it shows the button as the dialog first
            // opens.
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
    // The scene starts without layer slots, so the two layers below become numbers 1 and 2.
    const int id = kit().sceneMgr().create("built.tmx", 0);
    Kestrova::Scene* built = kit().sceneMgr().get(id);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->createLayer("first", Kestrova::SLT_OBJECT, 1, 32, 0), 1);
    ASSERT_EQ(built->createLayer("second", Kestrova::SLT_OBJECT, 2, 32, 0), 2);

    std::string refusal;
    // An empty name must be refused before anything is stored. The box carries the title handed
    // in, so the user sees which import failed.
    const int unnamed = withUser([&](ModalScript& user) { readBox(user, refusal); },
                                 [&] { return tab()->saveImportedScene(built, "", 2, "Add image layer"); });
    EXPECT_EQ(unnamed, -1);
    EXPECT_NE(refusal.find("Add image layer"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("Scene name is required to save imported resources to the KDC."), std::string::npos);
    EXPECT_FALSE(tab()->isSceneChanged()) << "a store that did not happen leaves nothing marked unsaved";
    EXPECT_FALSE(tab()->isModified());

    // This has to stop the test on failure, as everything below reads what was stored.
    ASSERT_EQ(tab()->saveImportedScene(built, "built.tmx", 2, "Add image layer"), 0);
    // The built scene still belongs to the caller after the save. Closing it first shows that the
    // tab works on the stored block and does not need this scene.
    kit().sceneMgr().close(id);
    const std::string stored = loadBlock("built.tmx");
    EXPECT_NE(stored.find("second"), std::string::npos) << stored;
    EXPECT_EQ(std::string(tab()->getSceneText().c_str()), stored);
    // 2 is the layer number passed to saveImportedScene; taking the second layer tells a real
    // choice from simply selecting the first entry.
    EXPECT_EQ(widget<Kestrova::WidgetList>(CtrlScenes::ID_LAYERS)->getSelectedIndex(), 2);
    Kestrova::string selected;
    widget<Kestrova::WidgetList>(CtrlBase::ID_LIST)->getSelectedText(&selected);
    EXPECT_STREQ(selected.c_str(), "built.tmx");
    EXPECT_FALSE(tab()->isModified());
    EXPECT_FALSE(tab()->isSceneChanged());
}

}  // namespace

