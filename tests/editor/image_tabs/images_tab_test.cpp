// The Images tab as a user meets it: pictures of every format it imports come out of its PNG
// export with the same pixels, the preview zooms within its limits and pans, the colour key is
// offered only to pictures without alpha, items are saved, reloaded and deleted as blocks, and
// an export named by a hostile name stays beside the archive.
#include <Kestrova/Cursor.h>
#include <Kestrova/Image.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>
#include <Kestrova/WidgetSimple.h>

#include <cctype>
#include <cstdio>
#include <fstream>

#include "gif_shapes.h"
#include "image_tabs_fixture.h"
#include "tabs/ctrl_cursors.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/ctrl_tiles.h"

using namespace Kestrova;

namespace {

constexpr const char* ADWAITA_ICON = "/usr/share/icons/Adwaita/48x48/places/user-trash.png";

// The largest difference of a colour component between two picture files as PIL reads them,
// over pixels visible in either (alpha compared everywhere); -1 when they cannot be compared.
int pilDifference(const std::string& a, const std::string& b) {
    const std::string script =
        "import sys\nfrom PIL import Image\n"
        "a=Image.open(sys.argv[1]).convert('RGBA');b=Image.open(sys.argv[2]).convert('RGBA')\n"
        "if a.size!=b.size: print(-1); sys.exit()\n"
        "m=0\n"
        "for p,q in zip(a.getdata(),b.getdata()):\n"
        "  m=max(m,abs(p[3]-q[3]))\n"
        "  if p[3] or q[3]: m=max(m,max(abs(p[i]-q[i]) for i in range(3)))\n"
        "print(m)\n";
    const std::string file = testing::TempDir() + "kestrova_pil_compare_" + std::to_string(getpid()) + ".py";
    std::ofstream(file) << script;
    const std::string command = "/usr/bin/python3 " + file + " '" + a + "' '" + b + "' 2>/dev/null";
    int difference = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%d", &difference) != 1) difference = -1;
        pclose(pipe);
    }
    std::remove(file.c_str());
    return difference;
}

class ImagesTab : public ImageTabsTest {
protected:
    CtrlImages& images() { return tab<CtrlImages>(); }
    Image* shown() { return kit().imageMgr().get(images().getDisplayImageId()); }

    // A picture of one colour imported and saved under the name, as a user stores a first image.
    void storePlainImage(const std::string& name, const std::string& size, const std::string& colour) {
        const std::string picture = directory + "/" + name + ".png";
        ASSERT_TRUE(make("convert -size " + size + " xc:" + colour + " PNG24:'" + picture + "'"));
        ASSERT_EQ(import(images(), picture), 0);
        setText(images(), CtrlBase::ID_NAME_FIELD, name);
        ASSERT_EQ(images().onAction(CtrlBase::ID_SAVE, 0), 0);
    }
};

