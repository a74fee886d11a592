// The Scenes tab as a user meets it: which blocks it lists, documents that come back from a
// save byte for byte, the live scene rebuilt from edited text, the preview's viewport, picking
// and dragging objects, leaving and re-entering the tab, an archive that nothing changes until
// the user saves, a save that never replaces a tile set other maps use, and the outline of what
// a game shows of the map.
#include <Kestrova/Config.h>
#include <Kestrova/Tile.h>
#include <Kestrova/XML.h>

#include <algorithm>

#include "../modal_script.h"
#include "scenes_fixture.h"

namespace {

using namespace Kestrova;

std::string objects() {
    return "  <object id=\"1\" name=\"lamp\" type=\"ZovLight\" x=\"100\" y=\"60\"/>\n"
           "  <object id=\"2\" name=\"crate\" type=\"Door\" x=\"40\" y=\"40\" width=\"8\" height=\"8\"/>\n";
}

// The screen point of a world point of layer `layer` in the loaded scene.
SDL_FPoint onScreen(Scene& scene, float x, float y, int layer) {
    SDL_FPoint point{};
    EXPECT_TRUE(scene.worldToScreen(x, y, &point.x, &point.y, layer));
    return point;
}

TEST_F(ScenesTabTest, ListsMapsTileSetsAndTemplatesOnlyAndNamesTheirKind) {
    const std::string tsx = "<?xml version=\"1.0\"?>\n<tileset name=\"x\"/>\n";
    std::string native = mapText(2, 2, "");
    native.insert(native.find(" <tileset"),
                  " <properties><property name=\"zovscn_version\" type=\"int\" value=\"40\"/></properties>\n");
    storeBlock("Level.TMX", "ZOV_XML", mapText(2, 2, ""));
    storeBlock("native.tmx", "ZOV_XML", native);
    storeBlock("chest.tx", "ZOV_XML", "<?xml version=\"1.0\"?>\n<template/>\n");
    for (const char* refused : {"map.tmx.bak", "#hidden.tmx", "notes.xml", "tmx"}) storeBlock(refused, "ZOV_XML", tsx);
    storeBlock("picture.tmx", "ZOV_IMAGE", tsx);
    openTab();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Level.TMX", "chest.tx", "native.tmx", "tiles.tsx"}));

    struct Case {
        const char* block;
        const char* kind;
        bool scene;
    };
    for (const Case& c : {Case{"Level.TMX", "Tiled Map", true}, Case{"native.tmx", "DIZUDUZO", true},
                          Case{"tiles.tsx", "Tiled TileSet", false}, Case{"chest.tx", "Tiled Template", false}}) {
        openBlock(c.block);
        Kestrova::string kind;
        widget<WidgetLabel>(CtrlScenes::ID_TYPE)->getText(kind);
        EXPECT_EQ(kind, c.kind) << c.block;
        EXPECT_EQ(tab()->getSceneId() > 0, c.scene) << c.block;
        EXPECT_EQ(widget<Widget>(CtrlScenes::ID_RENDER)->getState() != WS_DEACTIVATED, c.scene) << c.block;
    }
}

TEST_F(ScenesTabTest, UneditedCrlfDocumentsAreSavedByteForByte) {
    const std::string map = mapText(4, 3, objects(), "\r\n");
    const std::string tileSet = "<?xml version=\"1.0\"?>\r\n<tileset name=\"crlf\">\r\n</tileset>";
    storeBlock("crlf.tmx", "ZOV_XML", map);
    storeBlock("crlf.tsx", "ZOV_XML", tileSet);
    openTab();
    for (const auto& [name, bytes] : {std::pair{std::string("crlf.tmx"), map}, std::pair{std::string("crlf.tsx"), tileSet}}) {
        openBlock(name);
        EXPECT_EQ(editorText().find('\r'), std::string::npos) << "the editor shows lines, not line ends";
        app->onAction(CtrlBase::ID_SAVE, 0);
        EXPECT_EQ(loadBlock(name), bytes) << name;
        EXPECT_FALSE(tab()->isModified()) << name;
    }
}

TEST_F(ScenesTabTest, EditedMapTextRebuildsTheSceneUnderItsNameAndRefusedTextKeepsTheLastGoodOne) {
    storeBlock("level.tmx", "ZOV_XML", mapText(4, 3, objects()));
    openTab();
    openBlock("level.tmx");
    ASSERT_NE(scene(), nullptr);
    const int first = tab()->getSceneId();
    const std::string sceneName = scene()->getName().c_str();

    // Two reloads in a row: each scene is built beside the old one, then takes its name.
    editLine("x=\"100\"", "x=\"101\"");
    const int second = tab()->getSceneId();
    EXPECT_NE(second, first);
    editLine("x=\"101\"", "x=\"102\"");
    ASSERT_NE(scene(), nullptr);
    EXPECT_NE(tab()->getSceneId(), second);
    EXPECT_EQ(scene()->getName(), sceneName.c_str());
    EXPECT_EQ(kit().sceneMgr().get(first), nullptr) << "replaced scenes are closed";
    EXPECT_TRUE(tab()->isModified());
    EXPECT_NE(tab()->getSceneText().find("x=\"102\""), std::string::npos);

    // Text the loader refuses keeps the last good scene and text, and Save refuses.
    const int good = tab()->getSceneId();
    const std::string goodText = tab()->getSceneText().c_str();
    editLine("<layer id=\"1\"", "<layer id=\"1\" width=\"oops\"><broken");
    EXPECT_EQ(tab()->getSceneId(), good);
    EXPECT_EQ(tab()->getSceneText(), goodText.c_str());
    EXPECT_EQ(widget<Widget>(CtrlBase::ID_SAVE)->getState(), WS_DEACTIVATED);
    const std::vector<std::string> before = blockIndex();
    app->onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_EQ(blockIndex(), before);
    EXPECT_EQ(loadBlock("level.tmx"), mapText(4, 3, objects()));

    // Putting the text right makes the scene and Save follow it again.
    editLine("<layer id=\"1\" width=\"oops\"><broken", "<layer id=\"1\"");
    EXPECT_NE(widget<Widget>(CtrlBase::ID_SAVE)->getState(), WS_DEACTIVATED);
}

TEST_F(ScenesTabTest, ViewportIsCentredInThePreviewAreaOrFillsIt) {
    struct Case {
        int cols, rows, cell;
        SDL_Rect viewport;
    };
    const Case cases[] = {{200, 150, 10, {200, 40, 1200, 960}}, {32, 20, 10, {640, 420, 320, 200}}};
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "size" + std::to_string(index++) + ".tmx";
        storeBlock(name, "ZOV_XML", mapText(c.cols, c.rows, "", "\n", c.cell));
    }
    openTab();
    index = 0;
    for (const Case& c : cases) {
        openBlock("size" + std::to_string(index++) + ".tmx");
        check(CtrlScenes::ID_RENDER, true);
        ASSERT_NE(scene(), nullptr);
        SDL_Rect viewport{};
        ASSERT_TRUE(scene()->getViewport(&viewport));
        EXPECT_EQ(viewport.x, c.viewport.x);
        EXPECT_EQ(viewport.y, c.viewport.y);
        EXPECT_EQ(viewport.w, c.viewport.w);
        EXPECT_EQ(viewport.h, c.viewport.h);
    }

