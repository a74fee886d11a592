// The built EditorZov on its own Xvfb: a real click on an image's entry in the Images tab's
// list shows the picture in the middle of the preview; the Sprites tab's preview shows a
// sprite's first frame and, once Play is pressed, the next one after the frame's time; the
// rows clicked in the Sprites and Tiles tabs are what Save stores; a picture a stored map shows
// is not deleted, and is stored again beside a map that does not load already; a rename the
// user agreed to lose on a tab switch is not what Save stores on return; a value still being
// typed when the editor is told to end is what No then Save stores; and a value typed back
// after a question answered No is no change.
#include <Kestrova/GUI.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>

#include "editor_program_fixture.h"
#include "stored_items.h"

namespace {

// Window points of the tab panel (at 0, 40): the middle of Save; the rows of the block list
// and of the Sprites tab's Status (left) and Type (right) lists, 13 pixels each (the editor
// font's height) from 3 pixels below the list's top (the Status and Type lists' at 517).
constexpr int SAVE_X = 100, SAVE_Y = 229;
// The middle of Delete, beside Save, and of "+" (New) on its other side.
constexpr int DELETE_X = 151, DELETE_Y = 229;
constexpr int NEW_X = 49, NEW_Y = 229;
// The middle of the tab panel's name field.
constexpr int NAME_X = 120, NAME_Y = 259;
// The middle of Import, under the name field, and the preview it fills.
constexpr int IMPORT_X = 26, IMPORT_Y = 296;
constexpr SDL_Rect PREVIEW{200, 40, 1200, 960};
constexpr int STATUS_X = 55, TYPE_X = 144;
constexpr int choiceRowY(int row) { return 520 + ROW_HEIGHT * row - ROW_HEIGHT / 2; }
constexpr int blockRowY(int row) { return FIRST_ROW_Y + ROW_HEIGHT * (row - 1); }
// The tab panel, and its part below Save that shows the open block's fields.
constexpr SDL_Rect TAB_PANEL{0, 40, 200, 960};
constexpr SDL_Rect FIELDS{0, 240, 200, 760};
// The Status and Type lists' rows below the first, clear of a tooltip at the first.
constexpr SDL_Rect CHOICE_LISTS_BELOW_FIRST{0, choiceRowY(2) + 40, 200, 200};

// A suite of its own: each file's copy of the fixture is a type of its own.
class ImagesProgram : public EditorProgram {
protected:
    // A KDC file with one sprite "walker": one animation of four 16 x 16 frames, red, lime,
    // blue and yellow, each shown for 500 ms.
    std::string makeSpriteArchive() {
        const std::string path = uniqueTempPath("sprite") + ".kdc";
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(path.c_str());
        SDL_Surface* sheet = SDL_CreateSurface(64, 16, SDL_PIXELFORMAT_ARGB8888);
        const Uint32 colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
        for (int frame = 0; frame < 4; ++frame) {
            const SDL_Rect cell{frame * 16, 0, 16, 16};
            SDL_FillSurfaceRect(sheet, &cell, colours[frame]);
        }
        const int image = kit.imageMgr().loadFromSurface(sheet, "walkerSheet");
        SDL_DestroySurface(sheet);
        const int sprite = kit.spriteMgr().create("walker");
        Kestrova::Sprite* walker = kit.spriteMgr().get(sprite);
        EXPECT_EQ(walker->assignImage(image, 1), 0);
        EXPECT_TRUE(walker->setOffset(16, 16));
        EXPECT_TRUE(walker->setFrameTimeIndex(0, -1, 500));
        EXPECT_EQ(walker->save(archive, ""), 0);
        kit.spriteMgr().close(sprite);
        kit.archiveMgr().close(archive);
        return path;
    }
    // A KDC file with two tile sets of white pictures: "cut", 96 x 64 in tiles of 32 x 32, and
    // "whole", 100 x 50 drawn whole.
    std::string makeTileArchive() {
        const std::string path = uniqueTempPath("tiles") + ".kdc";
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(path.c_str());
        struct Made {
            const char* name;
            int width, height, tileSet;
        };
        for (const Made& made : {Made{"cut", 96, 64, 1}, Made{"whole", 100, 50, 0}}) {
            SDL_Surface* picture = SDL_CreateSurface(made.width, made.height, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillSurfaceRect(picture, nullptr, 0xFFFFFFFF);
            const int image = kit.imageMgr().loadFromSurface(picture, (std::string(made.name) + "Picture").c_str());
            SDL_DestroySurface(picture);
            const int id = kit.tileMgr().create(made.name);
            Kestrova::Tile* tile = kit.tileMgr().get(id);
            EXPECT_EQ(tile->assignImage(image, 1), 0);
            EXPECT_TRUE(tile->setOffset(made.tileSet, 32, 32));
            EXPECT_EQ(tile->save(archive, ""), 0);
            kit.tileMgr().close(id);
        }
        kit.archiveMgr().close(archive);
        return path;
    }
    // A new KDC file at `path` with one 24 x 16 blue picture named `name`, written by the kit.
    static void storeBluePicture(const std::string& path, const char* name) {
        std::remove(path.c_str());
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().create(path.c_str());
        ASSERT_GT(archive, 0);
        storePicture(archive, name, 24, 16, 0xFF3060A0);
        kit.archiveMgr().close(archive);
    }
    // Clicks the tab's box and waits until its panel shows.
    void openTab(const std::string& window, EditorTab tab) {
        ASSERT_TRUE(clickAndWait(window, tabX(tab), MENU_Y, TAB_PANEL)) << "the tab's panel never showed";
    }
    // Clicks the block list's row and waits until the panel shows the block's fields.
    void openRow(const std::string& window, int py) {
        ASSERT_TRUE(clickAndWait(window, FIRST_ROW_X, py, FIELDS)) << "the row's fields never showed";
    }
    // Clicks Save and waits for the note it shows in the window's corner for a moment.
    void save(const std::string& window) {
        SDL_Surface* before = screenshot(window);
        ASSERT_NE(before, nullptr);
        click(window, SAVE_X, SAVE_Y);
        const bool noticed =
            waitForScreen(window, [&](SDL_Surface* shot) { return changedPixels(before, shot, kNoteCorner) > 1000; });
        SDL_DestroySurface(before);
        ASSERT_TRUE(noticed) << "Save showed no notice";
    }
    // Screenshots until the pixel shows the colour; false when it never does within the time.
    bool waitForColour(const std::string& window, int px, int py, SDL_Color colour) {
        return waitForScreen(window, [&](SDL_Surface* shot) { return sameColour(at(shot, px, py), colour); });
    }
};

TEST_F(ImagesProgram, ClickingAnImageInTheListShowsItInThePreview) {
    const std::string window = showEditor({makeArchive()});
    ASSERT_FALSE(window.empty());

    // The list's first row lies at the top of the list, 20 below the tab panel's top at 40.
    click(window, FIRST_ROW_X, FIRST_ROW_Y);
    // The 8 x 8 image is centred in the preview area (1200 x 960 from (200, 40)): (796, 516).
    SDL_Surface* after = screenshotWhen(window, [](SDL_Surface* shot) {
        for (const auto& [px, py] : {std::pair{796, 516}, std::pair{800, 520}, std::pair{803, 523}})
            if (!sameColour(at(shot, px, py), SDL_Color{0x20, 0x80, 0xC0, 0xFF})) return false;
        return true;
    });
    EXPECT_NE(after, nullptr) << "the picture never appeared in the preview";
    if (after) {
        // Around it the checkerboard stays.
        for (const auto& [px, py] : {std::pair{795, 520}, std::pair{804, 520}, std::pair{800, 515}}) {
            const SDL_Color c = at(after, px, py);
            EXPECT_TRUE(grey(c, 0xC0) || grey(c, 0xFF)) << px << "," << py;
        }
    }
    SDL_DestroySurface(after);

    // Viewing changed nothing: the editor ends at its close question without asking to save.
    EXPECT_EQ(quitEditor(window), 0);
}

TEST_F(ImagesProgram, TheSpritePreviewShowsTheFirstFrameThenTheNextAfterItsTime) {
    const std::string window = showEditor({makeSpriteArchive()});
    ASSERT_FALSE(window.empty());

    // The Sprites tab, its list's first row, then its Preview box at the foot of its panel.
    openTab(window, TAB_SPRITES);
    openRow(window, FIRST_ROW_Y);
    click(window, 100, 972);
    // The preview panel stands 210 from the left and 10 above the bottom (690..990); its canvas
    // starts at (220, 722) and the frame's top left lies on the anchor (160, 113) of it.
    EXPECT_TRUE(waitForColour(window, 388, 843, SDL_Color{255, 0, 0, 255})) << "the first frame never showed";
    // Play, 36 left of the panel's middle and 8 above its foot.
    click(window, 344, 968);
    EXPECT_TRUE(waitForColour(window, 388, 843, SDL_Color{0, 255, 0, 255})) << "the next frame never showed";
}

TEST_F(ImagesProgram, TheSpriteRowsClickedAreTheOnesSaved) {
    const std::string path = makeSpriteArchive();
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());