TEST_F(ImagesTab, EveryImportedFormatIsExportedWithTheSamePixels) {
    struct Case {
        const char* file;
        const char* command;  // makes the file from "%s", its path; empty for the icon theme's
        int tolerance;        // JPEG and lossy WebP may be decoded a little apart by PIL
    };
    const Case cases[] = {
        {"icon.png", "", 0},
        {"photo.jpg", "convert -size 40x30 gradient:red-blue -quality 90 '%s'", 3},
        {"plain.bmp", "convert -size 24x16 gradient:yellow-navy BMP3:'%s'", 0},
        {"targa.tga", "convert -size 17x9 gradient:white-green '%s'", 0},
        {"paint.pcx", "convert -size 20x12 gradient:orange-purple '%s'", 0},
        {"palette.png",
         "convert -size 20x20 xc:none -fill red -draw 'rectangle 2,2 10,10' -fill blue -draw 'rectangle 11,11 17,17' "
         "PNG8:'%s'",
         0},
        {"rgb.png", "convert -size 21x13 gradient:cyan-maroon PNG24:'%s'", 0},
        // RGB with a transparent colour (tRNS), of 8 and 16 bits a sample.
        {"keyed.png", "convert -size 20x12 xc:red -fill blue -draw 'rectangle 5,3 10,8' -transparent red PNG24:'%s'", 0},
        {"keyed16.png", "convert -size 20x12 xc:red -fill blue -draw 'rectangle 5,3 10,8' -transparent red PNG48:'%s'",
         0},
        {"lossy.webp", "convert -size 32x24 gradient:pink-teal PNG24:'%s.png' && cwebp -quiet -q 80 '%s.png' -o '%s'",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string source = directory + "/" + c.file;
        if (*c.command == '\0') {
            source = ADWAITA_ICON;
        } else {
            char command[512];
            std::snprintf(command, sizeof command, c.command, source.c_str(), source.c_str(), source.c_str());
            ASSERT_TRUE(make(command)) << command;
        }
        ASSERT_EQ(import(images(), source), 0);
        ASSERT_NE(shown(), nullptr);
        const std::vector<uint8_t> imported = visiblePixels(shown()->getSurface());

        std::string stem = std::string("out_") + c.file;
        stem[stem.rfind('.')] = '_';
        setText(images(), CtrlBase::ID_NAME_FIELD, stem);
        EXPECT_EQ(images().onAction(CtrlImages::ID_EXPORT, 0), 0);
        const std::string exported = directory + "/" + stem + ".png";
        ASSERT_TRUE(std::filesystem::exists(exported));
        EXPECT_EQ(lastTimedBox(), "Image: export\nImage saved to \"" + exported + "\".");

        // The kit reads back exactly what it showed; PIL reads the export as it read the source.
        const int back = kit().imageMgr().loadFromFile(exported.c_str(), "readBack");
        ASSERT_GT(back, 0);
        EXPECT_EQ(visiblePixels(kit().imageMgr().get(back)->getSurface()), imported);
        kit().imageMgr().close(back);
        const int difference = pilDifference(source, exported);
        EXPECT_GE(difference, 0);
        EXPECT_LE(difference, c.tolerance);
    }
}

// A GIF of each shape common tools write (an optimised animation's cropped first picture among
// them) is shown and stored as its first frame on its logical screen, as PIL composes it.
TEST_F(ImagesTab, AGifIsShownAndStoredAtItsLogicalScreen) {
    const GifShapes& made = GifShapes::once();
    ASSERT_TRUE(made.made) << "ImageMagick's convert and Python's PIL are needed (scripts/deps.sh installs them)";
    int stored = 0;
    for (const GifShape& shape : made.shapes) {
        SCOPED_TRACE(shape.file);
        ASSERT_EQ(import(images(), made.path(shape)), 0);
        const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height) + " ";
        EXPECT_EQ(labelText(images(), CtrlImages::ID_RESOLUTION).substr(0, size.size()), size);
        const std::string name = "gif" + std::to_string(++stored);
        setText(images(), CtrlBase::ID_NAME_FIELD, name);
        ASSERT_EQ(images().onAction(CtrlBase::ID_SAVE, 0), 0);
        images().onAction(CtrlBase::ID_NEW, 0);

        const int back = kit().imageMgr().load(archivePath.c_str(), name.c_str());
        ASSERT_GT(back, 0);
        EXPECT_EQ(differenceFromPil(kit().imageMgr().get(back)->getSurface(), shape, made.frame(shape, 0)), "");
        kit().imageMgr().close(back);
    }
}

TEST_F(ImagesTab, AFailedImportLeavesTheShownImageAndLeaksNothing) {
    const std::string good = directory + "/good.png";
    ASSERT_TRUE(make("convert -size 10x10 xc:red PNG24:'" + good + "'"));
    ASSERT_EQ(import(images(), good), 0);
    const int before = images().getDisplayImageId();

    // The box says why the kit refused the file, in the kit's own words.
    const std::string broken = directory + "/broken.png";
    std::ofstream(broken) << "not a picture at all";
    const std::string icon = directory + "/flat.ico";
    ASSERT_TRUE(make("convert -size 16x16 xc:blue '" + icon + "'"));
    const std::string trueType = directory + "/Sans.ttf";
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", trueType);
    const std::string notPicture =
        "Not a picture the kit reads (BMP, PNG, JPEG, GIF, PCX, WebP and TGA; TGA only from a file named .tga).";
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {broken, notPicture},
        {trueType, "The file is a TrueType or OpenType font, not a picture.\n\n" + notPicture},
        {"/usr/share/sounds/alsa/Front_Center.wav", notPicture},
        {icon, "ICO pictures are not read; the kit reads BMP, PNG, JPEG, GIF, PCX, WebP and TGA."},
        {directory + "/missing.png", "Couldn't open "},
    };
    for (const auto& c : cases) {
        std::string box;
        EXPECT_EQ(answering(SDLK_O, box, [&] { return import(images(), c.path); }), -1) << c.path;
        EXPECT_EQ(box.rfind("Image import\nImage could not be imported.\n\n" + c.reason, 0), 0u) << box;
        EXPECT_EQ(images().getDisplayImageId(), before);
        EXPECT_EQ(openImports(), 1) << "only the shown import";
    }

    dialogAnswer().clear();
    EXPECT_EQ(images().onAction(CtrlImages::ID_IMPORT, 0), -1) << "a cancelled dialog";
    EXPECT_EQ(images().getDisplayImageId(), before);
}