    // The preview shows a custom size beyond the scene cut to it, centred like the scene.
    const SDL_Rect custom = CtrlScenes::computeViewport(1400, 1000, 1000, 800, 3000, 600);
    EXPECT_EQ(custom.x, 300);
    EXPECT_EQ(custom.y, 220);
    EXPECT_EQ(custom.w, 1000);
    EXPECT_EQ(custom.h, 600);
}

// The viewport typed with "Set viewport" ticked is what the map stores, however the field is
// left; the preview shows what the map and the window hold of it. The next map shown starts
// from its own viewport, the box unticked.
TEST_F(ScenesTabTest, TheTypedViewportIsStoredWholeAndStaysWithItsMap) {
    enum class Leave { RETURN, TAB, CLICK_ELSEWHERE };
    struct Case {
        const char* map;
        const char *width, *height;
        Leave leave;
        SDL_Rect preview;
    };
    const Case cases[] = {
        {"wide.tmx", "1280", "720", Leave::RETURN, {200, 160, 1200, 720}},  // wider than the window
        {"small.tmx", "256", "160", Leave::TAB, {768, 496, 64, 48}},            // larger than the map
        {"small.tmx", "300", "200", Leave::CLICK_ELSEWHERE, {768, 496, 64, 48}},
    };
    storeBlock("wide.tmx", "ZOV_XML", mapText(200, 150, ""));
    storeBlock("small.tmx", "ZOV_XML", mapText(8, 6, ""));
    storeBlock("other.tmx", "ZOV_XML", mapText(32, 20, ""));
    openTab();
    const auto typeAndLeave = [&](int id, const char* text, Leave leave) {
        clickWidget(tabPanel(), id);
        driver->pressKey(SDLK_A, SDL_KMOD_CTRL);
        driver->pressKey(SDLK_DELETE);
        driver->typeText(text);
        driver->runFrames(1);
        if (leave == Leave::RETURN) driver->pressKey(SDLK_RETURN);
        if (leave == Leave::TAB) driver->pressKey(SDLK_TAB);
        deliverWidgetEvents();
        if (leave == Leave::CLICK_ELSEWHERE) clickWidget(tabPanel(), CtrlScenes::ID_LAYER_TYPE);
    };
    // The stored map's viewport size as "WxH", read with the kit's XML reader: a loaded scene
    // answers only what it draws of the viewport. "not loaded" when the kit refuses the map.
    const auto storedViewport = [&](const char* map) {
        const int loaded = kit().sceneMgr().load(status->filePath.c_str(), map, nullptr);
        if (loaded <= 0) return std::string("not loaded");
        kit().sceneMgr().close(loaded);
        const std::string text = loadBlock(map);
        const int xml = kit().xmlMgr().loadFromBuffer(text.data(), int(text.size()), "stored");
        Kestrova::XML* reader = kit().xmlMgr().get(xml);
        std::string width = "?", height = "?";
        if (reader && reader->nodePointTo(2, "map", "properties") && reader->nodeChild()) {
            do {
                const std::string name = reader->getAttributeString("name", "").c_str();
                const std::string value = reader->getAttributeString("value", "").c_str();
                if (name == "zovscn_viewport_width") width = value;
                if (name == "zovscn_viewport_height") height = value;
            } while (reader->nodeNext());
        }
        kit().xmlMgr().close(xml);
        return width + "x" + height;
    };
    WidgetNumberEdit* width = widget<WidgetNumberEdit>(CtrlScenes::ID_VIEWPORT_WIDTH);
    WidgetNumberEdit* height = widget<WidgetNumberEdit>(CtrlScenes::ID_VIEWPORT_HEIGHT);
    WidgetCheckBox* custom = widget<WidgetCheckBox>(CtrlScenes::ID_SET_VIEWPORT);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " " + c.width + "x" + c.height);
        openBlock(c.map);
        clickWidget(tabPanel(), CtrlScenes::ID_RENDER);
        ASSERT_TRUE(tab()->isRenderEnabled());
        clickWidget(tabPanel(), CtrlScenes::ID_SET_VIEWPORT);
        ASSERT_TRUE(custom->isChecked());
        typeAndLeave(CtrlScenes::ID_VIEWPORT_WIDTH, c.width, c.leave);
        typeAndLeave(CtrlScenes::ID_VIEWPORT_HEIGHT, c.height, c.leave);
        EXPECT_EQ(width->getValue(), std::stof(c.width)) << "the field shows what was typed";
        EXPECT_EQ(height->getValue(), std::stof(c.height));
        SDL_Rect preview{};
        ASSERT_TRUE(scene()->getViewport(&preview));
        EXPECT_EQ(preview.x, c.preview.x);
        EXPECT_EQ(preview.y, c.preview.y);
        EXPECT_EQ(preview.w, c.preview.w);
        EXPECT_EQ(preview.h, c.preview.h);
        clickWidget(tabPanel(), CtrlBase::ID_SAVE);
        EXPECT_EQ(storedViewport(c.map), std::string(c.width) + "x" + c.height);
        EXPECT_TRUE(custom->isChecked()) << "the saved map keeps its setting";
        EXPECT_EQ(width->getValue(), std::stof(c.width));

        // Another map starts from its own viewport: the plain map from the fields' defaults.
        openBlock("other.tmx");
        EXPECT_FALSE(custom->isChecked());
        EXPECT_EQ(width->getValue(), 640.0f);
        EXPECT_EQ(height->getValue(), 480.0f);
        clickWidget(tabPanel(), CtrlScenes::ID_RENDER);
        ASSERT_TRUE(scene()->getViewport(&preview));
        EXPECT_EQ(preview.w, 256) << "the whole map is shown";
        EXPECT_FALSE(tab()->isModified());
        // The map stored with a custom size shows that size again, the box unticked.
        openBlock(c.map);
        EXPECT_FALSE(custom->isChecked());
        EXPECT_EQ(width->getValue(), std::stof(c.width));
        EXPECT_EQ(height->getValue(), std::stof(c.height));
    }
}