    openTab(window, TAB_SPRITES);
    openRow(window, FIRST_ROW_Y);
    // A click on each list, then End: the last entry the list shows is the one stored.
    for (const int listX : {STATUS_X, TYPE_X}) {
        click(window, listX, choiceRowY(1));
        ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
        SDL_Surface* clicked = screenshot(window);
        key(window, "End");
        const bool moved = waitForSettledChange(window, clicked, CHOICE_LISTS_BELOW_FIRST);
        SDL_DestroySurface(clicked);
        ASSERT_TRUE(moved) << "End chose no other row";
    }
    save(window);
    ASSERT_EQ(quitEditor(window), 0);

    Kestrova::SpriteMgr& sprites = Kestrova::Main::instance().spriteMgr();
    const int stored = sprites.load(path.c_str(), "walker");
    Kestrova::Sprite* walker = sprites.get(stored);
    ASSERT_NE(walker, nullptr);
    unsigned short state = 0;
    Kestrova::eSpriteType type = Kestrova::ST_LOOP;
    EXPECT_GE(walker->getAnimStateIndex(0, &state), 0);
    EXPECT_GE(walker->getAnimTypeIndex(0, &type), 0);
    EXPECT_EQ(state >> 8, 8) << "DownRight";
    EXPECT_EQ(type, Kestrova::ST_RANDOM);
    sprites.close(stored);
}

TEST_F(ImagesProgram, ATileClickedAfterAnotherKeepsItsOwnFieldsWhenSaved) {
    const std::string path = makeTileArchive();
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());

