// A value typed into a field and not yet committed is the value the tab holds: the quit
// question names the tab, No leaves the value in the field and Save stores it; Tab leaves the
// field for the next one and commits it on the way. A number typed or pasted with spaces around
// it is that number, however the field is left. Read back from the archive file once the
// editor closed it.
#include <Kestrova/Sprite.h>
#include <Kestrova/Tool.h>

#include <functional>

#include "image_tabs_fixture.h"
#include "stored_items.h"
#include "tabs/ctrl_cursors.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/ctrl_tiles.h"

using namespace Kestrova;

namespace {

class FieldInHand : public ImageTabsTest {
public:
    using ImageTabsTest::directory;
    using ImageTabsTest::import;
    using ImageTabsTest::make;
    using ImageTabsTest::setNumber;
    using ImageTabsTest::tab;

    // A picture of its own imported into the tab and saved under `name`.
    void storeItem(CtrlImages& on, const std::string& name) {
        const std::string picture = directory + "/picture.png";
        ASSERT_TRUE(make("convert -size 64x48 xc:white PNG24:'" + picture + "'"));
        ASSERT_EQ(import(on, picture), 0);
        setText(on, CtrlBase::ID_NAME_FIELD, name);
        ASSERT_EQ(on.onAction(CtrlBase::ID_SAVE, 0), 0);
        ASSERT_FALSE(on.isModified());
    }
    // Clicks into the field and types `text` over what it shows, without Return; `pasted` puts
    // it in from the clipboard instead.
    void typeWithoutReturn(CtrlImages& on, int id, const std::string& text, bool pasted = false) {
        clickWidget(on.getPanel(), id);
        driver->pressKey(SDLK_A, SDL_KMOD_CTRL);
        driver->pressKey(SDLK_DELETE);
        if (pasted) {
            ASSERT_TRUE(SDL_SetClipboardText(text.c_str()));
            driver->pressKey(SDLK_V, SDL_KMOD_CTRL);
        } else {
            driver->typeText(text);
        }
        driver->runFrames(1);
        deliverWidgetEvents();
    }
    static std::string shownText(CtrlImages& on, int id) {
        Kestrova::string text;
        if (Kestrova::WidgetTextEdit* field = on.getPanel()->getTextEdit(id)) field->getText(text);
        if (Kestrova::WidgetNumberEdit* field = on.getPanel()->getNumberEdit(id)) field->getText(text);
        return text.c_str();
    }
    // Closes the archive as the user does, answering the plain question with Yes.
    void closeArchive() {
        std::string question;
        ASSERT_EQ(answering(SDLK_Y, question, [this] { return app->closeArchive(); }), 0) << question;
    }
};

// How the user leaves the field before the quit question: not at all (Save then takes it from
// their hand), or by Return, Tab or a click on another field.
enum class Leave { NOT, RETURN, TAB, CLICK };

// One field of a tab, what is typed into it, and what the stored item then holds.
struct Item {
    const char* what;
    int tabId;
    const char* stored;  // the name the item is saved under first
    int field;
    const char* typed;
    std::function<void(FieldInHand&, CtrlImages&)> prepare;
    // Reads the item back from the archive file.
    std::function<void(const std::string& archivePath)> expectStored;
    const char* shown = nullptr;  // what the field shows then; null for what was typed
    bool pasted = false;
    Leave leave = Leave::NOT;
};

void PrintTo(const Item& item, std::ostream* out) { *out << item.what; }

// A sheet of four 16 x 16 frames in a row, stored as the sprite "walker".
void storeSpriteSheet(FieldInHand& t, CtrlImages& on) {
    const std::string sheet = t.directory + "/sheet.png";
    ASSERT_TRUE(t.make("convert -size 64x16 xc:white PNG24:'" + sheet + "'"));
    on.getPanel()->getTextEdit(CtrlBase::ID_NAME_FIELD)->setText("walker");
    ASSERT_EQ(t.import(on, sheet), 0);
    on.getPanel()->getNumberEdit(CtrlSprites::ID_FRAME_WIDTH)->setValue(16);
    on.getPanel()->getNumberEdit(CtrlSprites::ID_FRAME_HEIGHT)->setValue(16);
    ASSERT_EQ(on.onAction(CtrlSprites::ID_FRAME_HEIGHT, 0), 0);
    ASSERT_EQ(on.onAction(CtrlBase::ID_SAVE, 0), 0);
    ASSERT_FALSE(on.isModified());
}

// A 64 x 48 picture stored as the tile set "tiles" of 32 x 16 tiles.
void storeTileSet(FieldInHand& t, CtrlImages& on) {
    t.storeItem(on, "tiles");
    FieldInHand::setNumber(on, CtrlTiles::ID_TILE_WIDTH, 32);
    FieldInHand::setNumber(on, CtrlTiles::ID_TILE_HEIGHT, 16);
    ASSERT_EQ(on.onAction(CtrlTiles::ID_TILE_HEIGHT, 0), 0);
    ASSERT_EQ(on.onAction(CtrlBase::ID_SAVE, 0), 0);
    ASSERT_FALSE(on.isModified());
}

class EveryField : public FieldInHand, public ::testing::WithParamInterface<Item> {};

TEST_P(EveryField, TheQuitQuestionCountsItAndNoThenSaveStoresIt) {
    const Item& item = GetParam();
    clickTab(item.tabId);
    CtrlImages* on = nullptr;
    for (CtrlBase* controller : app->getControllers())
        if (controller->getTabId() == item.tabId) on = static_cast<CtrlImages*>(controller);
    ASSERT_NE(on, nullptr);
    if (item.prepare) {
        item.prepare(*this, *on);
    } else {
        storeItem(*on, item.stored);
    }
    if (HasFailure()) return;

    typeWithoutReturn(*on, item.field, item.typed, item.pasted);
    switch (item.leave) {
    case Leave::NOT: break;
    case Leave::RETURN: driver->pressKey(SDLK_RETURN); break;
    case Leave::TAB: driver->pressKey(SDLK_TAB); break;
    case Leave::CLICK: clickWidget(on->getPanel(), CtrlBase::ID_NAME_FIELD); break;
    }
    deliverWidgetEvents();
    std::string question;
    EXPECT_EQ(answering(SDLK_N, question, [this] { return app->onQuit(); }), 0);
    EXPECT_NE(question.find("Unsaved changes would be lost"), std::string::npos) << question;
    EXPECT_NE(question.find(on->unsavedItemLabel().c_str()), std::string::npos) << question;
    EXPECT_GT(status->archiveId, 0) << "No keeps the archive open";
    EXPECT_TRUE(on->isModified());
    EXPECT_EQ(shownText(*on, item.field), item.shown ? item.shown : item.typed)
        << "No leaves the typed value in the field";

    clickWidget(on->getPanel(), CtrlBase::ID_SAVE);
    EXPECT_FALSE(on->isModified());
    closeArchive();
    item.expectStored(archivePath);
}

INSTANTIATE_TEST_SUITE_P(
    FieldInHand, EveryField,
    ::testing::Values(
        Item{"ImagesAlphaMod", CtrlImages::TAB_ID, "logo", CtrlImages::ID_ALPHA, "77", {},
             [](const std::string& path) { expectStoredAlphaMod(path, "logo", 77); }},
        Item{"ImagesColorMod", CtrlImages::TAB_ID, "logo", CtrlImages::ID_MOD_FIELD, "#808080", {},
             [](const std::string& path) { expectStoredColorMod(path, "logo", {0x80, 0x80, 0x80}); }},
        Item{"ImagesName", CtrlImages::TAB_ID, "logo", CtrlBase::ID_NAME_FIELD, "banner", {},
             [](const std::string& path) { expectStoredImage(path, "banner"); }},
        Item{"SpritesFrameTime", CtrlSprites::TAB_ID, "walker", CtrlSprites::ID_FRAME_TIME, "250", storeSpriteSheet,
             [](const std::string& path) { expectStoredFirstFrameTime(path, "walker", 250); }},
        // Spaces around a number, typed or pasted (as from a document), are no part of it.
        Item{"AlphaModSpaceBeforeReturn", CtrlImages::TAB_ID, "logo", CtrlImages::ID_ALPHA, " 90", {},
             [](const std::string& path) { expectStoredAlphaMod(path, "logo", 90); }, "90", false, Leave::RETURN},
        Item{"AlphaModSpaceAfterTab", CtrlImages::TAB_ID, "logo", CtrlImages::ID_ALPHA, "91 ", {},
             [](const std::string& path) { expectStoredAlphaMod(path, "logo", 91); }, "91", false, Leave::TAB},
        Item{"AlphaModPastedSave", CtrlImages::TAB_ID, "logo", CtrlImages::ID_ALPHA, "77 ", {},
             [](const std::string& path) { expectStoredAlphaMod(path, "logo", 77); }, "77", true},
        Item{"TileWidthSpaceBeforeClick", CtrlTiles::TAB_ID, "tiles", CtrlTiles::ID_TILE_WIDTH, " 8", storeTileSet,
             [](const std::string& path) { expectStoredTileSize(path, "tiles", 8, 16); }, "8", false, Leave::CLICK},
        Item{"TileWidthPastedReturn", CtrlTiles::TAB_ID, "tiles", CtrlTiles::ID_TILE_WIDTH, "4 ", storeTileSet,
             [](const std::string& path) { expectStoredTileSize(path, "tiles", 4, 16); }, "4", true, Leave::RETURN},
        Item{"TileWidthPastedTabbed", CtrlTiles::TAB_ID, "tiles", CtrlTiles::ID_TILE_WIDTH, "\t24\t", storeTileSet,
             [](const std::string& path) { expectStoredTileSize(path, "tiles", 24, 16); }, "24", true, Leave::TAB},
        Item{"FrameTimePastedClick", CtrlSprites::TAB_ID, "walker", CtrlSprites::ID_FRAME_TIME, " 5", storeSpriteSheet,
             [](const std::string& path) { expectStoredFirstFrameTime(path, "walker", 5); }, "5", true, Leave::CLICK},
        Item{"ColorModPastedClick", CtrlImages::TAB_ID, "logo", CtrlImages::ID_MOD_FIELD, " #808080 ", {},
             [](const std::string& path) { expectStoredColorMod(path, "logo", {0x80, 0x80, 0x80}); }, "#808080", true,
             Leave::CLICK},
        Item{"ColorModSpacesSave", CtrlImages::TAB_ID, "logo", CtrlImages::ID_MOD_FIELD, " #404040", {},
             [](const std::string& path) { expectStoredColorMod(path, "logo", {0x40, 0x40, 0x40}); }, "#404040"}),
    [](const ::testing::TestParamInfo<Item>& info) { return std::string(info.param.what); });

// A value changed and then typed back as the stored item has it is no change: the mark goes and
// nothing is asked on leaving; a change that the fields do not show (an import) stays one even
// when the fields read as stored. In two tabs, as every tab shares the rule.
TEST_F(FieldInHand, AValueTypedBackAsStoredIsNoChange) {
    const struct {
        int tabId;
        int field;
        const char* other;
    } cases[] = {{CtrlCursors::TAB_ID, CtrlCursors::ID_X_VALUE, "7"}, {CtrlTiles::TAB_ID, CtrlTiles::ID_TILE_WIDTH, "8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabId);
        clickTab(c.tabId);
        CtrlImages* on = nullptr;
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == c.tabId) on = static_cast<CtrlImages*>(controller);
        ASSERT_NE(on, nullptr);
        storeItem(*on, "item");
        // Opened again as a user opens it.
        clickWidget(on->getPanel(), CtrlBase::ID_NEW);
        deliverWidgetEvents();
        clickRow(*on, "item");
        deliverWidgetEvents();
        const std::string stored = shownText(*on, c.field);
        const auto typeAndLeave = [&](const std::string& text) {
            typeWithoutReturn(*on, c.field, text);
            driver->pressKey(SDLK_RETURN);
            driver->runFrames(1);
            deliverWidgetEvents();
        };
        typeAndLeave(c.other);
        EXPECT_TRUE(on->isModified());
        typeAndLeave(stored);
        EXPECT_FALSE(on->isModified()) << "typed back: " << stored;
        runFrames(1);
        EXPECT_EQ(on->getPanel()->getFrame(CtrlBase::ID_SAVE_DIRTY_FRAME)->status(), GS_HIDDEN) << "no mark";

        // The same picture imported again shows the same fields, but is a change of its own.
        const std::string picture = directory + "/picture.png";
        ASSERT_EQ(import(*on, picture), 0);
        EXPECT_TRUE(on->isModified());
        typeAndLeave(c.other);
        typeAndLeave(stored);
        EXPECT_TRUE(on->isModified()) << "the import is still unsaved";
        on->discardChanges();
    }
}

// A colour typed into the field and left by a click on its swatch, whose picker is then
// cancelled, is the colour the image takes and the colour Save stores: the picker's own wait
// leaves the field's commit to the tab.
TEST_F(FieldInHand, AColourLeftForItsPickerIsKeptWhenThePickerIsCancelled) {
    CtrlImages& images = tab<CtrlImages>();
    storeItem(images, "logo");
    typeWithoutReturn(images, CtrlImages::ID_MOD_FIELD, "#808080");
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.wait(2).click([] { return centreOfWidget(MB_BUTTON_CANCEL); });
        clickWidget(images.getPanel(), CtrlImages::ID_MOD_SWATCH);
        EXPECT_TRUE(script.finished()) << "the picker did not open";
    }
    driver->catchUpWithRunningClock();
    deliverWidgetEvents();
    EXPECT_EQ(shownText(images, CtrlImages::ID_MOD_FIELD), "#808080");
    EXPECT_TRUE(images.isModified()) << "the tab did not take the typed colour";