TEST_F(ScenesTabTest, ObjectsArePickedWithinEightPixelsAndDragsRewriteTheText) {
    storeBlock("level.tmx", "ZOV_XML", mapText(32, 20, objects()));
    openTab();
    openBlock("level.tmx");
    check(CtrlScenes::ID_RENDER, true);
    ASSERT_NE(scene(), nullptr);
    const SDL_FPoint crate = onScreen(*scene(), 40, 40, 2);
    const SDL_FPoint lamp = onScreen(*scene(), 100, 60, 2);

    // Just outside the pick radius nothing is dragged.
    rightDrag(crate.x + 8.1f, crate.y, crate.x + 30, crate.y);
    EXPECT_NE(lineWith(editorText(), "name=\"crate\"").find("x=\"40\" y=\"40\""), std::string::npos)
        << lineWith(editorText(), "name=\"crate\"");
    EXPECT_FALSE(tab()->isModified());

    // Just inside it the crate follows the pointer and is selected in the lists.
    rightDrag(crate.x + 8, crate.y, crate.x + 18, crate.y + 5);
    EXPECT_NE(lineWith(editorText(), "name=\"crate\"").find("x=\"50\" y=\"45\""), std::string::npos)
        << lineWith(editorText(), "name=\"crate\"");
    Kestrova::string selected;
    widget<WidgetList>(CtrlScenes::ID_CONTENTS)->getSelectedText(&selected);
    EXPECT_EQ(selected, "crate");
    EXPECT_EQ(widget<WidgetList>(CtrlScenes::ID_LAYERS)->getSelectedIndex(), 2);

    // A light moves by the drag; the text shown is the scene's text.
    rightDrag(lamp.x, lamp.y, lamp.x + 30, lamp.y + 20);
    const std::string text = editorText();
    EXPECT_NE(lineWith(text, "name=\"lamp\"").find("x=\"130\" y=\"80\""), std::string::npos) << lineWith(text, "name=\"lamp\"");
    EXPECT_EQ(text, tab()->getSceneText().c_str());
    EXPECT_TRUE(tab()->isModified());
    EXPECT_TRUE(tab()->isSceneChanged());
    widget<WidgetList>(CtrlScenes::ID_CONTENTS)->getSelectedText(&selected);
    EXPECT_EQ(selected, "lamp");
}