    openTab(window, TAB_TILES);
    openRow(window, blockRowY(1));  // cut
    openRow(window, blockRowY(2));  // whole
    save(window);
    ASSERT_EQ(quitEditor(window), 0);

    Kestrova::TileMgr& tiles = Kestrova::Main::instance().tileMgr();
    struct Stored {
        const char* name;
        bool tileSet;
        int across, down;
    };
    for (const Stored& expected : {Stored{"whole", false, 1, 1}, Stored{"cut", true, 3, 2}}) {
        SCOPED_TRACE(expected.name);
        const int id = tiles.load(path.c_str(), expected.name);
        Kestrova::Tile* tile = tiles.get(id);
        ASSERT_NE(tile, nullptr);
        int across = 0, down = 0;
        EXPECT_EQ(tile->getOffset(nullptr, nullptr), expected.tileSet);
        tile->getTileCount(&across, &down);
        EXPECT_EQ((std::vector<int>{across, down}), (std::vector<int>{expected.across, expected.down}));
        tiles.close(id);
    }
}

// The Images tab's Delete of a picture a stored panel shows: the question has a line of text
// more than that of a picture nothing uses (the line naming the panel), No keeps the picture,
// and Yes deletes it while the panel stays stored. Read back by the kit once the editor ended.
TEST_F(ImagesProgram, DeletingAPictureAPanelShowsNamesThePanelInTheQuestion) {
    const std::string path = makeArchive();
    {
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().load(path.c_str(), Kestrova::AOM_READWRITE);
        ASSERT_GT(archive, 0);
        storePicture(archive, "pic", 8, 8, 0xFFC08020);
        const int hud = kit.guiMgr().create("Hud", Kestrova::GUIMgr::KIND_PANEL);
        EXPECT_EQ(kit.guiMgr().getPanel(hud)->createButton("Play", 1)->setBackgroundImage(archive, "pic", 0), 0);
        EXPECT_EQ(kit.guiMgr().getPanel(hud)->save(archive), 0);
        kit.guiMgr().close(hud);
        kit.archiveMgr().close(archive);
    }
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());

    // The pixel rows with text in the box Delete shows for the open item, which is answered
    // with `answer`: the box is where the window changed, its text the dark pixels below its
    // title bar and above its buttons; 0 when no box came.
    const auto questionTextRows = [&](const std::string& answer) {
        EXPECT_TRUE(waitUntilStill(window, kFlickerPixels));
        SDL_Surface* before = screenshot(window);
        click(window, DELETE_X, DELETE_Y);
        SDL_Surface* asked = screenshotWhen(window, [&](SDL_Surface* shot) {
            return changedPixels(before, shot, kBoxMiddle) > 1000;
        });
        int rows = 0;
        if (asked && waitUntilStill(window, kFlickerPixels)) {
            SDL_DestroySurface(asked);
            asked = screenshot(window);
            int top = -1, bottom = -1, left = 1400, right = -1;
            for (int py = 200; py < 800; py += 2)
                for (int px = 300; px < 1100; px += 2)
                    if (!sameColour(at(before, px, py), at(asked, px, py))) {
                        if (top < 0) top = py;
                        bottom = py;
                        left = std::min(left, px);
                        right = std::max(right, px);
                    }
            for (int py = top + 45; top >= 0 && py < bottom - 45; ++py) {
                int dark = 0;
                for (int px = left + 60; px < right - 10; ++px) {
                    const SDL_Color c = at(asked, px, py);
                    dark += c.r + c.g + c.b < 200;
                }
                rows += dark >= 2;
            }
        }
        SDL_DestroySurface(before);
        SDL_DestroySurface(asked);
        EXPECT_TRUE(answerBox(window, answer)) << "the question stayed";
        return rows;
    };
    openRow(window, blockRowY(1));  // hero
    const std::string undeleted = readWholeFile(path);
    const int plain = questionTextRows("n");
    openRow(window, blockRowY(2));  // pic
    const int naming = questionTextRows("n");
    ASSERT_GT(plain, 0) << "Delete asked nothing";
    EXPECT_GE(naming - plain, 6) << "the question of a picture the panel shows names no one";
    EXPECT_EQ(readWholeFile(path), undeleted) << "No changed the KDC file";

    questionTextRows("y");
    EXPECT_TRUE(waitUntil([&] { return readWholeFile(path) != undeleted; }, kEventLimit)) << "nothing was deleted";
    ASSERT_EQ(quitEditor(window), 0);
    EXPECT_FALSE(storedBlock(path, "pic", "ZOV_IMAGE").has_value()) << "Yes kept the picture";
    EXPECT_TRUE(storedBlock(path, "hero", "ZOV_IMAGE").has_value());
    EXPECT_TRUE(storedBlock(path, "Hud/Play", "ZOV_GUIWIDGET").has_value()) << "the panel went with the picture";
}