TEST_F(ImagesTab, ZoomStaysWithinItsLimitsAndTheMouseZoomsAndPans) {
    EXPECT_FALSE(enabled(images(), CtrlImages::ID_ZOOM_IN)) << "no image, no zoom";
    const std::string picture = directory + "/p.png";
    ASSERT_TRUE(make("convert -size 40x20 xc:green PNG24:'" + picture + "'"));
    ASSERT_EQ(import(images(), picture), 0);
    EXPECT_TRUE(enabled(images(), CtrlImages::ID_ZOOM_IN));

    for (int i = 0; i < 6; ++i) images().onAction(CtrlImages::ID_ZOOM_OUT, 0);
    EXPECT_FLOAT_EQ(images().getZoom(), 0.25f);
    EXPECT_EQ(labelText(images(), CtrlImages::ID_ZOOM_LABEL), "Zoom: 0.25");
    for (int i = 0; i < 20; ++i) images().onAction(CtrlImages::ID_ZOOM_IN, 0);
    EXPECT_FLOAT_EQ(images().getZoom(), 4.0f);
    EXPECT_EQ(labelText(images(), CtrlImages::ID_ZOOM_LABEL), "Zoom: 4.00");
    // 160 x 80 centred in the 1200 x 960 area right of the panel and below the menu.
    const SDL_FRect rect = images().getPreviewRect();
    EXPECT_EQ((std::vector<float>{rect.x, rect.y, rect.w, rect.h}), (std::vector<float>{720, 480, 160, 80}));

    // A drag that leaves the area keeps panning until the button goes up anywhere.
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 700;
    event.button.y = 500;
    app->handleEvent(event);
    event = SDL_Event{};
    event.type = SDL_EVENT_MOUSE_MOTION;
    event.motion.x = 100;
    event.motion.y = 530;
    app->handleEvent(event);
    EXPECT_FLOAT_EQ(images().getPreviewRect().x, 120);
    EXPECT_FLOAT_EQ(images().getPreviewRect().y, 510);
    event = SDL_Event{};
    event.type = SDL_EVENT_MOUSE_BUTTON_UP;
    event.button.button = SDL_BUTTON_LEFT;
    app->handleEvent(event);
    event = SDL_Event{};
    event.type = SDL_EVENT_MOUSE_MOTION;
    event.motion.x = 300;
    app->handleEvent(event);
    EXPECT_FLOAT_EQ(images().getPreviewRect().x, 120) << "no drag after the release";

    // The wheel over the area zooms; a middle click outside the area does nothing, inside it
    // resets zoom and pan.
    driver->moveMouse(800, 500);
    event = SDL_Event{};
    event.type = SDL_EVENT_MOUSE_WHEEL;
    event.wheel.y = -1;
    app->handleEvent(event);
    EXPECT_FLOAT_EQ(images().getZoom(), 3.75f);
    event = SDL_Event{};
    event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    event.button.button = SDL_BUTTON_MIDDLE;
    event.button.x = 100;
    event.button.y = 500;
    app->handleEvent(event);
    EXPECT_FLOAT_EQ(images().getZoom(), 3.75f);
    event.button.x = 900;
    app->handleEvent(event);
    EXPECT_FLOAT_EQ(images().getZoom(), 1.0f);
    EXPECT_EQ(labelText(images(), CtrlImages::ID_ZOOM_LABEL), "Zoom: 1.00");
    EXPECT_FLOAT_EQ(images().getPreviewRect().x, 780);
}