TEST_F(ScenesTabTest, LeavingWithThePreviewOnAndComingBackRestoresTheTab) {
    storeBlock("level.tmx", "ZOV_XML", mapText(32, 20, objects()));
    openTab();
    openBlock("level.tmx");
    check(CtrlScenes::ID_RENDER, true);
    widget<WidgetNumberEdit>(CtrlScenes::ID_VIEWPORT_WIDTH)->setValue(200);
    widget<WidgetNumberEdit>(CtrlScenes::ID_VIEWPORT_HEIGHT)->setValue(100);
    check(CtrlScenes::ID_SET_VIEWPORT, true);
    app->onAction(CtrlBase::ID_SAVE, 0);  // the custom viewport is a change of the scene
    choose(CtrlScenes::ID_LAYERS, 2);
    SDL_Rect before{};
    ASSERT_TRUE(scene()->getViewport(&before));
    runFrames(2);

    clickTab(220);
    EXPECT_EQ(tab()->getSceneId(), 0) << "an unchanged scene is closed while the tab is away";
    clickTab(CtrlScenes::TAB_ID);
    ASSERT_NE(scene(), nullptr);
    EXPECT_TRUE(tab()->isRenderEnabled());
    EXPECT_TRUE(widget<WidgetCheckBox>(CtrlScenes::ID_RENDER)->isChecked());
    Kestrova::string block;
    widget<WidgetList>(CtrlBase::ID_LIST)->getSelectedText(&block);
    EXPECT_EQ(block, "level.tmx");
    EXPECT_EQ(widget<WidgetList>(CtrlScenes::ID_LAYERS)->getSelectedIndex(), 2);
    SDL_Rect after{};
    ASSERT_TRUE(scene()->getViewport(&after));
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.w, before.w);
    EXPECT_EQ(after.h, before.h);
    EXPECT_FALSE(tab()->isModified());

    // Unsaved changes of the scene survive a visit to another tab.
    const SDL_FPoint lamp = onScreen(*scene(), 100, 60, 2);
    rightDrag(lamp.x, lamp.y, lamp.x + 10, lamp.y + 10);
    ASSERT_TRUE(tab()->isSceneChanged());
    const int changed = tab()->getSceneId();
    const std::string text = tab()->getSceneText().c_str();
    clickTab(220);
    clickTab(CtrlScenes::TAB_ID);
    EXPECT_EQ(tab()->getSceneId(), changed);
    EXPECT_EQ(tab()->getSceneText(), text.c_str());
    EXPECT_TRUE(tab()->isModified());

    // So do unsaved edits of a tile set, which has no scene. Opening it asks first, since the
    // scene's own changes go; Yes lets them go.
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.key(SDLK_Y);
        openBlock("tiles.tsx");
    }
    editLine("name=\"tiles\"", "name=\"renamed\"");
    ASSERT_TRUE(tab()->isModified());
    clickTab(220);
    clickTab(CtrlScenes::TAB_ID);
    EXPECT_NE(editorText().find("name=\"renamed\""), std::string::npos);
    EXPECT_TRUE(tab()->isModified());
}