// A stored map is read whole or not at all: Delete of the picture its image layer shows is a box
// that OK closes, saying why nothing goes (not a question that Yes answers), and the kit still
// loads the map with its layer once the editor has let the file go.
TEST_F(ImagesProgram, APictureAStoredMapShowsStaysAndTheMapStillLoads) {
    const std::string path = uniqueTempPath("map_picture") + ".kdc";
    ASSERT_NO_FATAL_FAILURE(storeBluePicture(path, "cove.tmx_sign.png"));
    addTexts(path, {{"cove.tmx", "ZOV_XML",
                     "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" "
                     "height=\"4\" tilewidth=\"8\" tileheight=\"8\">\n <imagelayer id=\"1\" name=\"sign\">\n"
                     "  <image source=\"cove.tmx_sign.png\"/>\n </imagelayer>\n</map>\n"}});
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());
    openRow(window, blockRowY(1));
    const std::string stored = readWholeFile(path);
    ASSERT_TRUE(clickShowsBox(window, DELETE_X, DELETE_Y)) << "Delete showed no box";
    EXPECT_TRUE(answerBox(window, "o")) << "OK did not close the box: it asked instead of saying why";
    EXPECT_EQ(readWholeFile(path), stored) << "the KDC file changed";
    ASSERT_EQ(quitEditor(window), 0);

    EXPECT_TRUE(storedBlock(path, "cove.tmx_sign.png", "ZOV_IMAGE").has_value()) << "the picture was deleted";
    Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
    const int map = scenes.load(path.c_str(), "cove.tmx", nullptr);
    ASSERT_GT(map, 0) << scenes.getLoadError().c_str();
    Kestrova::SceneLayerImage* sign = scenes.get(map)->accessLayerImage(1);
    EXPECT_TRUE(sign && sign->getImageID() > 0) << "the map does not show its picture";
    scenes.close(map);
}