TEST_F(ImagesTab, TheColorKeyIsOfferedOnlyToPicturesWithoutAlpha) {
    ASSERT_EQ(import(images(), ADWAITA_ICON), 0);
    EXPECT_FALSE(enabled(images(), CtrlImages::ID_KEY_ON));
    EXPECT_FALSE(enabled(images(), CtrlImages::ID_KEY_FIELD));

    const std::string rgb = directory + "/rgb.png";
    ASSERT_TRUE(make("convert -size 8x8 xc:white -fill red -draw 'point 1,1' PNG24:'" + rgb + "'"));
    ASSERT_EQ(import(images(), rgb), 0);
    EXPECT_TRUE(enabled(images(), CtrlImages::ID_KEY_ON));
    EXPECT_FALSE(enabled(images(), CtrlImages::ID_KEY_FIELD)) << "the field waits for On";
    images().getPanel()->getCheckBox(CtrlImages::ID_KEY_ON)->setChecked(true);
    images().onAction(CtrlImages::ID_KEY_ON, 1);
    EXPECT_TRUE(enabled(images(), CtrlImages::ID_KEY_FIELD));
    images().setModified(false);

    short r = 0, g = 0, b = 0;
    for (const char* typo : {"#FF00", "#FF00G0"}) {
        setText(images(), CtrlImages::ID_KEY_FIELD, typo);
        images().onAction(CtrlImages::ID_KEY_FIELD, 0);
        shown()->getColorKey(r, g, b);
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 0, 0})) << typo;
        EXPECT_FALSE(images().isModified()) << typo;
    }
    setText(images(), CtrlImages::ID_KEY_FIELD, "#FF0000");
    images().onAction(CtrlImages::ID_KEY_FIELD, 0);
    shown()->getColorKey(r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 0, 0}));
    EXPECT_TRUE(images().isModified());

    images().getPanel()->getCheckBox(CtrlImages::ID_KEY_ON)->setChecked(false);
    images().onAction(CtrlImages::ID_KEY_ON, 0);
    shown()->getColorKey(r, g, b);
    EXPECT_LT(r, 0) << "unchecking removes the key";

    // Colour and alpha modulation reach the image.
    setText(images(), CtrlImages::ID_MOD_FIELD, "#102030");
    images().onAction(CtrlImages::ID_MOD_FIELD, 0);
    setNumber(images(), CtrlImages::ID_ALPHA, 77);
    images().onAction(CtrlImages::ID_ALPHA, 0);
    uint8_t mr = 0, mg = 0, mb = 0;
    shown()->getColorMod(mr, mg, mb);
    EXPECT_EQ((std::vector<int>{mr, mg, mb, shown()->getAlphaMod()}), (std::vector<int>{0x10, 0x20, 0x30, 77}));
}

TEST_F(ImagesTab, ItemsAreSavedReloadedAndDeletedAsBlocks) {
    const std::string picture = directory + "/p.png";
    ASSERT_TRUE(make("convert -size 6x5 xc:blue PNG24:'" + picture + "'"));
    ASSERT_EQ(import(images(), picture), 0);
    std::string box;
    images().onAction(CtrlBase::ID_SAVE, 0);
    EXPECT_EQ(lastTimedBox(), "Image: save to KDC\nImage name cannot be empty.");
    EXPECT_TRUE(liveBlocks().empty());

    setText(images(), CtrlBase::ID_NAME_FIELD, "hero");
    EXPECT_EQ(images().onAction(CtrlBase::ID_SAVE, 0), 0);
    EXPECT_EQ(liveBlocks(), (std::vector<std::string>{"hero:ZOV_IMAGE"}));
    EXPECT_EQ(images().getItemHandle(), images().getDisplayImageId());
    // Saving under another name keeps the first block.
    setText(images(), CtrlBase::ID_NAME_FIELD, "hero2");
    EXPECT_EQ(images().onAction(CtrlBase::ID_SAVE, 0), 0);
    EXPECT_EQ(liveBlocks(), (std::vector<std::string>{"hero:ZOV_IMAGE", "hero2:ZOV_IMAGE"}));

    images().onAction(CtrlBase::ID_NEW, 0);
    EXPECT_EQ(images().getDisplayImageId(), 0);
    EXPECT_EQ(labelText(images(), CtrlImages::ID_RESOLUTION), "No image");
    EXPECT_EQ(select(images(), "hero"), 0);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->getWidth(), 6);
    EXPECT_EQ(labelText(images(), CtrlImages::ID_RESOLUTION).rfind("6x5 ", 0), 0u);

    // No answers No; Yes deletes the block and nothing else.
    EXPECT_EQ(answering(SDLK_N, box, [&] { return images().onAction(CtrlBase::ID_DELETE, 0); }), -1);
    EXPECT_EQ(box, "Delete Image\nAre you sure you want to delete \"hero\" Image?");
    EXPECT_EQ(liveBlocks().size(), 2u);
    EXPECT_EQ(answering(SDLK_Y, box, [&] { return images().onAction(CtrlBase::ID_DELETE, 0); }), 4);
    EXPECT_EQ(liveBlocks(), (std::vector<std::string>{"hero2:ZOV_IMAGE"}));
    EXPECT_EQ(images().getDisplayImageId(), 0);
}