// The tab keeps an unsaved map while another is shown: a quit then asks about it naming this
// tab, No keeps it, and Save back here stores it.
TEST_F(ScenesTabTest, AQuitWhileAnotherTabIsShownAsksAboutTheUnsavedMapAndSaveStoresIt) {
    storeBlock("level.tmx", "ZOV_XML", mapText(32, 20, objects()));
    openTab();
    openBlock("level.tmx");
    editLine("name=\"crate\"", "name=\"box\"");
    ASSERT_TRUE(tab()->isModified());
    const std::string text = editorText();
    clickTab(220);
    ASSERT_NE(app->getCurrentTab(), CtrlScenes::TAB_ID);

    std::string question;
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&question] { question = boxText(frontPanel()); }).key(SDLK_N);
        EXPECT_NE(app->onQuit(), EditorApp::QUIT);
    }
    EXPECT_NE(question.find("the Scenes tab (\"level.tmx\")"), std::string::npos) << question;

    clickTab(CtrlScenes::TAB_ID);
    EXPECT_EQ(editorText(), text);
    app->onAction(CtrlBase::ID_SAVE, 0);
    const std::string stored = loadBlock("level.tmx");
    EXPECT_EQ(stored, editorText());
    EXPECT_NE(lineWith(stored, "name=\"box\"").find("type=\"Door\""), std::string::npos) << stored;
    EXPECT_FALSE(tab()->isModified());
}

TEST_F(ScenesTabTest, NothingReachesTheArchiveUntilSaveAndSaveStoresTheTextShown) {
    storeBlock("level.tmx", "ZOV_XML", mapText(32, 20, objects()));
    openTab();
    const std::vector<std::string> before = blockIndex();

    openBlock("level.tmx");
    check(CtrlScenes::ID_RENDER, true);
    runFrames(3);
    const SDL_FPoint lamp = onScreen(*scene(), 100, 60, 2);
    rightDrag(lamp.x, lamp.y, lamp.x + 10, lamp.y + 10);
    check(CtrlScenes::ID_RENDER, false);
    editLine("name=\"crate\"", "name=\"box\"");
    choose(CtrlScenes::ID_LAYERS, 1);
    check(CtrlScenes::ID_SHOW_LAYER, false);
    ASSERT_TRUE(tab()->isSceneChanged());
    EXPECT_EQ(blockIndex(), before) << "previewing and editing stored nothing";

    app->onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_EQ(blockIndex(), before) << "the map's tile set and its picture are named as stored, not stored again";
    const std::string stored = loadBlock("level.tmx");
    EXPECT_EQ(stored, editorText());
    EXPECT_EQ(stored, tab()->getSceneText().c_str());
    EXPECT_NE(lineWith(stored, "name=\"box\"").find("x=\"40\""), std::string::npos) << stored;
    EXPECT_FALSE(tab()->isModified());
    EXPECT_FALSE(tab()->isSceneChanged());

    // What the save stored is a map the kit opens from the archive again.
    app->onAction(CtrlBase::ID_NEW, 0);
    const int reopened = kit().sceneMgr().load(status->filePath.c_str(), "level.tmx", nullptr);
    EXPECT_GT(reopened, 0) << logText();
    if (reopened > 0) kit().sceneMgr().close(reopened);
}