// A map that does not load for a reason of its own (it places an effect of an archive that is
// not there) counts against no store: the picture both maps show is saved again, and the map
// that loads still shows it.
TEST_F(ImagesProgram, APictureAMapThatDoesNotLoadAlsoShowsIsStored) {
    const std::string path = uniqueTempPath("beside_broken") + ".kdc";
    ASSERT_NO_FATAL_FAILURE(storeBluePicture(path, "sky.png"));
    const std::string head =
        "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
        "tilewidth=\"8\" tileheight=\"8\">\n <imagelayer id=\"1\" name=\"sky\">\n  <image source=\"sky.png\"/>\n"
        " </imagelayer>\n";
    addTexts(path, {{"lvlA.tmx", "ZOV_XML",
                     head + " <objectgroup id=\"2\" name=\"things\">\n  <object id=\"1\" name=\"ember\" "
                            "type=\"ZovParticle\" x=\"2\" y=\"2\"><properties><property name=\"zovscn_particle\" "
                            "value=\"kdc://gone.kdc/ember\"/></properties><point/></object>\n </objectgroup>\n</map>\n"},
                    {"lvlB.tmx", "ZOV_XML", head + "</map>\n"}});
    Kestrova::SceneMgr& scenes = Kestrova::Main::instance().sceneMgr();
    ASSERT_LE(scenes.load(path.c_str(), "lvlA.tmx", nullptr), 0) << "lvlA.tmx does not load already";
    const std::optional<std::string> blue = storedBlock(path, "sky.png", "ZOV_IMAGE");
    ASSERT_TRUE(blue.has_value());
    // A picture of the same size in another colour, which the file chooser answers with.
    const std::string picture = uniqueTempPath("green") + ".bmp";
    SDL_Surface* green = SDL_CreateSurface(24, 16, SDL_PIXELFORMAT_XRGB8888);
    SDL_FillSurfaceRect(green, nullptr, 0xFF20C040);
    ASSERT_TRUE(SDL_SaveBMP(green, picture.c_str()));
    SDL_DestroySurface(green);
    const std::string window = showEditor({path}, fileDialogsAnswering(picture));
    ASSERT_FALSE(window.empty());
    openRow(window, blockRowY(1));
    ASSERT_TRUE(clickAndWait(window, IMPORT_X, IMPORT_Y, PREVIEW)) << "the imported picture never showed";
    EXPECT_TRUE(clickChangesFile(window, SAVE_X, SAVE_Y, path)) << "Save stored nothing";
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    ASSERT_EQ(quitEditor(window), 0);

    const int map = scenes.load(path.c_str(), "lvlB.tmx", nullptr);
    ASSERT_GT(map, 0) << scenes.getLoadError().c_str();
    Kestrova::SceneLayerImage* sky = scenes.get(map)->accessLayerImage(1);
    EXPECT_TRUE(sky && sky->getImageID() > 0) << "the map does not show its picture";
    scenes.close(map);
    EXPECT_TRUE(storedBlock(path, "sky.png", "ZOV_IMAGE") != blue) << "the new picture is not what is stored";
    std::remove(picture.c_str());
}