// An image another tab's item holds open (an effect showing it) stays stored, and the box says
// why, so the user knows what to close first.
TEST_F(ImagesTab, ADeleteRefusedBecauseAnotherItemHoldsThePictureSaysSo) {
    ASSERT_NO_FATAL_FAILURE(storePlainImage("mid", "6x5", "blue"));
    const int heldElsewhere = kit().imageMgr().load(status->archiveId, "mid");
    ASSERT_GT(heldElsewhere, 0);

    std::string question, refusal;
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.then([&] { question = boxText(frontPanel()); })
            .key(SDLK_Y)
            .wait(2)
            .then([&] { refusal = boxText(frontPanel()); })
            .key(SDLK_O);
        EXPECT_EQ(images().onAction(CtrlBase::ID_DELETE, 0), -1);
    }
    EXPECT_EQ(question, "Delete Image\nAre you sure you want to delete \"mid\" Image?");
    EXPECT_EQ(refusal, "Delete Image\nImage could not be deleted.\n\"mid\" is open in another tab, where an item "
                       "shows it (an effect, a sprite, a panel or a map). Close that item there, then delete it again.");
    EXPECT_EQ(liveBlocks(), (std::vector<std::string>{"mid:ZOV_IMAGE"}));
    kit().imageMgr().close(heldElsewhere);
}

TEST_F(ImagesTab, SavingOverAnotherStoredImageAsksFirst) {
    clickTab(CtrlImages::TAB_ID);
    const std::string first = directory + "/first.png", second = directory + "/second.png";
    ASSERT_TRUE(make("convert -size 8x8 xc:white PNG24:'" + first + "'"));
    ASSERT_TRUE(make("convert -size 8x8 xc:red PNG24:'" + second + "'"));
    expectReplaceAsked(images(), "an image", "ZOV_IMAGE", first, second);
}