// The preview places the map's viewport in the editor's window; what is written keeps the
// map's own, with the size the user set in the viewport fields.
TEST_F(ScenesTabTest, WritingTheMapKeepsItsOwnViewportUnlessTheUserSetsItsSize) {
    storeBlock("level.tmx", "ZOV_XML", mapText(32, 20, objects()));
    openTab();
    openBlock("level.tmx");
    check(CtrlScenes::ID_RENDER, true);
    ASSERT_NE(scene(), nullptr);
    const auto viewportIn = [](const std::string& text) {
        std::string out;
        for (const char* side : {"x", "y", "width", "height"}) {
            const std::string line = lineWith(text, std::string("\"zovscn_viewport_") + side + "\"");
            const size_t value = line.find("value=\"");
            if (!out.empty()) out += ",";
            out += value == std::string::npos ? "?" : line.substr(value + 7, line.find('"', value + 7) - value - 7);
        }
        return out;
    };
    const SDL_FPoint lamp = onScreen(*scene(), 100, 60, 2);
    rightDrag(lamp.x, lamp.y, lamp.x + 10, lamp.y + 10);
    EXPECT_EQ(viewportIn(tab()->getSceneText().c_str()), "0,0,320,200");
    app->onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_EQ(viewportIn(loadBlock("level.tmx")), "0,0,320,200");

    widget<WidgetNumberEdit>(CtrlScenes::ID_VIEWPORT_WIDTH)->setValue(200);
    widget<WidgetNumberEdit>(CtrlScenes::ID_VIEWPORT_HEIGHT)->setValue(100);
    check(CtrlScenes::ID_SET_VIEWPORT, true);
    app->onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_EQ(viewportIn(loadBlock("level.tmx")), "0,0,200,100");
    SDL_Rect preview{};
    ASSERT_TRUE(scene()->getViewport(&preview));
    EXPECT_EQ(preview.x, 200 + (1200 - 200) / 2) << "the preview keeps its place in the window";
}