// A name typed over "hero" and then lost with the user's consent on a tab switch used to stay
// in the field, so that Save on return stored a second image "hero9".
TEST_F(ImagesProgram, ARenameLostOnATabSwitchIsNotWhatSaveStoresOnReturn) {
    const std::string path = makeArchive();
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());
    openRow(window, FIRST_ROW_Y);
    click(window, NAME_X, NAME_Y);
    key(window, "ctrl+a");
    key(window, "Delete");
    run(x("xdotool type --delay 50 hero9 2>/dev/null"));
    key(window, "Return");

    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* typed = screenshot(window);
    ASSERT_NE(typed, nullptr);
    click(window, tabX(TAB_AUDIO), MENU_Y);
    const bool asked =
        waitForScreen(window, [&](SDL_Surface* shot) { return changedPixels(typed, shot, kBoxMiddle) > 1000; });
    SDL_DestroySurface(typed);
    ASSERT_TRUE(asked) << "no question about the unsaved rename";
    ASSERT_TRUE(answerBox(window, "y")) << "Yes did not close the question";
    openTab(window, TAB_IMAGES);
    save(window);
    ASSERT_EQ(quitEditor(window), 0);

    EXPECT_TRUE(storedBlock(path, "hero", "ZOV_IMAGE").has_value());
    EXPECT_FALSE(storedBlock(path, "hero9", "ZOV_IMAGE").has_value()) << "the lost rename was stored";
}

// A field typed into and left without Return when the editor is told to end (SIGTERM, as a
// closing session sends it): the question comes, No keeps the editor and the typed value,
// which the tab marks as unsaved, and Save stores it. Read back by the kit once the editor
// has ended.
struct TypedField {
    const char* what;
    EditorTab tab;
    int fieldX, fieldY;  // the middle of the field in the window
    const char* typed;
    bool sprite;  // the archive holds the sprite "walker", else the image "hero"
    std::function<void(const std::string& path)> expectStored;
};

void PrintTo(const TypedField& field, std::ostream* out) { *out << field.what; }

class TypedFieldOnQuit : public ImagesProgram, public ::testing::WithParamInterface<TypedField> {};

TEST_P(TypedFieldOnQuit, NoThenSaveStoresTheValueTheFieldShows) {
    const TypedField& field = GetParam();
    const std::string path = field.sprite ? makeSpriteArchive() : makeArchive();
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());
    if (field.tab != TAB_IMAGES) openTab(window, field.tab);
    openRow(window, FIRST_ROW_Y);
    ASSERT_NO_FATAL_FAILURE(typeInFieldThenQuitAnsweringNo(
        window, field.fieldX, field.fieldY, SDL_Rect{field.fieldX - 40, field.fieldY - 10, 80, 20}, field.typed));
    save(window);
    ASSERT_EQ(quitEditor(window), 0);
    field.expectStored(path);
}

INSTANTIATE_TEST_SUITE_P(
    ImagesProgram, TypedFieldOnQuit,
    ::testing::Values(
        TypedField{"ImagesAlphaMod", TAB_IMAGES, 83, 413, "77", false,
                   [](const std::string& path) { expectStoredAlphaMod(path, "hero", 77); }},
        TypedField{"ImagesColorMod", TAB_IMAGES, 120, 386, "#808080", false,
                   [](const std::string& path) { expectStoredColorMod(path, "hero", {0x80, 0x80, 0x80}); }},
        TypedField{"ImagesName", TAB_IMAGES, NAME_X, NAME_Y, "banner", false,
                   [](const std::string& path) { expectStoredImage(path, "banner"); }},
        TypedField{"SpritesFrameTime", TAB_SPRITES, 93, 731, "250", true,
                   [](const std::string& path) { expectStoredFirstFrameTime(path, "walker", 250); }}),
    [](const ::testing::TestParamInfo<TypedField>& info) { return std::string(info.param.what); });