// A sprite's picture is stored as its hidden companion "#S_" and the sprite's name: a name the
// user types may match it, and every tab of the family says at once that such names are the
// editor's own, before asking about replacing what is stored under it.
TEST_F(ImagesTab, NamesOfTheEditorsOwnAreRefusedBeforeAnyQuestion) {
    Archive::Block companion;
    std::snprintf(companion.name, sizeof companion.name, "%s", "#S_walker");
    std::snprintf(companion.type, sizeof companion.type, "%s", "ZOV_IMAGE");
    uint8_t bytes[] = {1, 2, 3, 4};
    companion.data = bytes;
    companion.size = sizeof bytes;
    ASSERT_EQ(archive().blockAdd(companion), 0);
    companion.data = nullptr;
    const uint64_t storedHash = companion.hash;
    const std::string picture = directory + "/walker.png";
    ASSERT_TRUE(make("convert -size 8x8 xc:blue PNG24:'" + picture + "'"));

    struct Name {
        const char* typed;
        const char* says;
    };
    const Name names[] = {
        {"#S_walker", "Names beginning with \"#\" are the editor's own: they mark the hidden companions of other "
                      "resources.\nPlease choose another name."},
        {"@edzov/walker", "Names beginning with \"@\" are the editor's own: they mark the resources built into the "
                          "program.\nPlease choose another name."},
    };
    for (CtrlBase* each : app->getControllers()) {
        auto* family = dynamic_cast<CtrlImages*>(each);
        if (!family) continue;
        // Leaving a tab with a typed name asks about dropping it.
        std::string leaving;
        answeringBoxTitled("Unsaved changes", SDLK_Y, leaving, [&] { clickTab(family->getTabId()); });
        // The Images tab holds a picture, as when the user met the question.
        if (family->getTabId() == CtrlImages::TAB_ID) importByClick(*family, picture);
        // "Images" asks about replacing an "image".
        std::string kind = family->getName().c_str();
        kind = static_cast<char>(std::tolower(kind[0])) + kind.substr(1, kind.size() - 2);
        for (const Name& name : names) {
            SCOPED_TRACE(std::string(family->getName().c_str()) + " " + name.typed);
            typeInto(family->getPanel(), CtrlBase::ID_NAME_FIELD, name.typed);
            std::string question;
            // The other tabs hold no item here, and their Save button waits for one: the action
            // it sends is sent as it is.
            answeringBoxTitled("Replace " + kind, SDLK_Y, question, [&] {
                if (family->getTabId() == CtrlImages::TAB_ID)
                    clickWidget(family->getPanel(), CtrlBase::ID_SAVE);
                else
                    app->onAction(CtrlBase::ID_SAVE, 0);
            });
            EXPECT_EQ(question, "") << "no question about the stored companion";
            const std::string box = lastTimedBox();
            EXPECT_EQ(box.substr(box.find('\n') + 1), name.says);
        }
    }
    Archive::Block stored;
    std::snprintf(stored.name, sizeof stored.name, "%s", "#S_walker");
    std::snprintf(stored.type, sizeof stored.type, "%s", "ZOV_IMAGE");
    ASSERT_GE(archive().blockSearch(stored), 0);
    EXPECT_EQ(stored.hash, storedHash) << "the companion is as it was";
    EXPECT_EQ(liveBlocks(), (std::vector<std::string>{"#S_walker:ZOV_IMAGE"})) << "nothing else was stored";
}

// An effect's image is the picture the effect loads and the effect's own: the list leaves it out
// (while images merely named like one stay), and a picture saved under its name is refused by a
// box that names the effect, even after Yes to the question about replacing a stored image, and
// the effect still loads.
TEST_F(ImagesTab, AnEffectsImageIsNotListedAndSavingOverItIsRefusedNamingTheEffect) {
    clickTab(CtrlImages::TAB_ID);
    const std::string small = directory + "/small.png", wide = directory + "/wide.png";
    ASSERT_TRUE(make("convert -size 16x16 xc:blue PNG24:'" + small + "'"));
    ASSERT_TRUE(make("convert -size 65x64 xc:red PNG24:'" + wide + "'"));
    for (const char* name : {"small", "hero_im0", "dot_im0"}) {
        clickThroughBoxes(images(), CtrlBase::ID_NEW, {SDLK_Y});
        importByClick(images(), small);
        typeInto(images().getPanel(), CtrlBase::ID_NAME_FIELD, name);
        clickWidget(images().getPanel(), CtrlBase::ID_SAVE);
    }
    // The kit stores an effect with the image as its visual beside its own copy, "fx_im0"; the
    // effect "dot" draws points and keeps no picture.
    const int picture = kit().imageMgr().load(status->archiveId, "small");
    const int fx = kit().particleMgr().create("fx");
    ASSERT_TRUE(kit().particleMgr().get(fx)->setVisual(PV_IMAGE, picture, -1));
    ASSERT_EQ(kit().particleMgr().get(fx)->save(status->archiveId, "fx"), 0);
    kit().particleMgr().close(fx);
    kit().imageMgr().close(picture);
    const int dot = kit().particleMgr().create("dot");
    ASSERT_EQ(kit().particleMgr().get(dot)->save(status->archiveId, "dot"), 0);
    kit().particleMgr().close(dot);
    status->listsChanged = true;
    app->updateFrame();
    const uint64_t companion = storedHash("fx_im0", "ZOV_IMAGE");
    ASSERT_NE(companion, 0u);
    EXPECT_EQ(listed(images()), (std::vector<std::string>{"dot_im0", "hero_im0", "small"}));

    // A new picture under its name.
    clickThroughBoxes(images(), CtrlBase::ID_NEW, {SDLK_Y});
    importByClick(images(), wide);
    typeInto(images().getPanel(), CtrlBase::ID_NAME_FIELD, "fx_im0");
    const std::string box = clickThroughBoxes(images(), CtrlBase::ID_SAVE, {SDLK_Y, SDLK_O});
    EXPECT_NE(box.find("\"fx\""), std::string::npos) << box;
    EXPECT_EQ(storedHash("fx_im0", "ZOV_IMAGE"), companion);
    EXPECT_EQ(listed(images()), (std::vector<std::string>{"dot_im0", "hero_im0", "small"}));

    const int loaded = kit().particleMgr().load(status->archiveId, "fx");
    EXPECT_GT(loaded, 0) << "the effect still loads";
    if (loaded > 0) kit().particleMgr().close(loaded);
}