// The first pixel of the picture tile set 1 of a scene draws, as "r,g,b".
std::string firstTileColour(Scene& scene) {
    Tile* tile = Main::instance().tileMgr().get(scene.getTileResourceID(1));
    Image* image = tile ? Main::instance().imageMgr().get(tile->getImage()) : nullptr;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    if (!image || !SDL_ReadSurfacePixel(image->getSurface(), 0, 0, &r, &g, &b, &a)) return "<none>";
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

// Maps of the open archive drawn with tile sets of another KDC file: one named like the open
// archive's own tile set, which another map uses, and one named like nothing stored here.
TEST_F(ScenesTabTest, AMapUsingAnotherArchivesTileSetIsEditedAndSavedWithoutTouchingTheArchivesOwn) {
    const std::string otherPath = uniqueTempPath("other") + ".kdc";
    const std::string otherName = std::filesystem::path(otherPath).filename().string();
    for (const char* set : {"tiles", "rocks"}) {
        SDL_Surface* red = SDL_CreateSurface(16, 16, SDL_PIXELFORMAT_RGBA32);
        SDL_FillSurfaceRect(red, nullptr, SDL_MapSurfaceRGBA(red, 255, 0, 0, 255));
        const int picture = kit().imageMgr().loadFromSurface(red, set);
        SDL_DestroySurface(red);
        ASSERT_EQ(kit().imageMgr().get(picture)->save(otherPath.c_str(), set), 0);
        kit().imageMgr().close(picture);
        const std::string text = "<?xml version=\"1.0\"?>\n<tileset name=\"" + std::string(set) +
                                 "\" tilewidth=\"8\" tileheight=\"8\">\n <image source=\"kdc://" + otherName + "/" +
                                 set + "\" width=\"16\" height=\"16\"/>\n</tileset>\n";
        const std::string document = std::string(set) + ".tsx";
        const int xml = kit().xmlMgr().loadFromBuffer(text.data(), int(text.size()), document.c_str());
        ASSERT_EQ(kit().xmlMgr().get(xml)->save(otherPath.c_str(), document.c_str()), 0);
        kit().xmlMgr().close(xml);
        std::string level = mapText(32, 20, objects());
        const std::string ownReference = "kdc://" + archiveName + "/tiles.tsx";
        level.replace(level.find(ownReference), ownReference.size(), "kdc://" + otherName + "/" + document);
        storeBlock(std::string(set) + ".tmx", "ZOV_XML", level);
    }
    storeBlock("own.tmx", "ZOV_XML", mapText(4, 3, ""));
    const std::string ownTiles = loadBlock("tiles.tsx");
    const auto opened = [&](const std::string& map) {
        const int id = kit().sceneMgr().load(status->filePath.c_str(), map.c_str(), nullptr);
        Scene* loaded = id > 0 ? kit().sceneMgr().get(id) : nullptr;
        const std::string colour = loaded ? firstTileColour(*loaded) : "<not loaded>";
        if (id > 0) kit().sceneMgr().close(id);
        return colour;
    };
    const auto active = [this] {
        std::vector<std::string> names = blockIndex();
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& n) { return n.find("|deleted") != std::string::npos; }),
                    names.end());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::string ownColour = opened("own.tmx");
    ASSERT_NE(ownColour, "255,0,0");
    openTab();

    for (const std::string map : {"tiles.tmx", "rocks.tmx"}) {
        SCOPED_TRACE(map);
        openBlock(map);
        check(CtrlScenes::ID_RENDER, true);
        ASSERT_NE(scene(), nullptr);
        ASSERT_EQ(firstTileColour(*scene()), "255,0,0");

        // After a drag the text still names where the tile set lives, so an edit of it loads
        // and draws the same tiles.
        const SDL_FPoint lamp = onScreen(*scene(), 100, 60, 2);
        rightDrag(lamp.x, lamp.y, lamp.x + 10, lamp.y + 10);
        ASSERT_TRUE(tab()->isSceneChanged());
        editLine("name=\"crate\"", "name=\"box\"");
        EXPECT_NE(tab()->getSceneText().find("name=\"box\""), std::string::npos) << "the edit was refused";
        EXPECT_NE(widget<Widget>(CtrlBase::ID_SAVE)->getState(), WS_DEACTIVATED);
        EXPECT_EQ(firstTileColour(*scene()), "255,0,0");
        app->onAction(CtrlBase::ID_SAVE, 0);

        // Saving again stores nothing more beside the copies.
        const std::vector<std::string> saved = active();
        rightDrag(lamp.x + 10, lamp.y + 10, lamp.x + 20, lamp.y + 20);
        ASSERT_TRUE(tab()->isSceneChanged());
        app->onAction(CtrlBase::ID_SAVE, 0);
        EXPECT_EQ(active(), saved);
    }

    app->onAction(CtrlBase::ID_NEW, 0);  // the stored maps are read back without the tab's scene
    EXPECT_EQ(loadBlock("tiles.tsx"), ownTiles);
    EXPECT_EQ(opened("own.tmx"), ownColour) << "the other map draws the archive's own tiles";
    for (const std::string map : {"tiles.tmx", "rocks.tmx"}) {
        EXPECT_EQ(opened(map), "255,0,0") << map << "\n" << logText();
        EXPECT_NE(loadBlock(map).find("name=\"box\""), std::string::npos) << map;
    }
    std::filesystem::remove(otherPath);
}