// A field of "hero" changed, a row click or "+" asks about it and is answered No, and the
// field's stored value is typed back: that is no change, so the same click asks nothing and
// opens what it was meant to; nothing was stored, as the kit reads the file once the editor
// has ended.
struct TypedBack {
    const char* what;
    int fieldX, fieldY;  // the middle of the field in the window
    const char* typed;
    const char* stored;
    int clickX, clickY;  // the row click or "+" that asks
};

void PrintTo(const TypedBack& typedBack, std::ostream* out) { *out << typedBack.what; }

class TypedBackAfterNo : public ImagesProgram, public ::testing::WithParamInterface<TypedBack> {
protected:
    // Types `text` over the field at (px, py) and presses Return.
    void retype(const std::string& window, int px, int py, const char* text) {
        click(window, px, py);
        key(window, "ctrl+a");
        key(window, "Delete");
        run(x(std::string("xdotool type --delay 50 '") + text + "' 2>/dev/null"));
        key(window, "Return");
    }
};

TEST_P(TypedBackAfterNo, IsNoChangeAndTheClickThenAsksNothing) {
    const TypedBack& c = GetParam();
    const std::string path = makeArchive();
    {
        Kestrova::Main& kit = Kestrova::Main::instance();
        const int archive = kit.archiveMgr().load(path.c_str(), Kestrova::AOM_READWRITE);
        ASSERT_GT(archive, 0);
        storePicture(archive, "villain", 8, 8, 0xFFC08020);
        kit.archiveMgr().close(archive);
    }
    const std::string window = showEditor({path});
    ASSERT_FALSE(window.empty());
    openRow(window, FIRST_ROW_Y);

    retype(window, c.fieldX, c.fieldY, c.typed);
    ASSERT_TRUE(waitForScreen(window, [](SDL_Surface* shot) { return unsavedMarkPixels(shot) > 0; }))
        << "the change was not marked";
    ASSERT_TRUE(clickShowsBox(window, c.clickX, c.clickY)) << "the click asked nothing about the change";
    ASSERT_TRUE(answerBox(window, "n")) << "No did not close the question";

    retype(window, c.fieldX, c.fieldY, c.stored);
    ASSERT_TRUE(waitUntilStill(window, kFlickerPixels));
    SDL_Surface* before = screenshot(window);
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(clickAndWait(window, c.clickX, c.clickY, FIELDS)) << "the click did not open its item";
    SDL_Surface* after = screenshot(window);
    ASSERT_NE(after, nullptr);
    EXPECT_LT(changedPixels(before, after, kBoxMiddle), 1000) << "the click asked again";
    SDL_DestroySurface(before);
    SDL_DestroySurface(after);
    ASSERT_EQ(quitEditor(window), 0);

    expectStoredAlphaMod(path, "hero", 255);
    EXPECT_FALSE(storedBlock(path, c.typed, "ZOV_IMAGE").has_value()) << "the refused change was stored";
}

INSTANTIATE_TEST_SUITE_P(
    ImagesProgram, TypedBackAfterNo,
    ::testing::Values(TypedBack{"NameThenRowClick", NAME_X, NAME_Y, "hero9", "hero", FIRST_ROW_X, blockRowY(2)},
                      TypedBack{"NameThenNew", NAME_X, NAME_Y, "hero9", "hero", NEW_X, NEW_Y},
                      TypedBack{"AlphaModThenRowClick", 83, 413, "100", "255", FIRST_ROW_X, blockRowY(2)},
                      TypedBack{"AlphaModThenNew", 83, 413, "100", "255", NEW_X, NEW_Y}),
    [](const ::testing::TestParamInfo<TypedBack>& info) { return std::string(info.param.what); });

}  // namespace