    clickWidget(images.getPanel(), CtrlBase::ID_SAVE);
    EXPECT_FALSE(images.isModified());
    closeArchive();
    expectStoredColorMod(archivePath, "logo", {0x80, 0x80, 0x80});
}

// Tab takes the keyboard from the colour field to the alpha field below it, and each value
// typed reaches the image on the way, as Return would have; the field Tab reaches shows its
// text selected, so typing replaces it.
TEST_F(FieldInHand, TabCommitsTheFieldAndMovesToTheNext) {
    CtrlImages& images = tab<CtrlImages>();
    storeItem(images, "logo");
    typeWithoutReturn(images, CtrlImages::ID_MOD_FIELD, "#102030");
    driver->pressKey(SDLK_TAB);
    deliverWidgetEvents();
    Image* shown = kit().imageMgr().get(images.getDisplayImageId());
    ASSERT_NE(shown, nullptr);
    uint8_t r = 0, g = 0, b = 0;
    shown->getColorMod(r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0x10, 0x20, 0x30}));
    EXPECT_TRUE(images.isModified());

    driver->typeText("77");
    driver->runFrames(1);
    driver->pressKey(SDLK_TAB);
    deliverWidgetEvents();
    EXPECT_EQ(shownText(images, CtrlImages::ID_ALPHA), "77");
    EXPECT_EQ(shown->getAlphaMod(), 77);
}

}  // namespace