// A game draws the map's own viewport (320 x 200 unless the map sets one), while the preview
// draws as much of the map as fits: the preview outlines the game's view from the top-left
// corner of its own, two pixels wide, read back from the drawn screen.
TEST_F(ScenesTabTest, ThePreviewOutlinesTheViewportAGameDraws) {
    // A map of the kit's own (one that names its version) keeps a viewport of its own.
    const std::string sized = "<properties><property name=\"zovscn_version\" type=\"int\" value=\"10\"/>"
                              "<property name=\"zovscn_viewport_width\" type=\"int\" value=\"100\"/>"
                              "<property name=\"zovscn_viewport_height\" type=\"int\" value=\"60\"/></properties>\n";
    struct Case {
        const char* name;
        std::string properties;
        int width, height;
    };
    const Case cases[] = {{"plain.tmx", "", 320, 200}, {"sized.tmx", sized, 100, 60}};
    for (const Case& c : cases) {
        std::string map = mapText(60, 40, "");
        map.insert(map.find('>', map.find("<map")) + 2, c.properties);
        storeBlock(c.name, "ZOV_XML", map);
    }
    openTab();
    SDL_Renderer* renderer = kit().configMgr().get(0)->getRenderer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openBlock(c.name);
        check(CtrlScenes::ID_RENDER, true);
        ASSERT_NE(scene(), nullptr);
        SDL_Rect preview{};
        ASSERT_TRUE(scene()->getViewport(&preview));
        ASSERT_GT(preview.w, c.width + 4) << "the preview shows more of the map than the game";
        ASSERT_GT(preview.h, c.height + 4);
        ASSERT_EQ(tab()->render(1), 0);
        SDL_Surface* drawn = SDL_RenderReadPixels(renderer, nullptr);
        ASSERT_NE(drawn, nullptr);
        const auto outline = [drawn, &preview](int dx, int dy) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_ReadSurfacePixel(drawn, preview.x + dx, preview.y + dy, &r, &g, &b, &a);
            return r == 255 && g == 128 && b == 0;
        };
        const int w = c.width, h = c.height;
        for (const auto& [dx, dy] : {std::pair{0, h / 2}, std::pair{1, h / 2}, std::pair{w - 1, h / 2},
                                     std::pair{w - 2, h / 2}, std::pair{w / 2, 0}, std::pair{w / 2, h - 1},
                                     std::pair{w / 2, h - 2}, std::pair{w - 1, h - 1}})
            EXPECT_TRUE(outline(dx, dy)) << dx << "," << dy;
        for (const auto& [dx, dy] : {std::pair{w - 3, h / 2}, std::pair{w, h / 2}, std::pair{w / 2, h},
                                     std::pair{w / 2, h / 2}, std::pair{w + 10, h + 10}})
            EXPECT_FALSE(outline(dx, dy)) << dx << "," << dy;
        SDL_DestroySurface(drawn);
    }
}

// A stored map the kit does not load opens as text with a note that says why, and switching
// the preview on says it again in a box the user closes.
TEST_F(ScenesTabTest, AMapTheKitRefusesSaysWhyWhenOpenedAndWhenThePreviewIsAskedFor) {
    std::string map = mapText(4, 4, "");
    map.insert(map.find('>', map.find("<map")) + 2,
               "<properties><property name=\"zovscn_version\" type=\"int\" value=\"10\"/></properties>\n");
    const std::string tileSet = "kdc://" + archiveName + "/tiles.tsx";
    map.replace(map.find(tileSet), tileSet.size(), "kdc://" + archiveName + "/gone.tsx");
    storeBlock("broken.tmx", "ZOV_XML", map);
    openTab();
    // A box's title and every line of it.
    const auto allLines = [](Kestrova::Panel* box) {
        std::string text;
        for (int id = 10; box && id < 60; ++id)
            if (Kestrova::WidgetLabel* label = box->getLabel(id)) {
                Kestrova::string line;
                label->getText(line);
                text += std::string(text.empty() ? "" : "|") + line.c_str();
            }
        return text;
    };
    // The newest box the editor made, shown or gone.
    const auto lastBox = [&allLines] {
        Kestrova::Panel* last = nullptr;
        int lastNumber = -1;
        for (int id = 0x42000000; id < 0x42000400; ++id) {
            Kestrova::Panel* panel = kit().guiMgr().getPanel(id);
            const std::string name = panel ? panel->getName().c_str() : "";
            if (name.rfind("messageBox", 0) != 0 || std::stoi(name.substr(10)) <= lastNumber) continue;
            lastNumber = std::stoi(name.substr(10));
            last = panel;
        }
        return allLines(last);
    };
    openBlock("broken.tmx");
    EXPECT_EQ(tab()->getSceneId(), 0);
    EXPECT_NE(editorText().find("gone.tsx"), std::string::npos) << "the text is shown";
    const std::string note = lastBox();
    EXPECT_NE(note.find("\"broken.tmx\" cannot be shown in the preview"), std::string::npos) << note;
    EXPECT_NE(note.find("gone.tsx"), std::string::npos) << "the kit's reason: " << note;

    std::string box;
    const SDL_FPoint render = centreOf(tabPanel(), tabPanel()->getWidgetByID(CtrlScenes::ID_RENDER));
    driver->click(render.x, render.y);
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.wait(2).then([&] { box = allLines(frontPanel()); }).key(SDLK_O);
        deliverWidgetEvents();
    }
    EXPECT_NE(box.find("cannot be shown in the preview"), std::string::npos) << box;
    EXPECT_NE(box.find("gone.tsx"), std::string::npos) << box;
    EXPECT_FALSE(tab()->isRenderEnabled());
    EXPECT_FALSE(widget<WidgetCheckBox>(CtrlScenes::ID_RENDER)->isChecked());
}

}  // namespace