// A sprite, cursor or tile set keeps its picture in a hidden image block beside its record: with
// that block gone it cannot be opened, and the box says which block is missing.
TEST_F(ImagesTab, AnItemWhosePictureBlockIsGoneNamesItInTheLoadBox) {
    const auto picture = [] {
        SDL_Surface* surface = SDL_CreateSurface(16, 16, SDL_PIXELFORMAT_RGBA8888);
        SDL_FillSurfaceRect(surface, nullptr, 0xFFFFFFFF);
        const int id = kit().imageMgr().loadFromSurface(surface, "picture");
        SDL_DestroySurface(surface);
        return id;
    };
    const int archiveId = status->archiveId;
    const struct {
        int tabId;
        const char* item;
        const char* kind;
        std::function<int()> store;
    } cases[] = {
        {CtrlSprites::TAB_ID, "walker", "Sprite",
         [&] {
             const int id = kit().spriteMgr().create("walker");
             Sprite* sprite = kit().spriteMgr().get(id);
             const int saved = sprite->assignImage(picture(), 1) == 0 && sprite->setOffset(16, 16)
                                   ? sprite->save(archiveId, "")
                                   : -1;
             kit().spriteMgr().close(id);
             return saved;
         }},
        {CtrlCursors::TAB_ID, "arrow", "Cursor",
         [&] {
             const int id = kit().cursorMgr().create("arrow");
             Cursor* cursor = kit().cursorMgr().get(id);
             const int saved = cursor->assignImage(picture(), 1) == 0 ? cursor->save(archiveId, "") : -1;
             kit().cursorMgr().close(id);
             return saved;
         }},
        {CtrlTiles::TAB_ID, "ground", "Tile",
         [&] {
             const int id = kit().tileMgr().create("ground");
             Tile* tile = kit().tileMgr().get(id);
             const int saved = tile->assignImage(picture(), 1) == 0 && tile->setOffset(1, 8, 8)
                                   ? tile->save(archiveId, "")
                                   : -1;
             kit().tileMgr().close(id);
             return saved;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(c.store(), 0);
        const std::string hidden = std::string("#") + c.kind[0] + "_" + c.item;
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", hidden.c_str());
        std::snprintf(block.type, sizeof block.type, "ZOV_IMAGE");
        ASSERT_EQ(archive().blockDelete(block), 0);
        clickTab(c.tabId);
        status->listsChanged = true;
        app->updateFrame();
        CtrlImages* on = nullptr;
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == c.tabId) on = dynamic_cast<CtrlImages*>(controller);
        ASSERT_NE(on, nullptr);
        std::string box;
        EXPECT_EQ(answering(SDLK_O, box, [&] { return select(*on, c.item); }), -1);
        EXPECT_EQ(box, "Loading resource\n" + std::string(c.kind) +
                           " resource could not be loaded.\n\nIt is stored with blocks the archive does not hold:\n- \"" +
                           hidden + "\" (ZOV_IMAGE)");
    }
}

TEST_F(ImagesTab, AnImageThatCannotBeLoadedKeepsTheShownItem) {
    ASSERT_NO_FATAL_FAILURE(storePlainImage("good", "3x3", "blue"));
    Archive::Block bad;
    std::snprintf(bad.name, sizeof bad.name, "bad");
    std::snprintf(bad.type, sizeof bad.type, "ZOV_IMAGE");
    uint8_t bytes[4] = {10, 0, 0, 0};
    bad.data = bytes;
    bad.size = sizeof bytes;
    ASSERT_GE(archive().blockAdd(bad), 0);
    images().refreshList();
    const int shownBefore = images().getDisplayImageId();

    std::string box;
    EXPECT_EQ(answering(SDLK_O, box, [&] { return select(images(), "bad"); }), -1);
    EXPECT_EQ(box.rfind("Loading resource\nImage 'bad' could not be loaded.\n\nError code: ", 0), 0u) << box;
    EXPECT_EQ(images().getDisplayImageId(), shownBefore);
    Kestrova::string field;
    images().getPanel()->getTextEdit(CtrlBase::ID_NAME_FIELD)->getText(field);
    EXPECT_EQ(field, "good");
    EXPECT_NE(logText().find("[CtrlImages] Error: could not load image 'bad'"), std::string::npos);
}

TEST_F(ImagesTab, AnExportNamedByAHostileNameStaysBesideTheArchive) {
    const std::string picture = directory + "/p.png";
    ASSERT_TRUE(make("convert -size 4x4 xc:red PNG24:'" + picture + "'"));
    ASSERT_EQ(import(images(), picture), 0);
    const std::string outside = std::filesystem::path(directory).parent_path().parent_path().string();
    struct Case {
        const char* name;
        const char* written;  // beside the archive; null: refused
    };
    const Case cases[] = {
        {"../../hostile_x", "hostile_x.png"},
        {"/abs/hostile_y", "hostile_y.png"},
        {"a/b", "b.png"},
        {"a\\c.png", "c.png"},
        {"..", nullptr},
        {"dir/", nullptr},
        {"dir/.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setText(images(), CtrlBase::ID_NAME_FIELD, c.name);
        if (c.written) {
            EXPECT_EQ(images().onAction(CtrlImages::ID_EXPORT, 0), 0);
            EXPECT_TRUE(std::filesystem::exists(directory + "/" + c.written));
        } else {
            std::string box;
            EXPECT_EQ(answering(SDLK_O, box, [&] { return images().onAction(CtrlImages::ID_EXPORT, 0); }), 0);
            EXPECT_NE(box.find("cannot be used as a file name"), std::string::npos) << box;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(outside + "/hostile_x.png"));
    EXPECT_FALSE(std::filesystem::exists("/abs"));
    EXPECT_FALSE(std::filesystem::exists(directory + "/a"));

    // A second export asks first, naming the whole path; No leaves the file as it was.
    setText(images(), CtrlBase::ID_NAME_FIELD, "a/b");
    const std::string written = directory + "/b.png";
    std::ofstream(written) << "mine";
    std::string box;
    EXPECT_EQ(answering(SDLK_N, box, [&] { return images().onAction(CtrlImages::ID_EXPORT, 0); }), 0);
    EXPECT_EQ(box, "Export file\nThe file \"" + written + "\" already exists.\nDo you want to overwrite it?");
    EXPECT_EQ(readWholeFile(written), "mine");
}

TEST_F(ImagesTab, LeavingAndComingBackRestoresZoomAndPanOfTheSameSelection) {
    clickTab(CtrlImages::TAB_ID);
    ASSERT_NO_FATAL_FAILURE(storePlainImage("kept", "12x12", "red"));
    images().onAction(CtrlImages::ID_ZOOM_IN, 0);
    images().onAction(CtrlImages::ID_ZOOM_IN, 0);

    clickTab(221);
    EXPECT_EQ(images().getDisplayImageId(), 0) << "leaving closes the item";
    clickTab(CtrlImages::TAB_ID);
    EXPECT_GT(images().getDisplayImageId(), 0);
    EXPECT_FLOAT_EQ(images().getZoom(), 1.5f);
    EXPECT_EQ(labelText(images(), CtrlImages::ID_ZOOM_LABEL), "Zoom: 1.50");
    // 18 x 18 pixels of red around the middle of the preview area, on the checkerboard, once
    // the note of the save has gone.
    runFrames(150);
    for (const auto& [x, y] : {std::pair{791, 511}, std::pair{800, 520}, std::pair{808, 528}}) {
        const SDL_Color inside = driver->pixel(x, y);
        EXPECT_EQ((std::vector<int>{inside.r, inside.g, inside.b}), (std::vector<int>{255, 0, 0})) << x << "," << y;
    }
    const SDL_Color outside = driver->pixel(789, 520);
    EXPECT_NE((std::vector<int>{outside.r, outside.g, outside.b}), (std::vector<int>{255, 0, 0}));
}

}  // namespace
