// The image manager: creation and names, children and their roots, owners, closing, the
// images' blend settings and colour keys, duplicates and reports.
#include "image_kit_fixture.h"

#include <string>

namespace {

using Kestrova::Image;

// Drives the image manager through image ids: making images, sharing them between children,
// claiming them for owners, renaming, copying and closing them. Each test starts with a fresh kit,
// so the first image has the id 0x10000000 and counts start at zero. An image from create stays
// without a surface until assignSurface gives it one, and several calls refuse it until then;
// images from loadFromSurface have theirs at once. Refusals are checked by their exact code, since
// the same mistake can give different codes in different calls, and some by their log line.
class ImageMgrTest : public ImageKitTest {};

TEST_F(ImageMgrTest, CreateChecksNameVersionAndUse) {
    const int first = images().create("first", 10);
    EXPECT_EQ(first, 0x10000000);
    EXPECT_EQ(images().get(0), nullptr);
    EXPECT_EQ(image(first).getSurface(), nullptr);
    // An image that nobody has claimed carries this tag as its owner; it equals the first image id
    // here but is a separate value.
    EXPECT_EQ(image(first).getOwner(), 0x10000000u);

    // The names cover the limits of create: empty, a reserved first character, 64 characters where
    // 63 still pass, and one already in use. The last row has a free name and fails on its version
    // alone.
    struct Case {
        std::string name;
        unsigned version;
        int code;
    } cases[] = {
        {"", 10, -492},        {"#hidden", 10, -492}, {"@built-in", 10, -492}, {std::string(64, 'n'), 10, -492},
        {"first", 10, -2038},  {"other", 9, -2144},
    };
    for (const Case& c : cases) EXPECT_EQ(images().create(c.name.c_str(), c.version), c.code) << c.name;
    EXPECT_GT(images().create(std::string(63, 'n').c_str(), 10), 0);
    EXPECT_NE(logText().find("couldn't create new image 'first' as its name is already in use."), std::string::npos);
    EXPECT_NE(logText().find("requested image version '9' has not a valid loader."), std::string::npos);
}

TEST_F(ImageMgrTest, AssigningASurfaceReadsItsSettings) {
    const int id = images().create("plain", 10);
    // The image keeps this very surface, so the test does not destroy it. Alpha, colour and key
    // are set beforehand because assigning reads them from the surface.
    SDL_Surface* s = SDL_CreateSurface(3, 2, SDL_PIXELFORMAT_XRGB8888);
    SDL_SetSurfaceAlphaMod(s, 100);
    SDL_SetSurfaceColorMod(s, 1, 2, 3);
    SDL_SetSurfaceColorKey(s, true, 0x00ABCDEF);
    EXPECT_EQ(image(id).assignSurface(nullptr, 1), Kestrova::EC_BAD_ARGUMENT);
    ASSERT_EQ(image(id).assignSurface(s, 1), 0);
    // An image takes a surface once; a second assignment is refused even for the same surface.
    EXPECT_EQ(image(id).assignSurface(s, 0), Kestrova::EC_REFUSED);
    EXPECT_EQ(image(id).getSurface(), s) << "taken, not copied";
    EXPECT_EQ(image(id).getWidth(), 3);
    EXPECT_EQ(image(id).getAlphaMod(), 100);
    short r, g, b;
    ASSERT_EQ(image(id).getColorKey(r, g, b), 0);
    // The key 0x00ABCDEF comes apart into red 0xAB, green 0xCD and blue 0xEF.
    EXPECT_EQ((std::vector<short>{r, g, b}), (std::vector<short>{0xAB, 0xCD, 0xEF}));
    uint8_t cr, cg, cb;
    image(id).getColorMod(cr, cg, cb);
    EXPECT_EQ(cr + cg + cb, 6);
}

TEST_F(ImageMgrTest, ChildrenShareTheirRootAndCloseBeforeIt) {
    const int root = imageOf("root");
    EXPECT_EQ(images().child(root + 99), -1782);
    // A child shares its root's surface, so an image without one cannot have children.
    EXPECT_EQ(images().child(images().create("empty", 10)), -2038);
    const int child = images().child(root);
    ASSERT_GT(child, 0);
    const int grandchild = images().child(child);
    ASSERT_GT(grandchild, 0);
    // A filter on a child would change the pixels of its root and siblings too, so it is refused;
    // a child's name is its root's and cannot be changed through it.
    for (int id : {child, grandchild}) {
        EXPECT_EQ(image(id).getName(), "root");
        EXPECT_EQ(image(id).getSurface(), image(root).getSurface());
        EXPECT_EQ(images().setName(id, "renamed"), -2038);
        EXPECT_EQ(image(id).applyFilter(Kestrova::IF_INVERT, 0), -2028);
    }
    image(root).info(0);
    image(grandchild).info(0);
    EXPECT_NE(logText().find("Parent(2 children)"), std::string::npos) << "a child of a child hangs on the root";
    EXPECT_NE(logText().find("Child(parent id 0x10000000)"), std::string::npos);

    EXPECT_EQ(images().close(root), Kestrova::EC_REFUSED);
    EXPECT_EQ(images().setName(root, "renamed"), -2038);
    // The grandchild hangs on the root, not on this child, so it survives and still holds the root
    // open until close(0).
    EXPECT_EQ(images().close(child), 0);
    EXPECT_EQ(images().close(0), 0) << "the last child, then its root, in one call";
    EXPECT_EQ(images().getCount(), 0) << "the uninitialised image made above goes too";
    images().info(-1);
    EXPECT_NE(logText().find("Shared elements: opened 2 and closed 2"), std::string::npos);
}

TEST_F(ImageMgrTest, ChildRefusesWhenEveryTemporaryNameIsTaken) {
    const int root = imageOf("root");
    for (int i = 0; i < 256; ++i) {
        char name[40];
        // child() tries temporary names built from the root's id and a two-digit hex counter, such
        // as #ImageChildTmp_10000000_00. Taking all 256 leaves it none. The images come from
        // loadFromSurface, as create refuses names starting with #.
        std::snprintf(name, sizeof name, "#ImageChildTmp_%08x_%02x", root, i);
        ASSERT_GT(imageOf(name, 1, 1), 0) << name;
    }
    EXPECT_EQ(images().child(root), -2540);
}

TEST_F(ImageMgrTest, OwnersPrefixNamesAndGuardClosing) {
    const int id = imageOf("hero");
    EXPECT_EQ(image(id).setOwner(0x14000000), 0);
    EXPECT_EQ(image(id).getName(), "#S_hero");
    // Setting the same owner again succeeds without a second prefix; a different owner is refused
    // while the image is claimed.
    EXPECT_EQ(image(id).setOwner(0x14000000), 0);
    EXPECT_EQ(image(id).setOwner(0x12000000), -1000);
    EXPECT_EQ(images().setName(id, "villain"), 0);
    EXPECT_EQ(image(id).getName(), "#S_villain");
    // The prefix #S_ counts towards the limit: 3 + 61 = 64 is one too many.
    EXPECT_EQ(images().setName(id, std::string(61, 'v').c_str()), -502) << "63 characters after the prefix";

    // 61 characters fit on their own but not with a prefix in front. The refusal has to leave the
    // owner as it was, which is why close(0) below closes this image.
    const int longName = imageOf(std::string(61, 'x').c_str());
    EXPECT_EQ(image(longName).setOwner(0x18000000), -2000);
    EXPECT_EQ(image(longName).getOwner(), 0x10000000u);
    const int other = imageOf("other");
    EXPECT_EQ(image(other).setOwner(0x77000000), 0) << "an unknown tag is stored without a prefix";
    EXPECT_EQ(image(other).getName(), "other");

    EXPECT_EQ(images().close(id), Kestrova::EC_REFUSED);
    // Returns 0 although owned images stay open, so success here does not mean that the manager is
    // empty.
    EXPECT_EQ(images().close(0), 0);
    EXPECT_NE(images().get(id), nullptr) << "close(0) leaves owned images";
    EXPECT_EQ(images().get(longName), nullptr);
    // An owned image closes only through closeEx with the tag of its owner; a wrong tag leaves it
    // open for the next call.
    EXPECT_EQ(images().closeEx(id, 0x12000000), Kestrova::EC_REFUSED);
    EXPECT_EQ(images().closeEx(id, 0x14000000), 0);
    EXPECT_EQ(images().closeEx(id, 0x14000000), Kestrova::EC_UNKNOWN_ID);
    EXPECT_EQ(images().close(-3), Kestrova::EC_BAD_ARGUMENT);
}

TEST_F(ImageMgrTest, RenameRules) {
    const int a = imageOf("a");
    // The id is not needed: this image just holds the name "b".
    imageOf("b");
    EXPECT_EQ(images().setName(a, "#x"), Kestrova::EC_BAD_ARGUMENT);
    EXPECT_EQ(images().setName(0x10000FFF, "x"), -1782);
    // An image's own name is no clash with itself. Taking another's gives -2028 here, where create
    // answers -2038.
    EXPECT_EQ(images().setName(a, "a"), 0);
    EXPECT_EQ(images().setName(a, "b"), -2028);
    EXPECT_NE(logText().find("couldn't modify the image name to 'b' as it is already in use."), std::string::npos);
    EXPECT_EQ(images().setName(images().create("fresh", 10), "renamed"), 0) << "uninitialised images take names";
}

TEST_F(ImageMgrTest, BlendSettings) {
    // This image has no surface, so the settings are kept by the image itself.
    const int id = images().create("blend", 10);
    Image& i = image(id);
    EXPECT_TRUE(i.setAlphaMod(300));
    EXPECT_EQ(i.getAlphaMod(), 255);
    EXPECT_EQ(i.getBlendMode(), SDL_BLENDMODE_NONE);
    // Clamped to 0. Anything below 255 needs blending to show, so the mode changes from none to
    // blend without being asked.
    i.setAlphaMod(-4);
    EXPECT_EQ(i.getAlphaMod(), 0);
    EXPECT_EQ(i.getBlendMode(), SDL_BLENDMODE_BLEND);
    i.setBlendMode(SDL_BLENDMODE_ADD);
    i.setBlendMode(0);
    EXPECT_EQ(i.getBlendMode(), SDL_BLENDMODE_BLEND) << "the alpha modulation still asks for blending";
    // With full alpha nothing asks for blending any more, and the mode falls back to the none set
    // above.
    i.setAlphaMod(255);
    EXPECT_EQ(i.getBlendMode(), SDL_BLENDMODE_NONE);
}

TEST_F(ImageMgrTest, ColourKeys) {
    SDL_Surface* s = SDL_CreateSurface(2, 1, SDL_PIXELFORMAT_XRGB8888);
    const int id = images().loadFromSurface(s, "keyed");
    SDL_DestroySurface(s);
    Image& i = image(id);
    short r, g, b;
    EXPECT_EQ(images().get(images().create("none", 10))->getColorKey(r, g, b), -2038);
    ASSERT_EQ(i.getColorKey(r, g, b), 0);
    // -1 stands for no key; the call still returns 0, unlike the -2038 for an image without a
    // surface.
    EXPECT_EQ(r, -1);
    EXPECT_EQ(i.setColorKey(-1, 0, 0), 0) << "removing a key that is not there";
    EXPECT_EQ(i.getBlendMode(), SDL_BLENDMODE_NONE);
    EXPECT_EQ(i.setColorKey(0, 256, 0), -502);
    ASSERT_EQ(i.setColorKey(255, 0, 255), 0);
    // Setting a key turns blending on, and removing it at the end of the test turns it off again.
    EXPECT_EQ(i.getBlendMode(), SDL_BLENDMODE_BLEND);
    Uint32 key = 0;
    EXPECT_TRUE(SDL_GetSurfaceColorKey(i.getSurface(), &key));
    // The top byte of an XRGB pixel is unused, so the mask leaves it out of the comparison.
    EXPECT_EQ(key & 0xFFFFFF, 0xFF00FFu);
    ASSERT_EQ(i.getColorKey(r, g, b), 0);
    EXPECT_EQ(r + g + b, 510);

    const int child = images().child(id);
    // Key and pixels belong to the shared surface, so neither side may change the key while a
    // child exists. Closing the child lifts this for the parent.
    EXPECT_EQ(image(child).setColorKey(1, 2, 3), -2028);
    EXPECT_EQ(i.setColorKey(1, 2, 3), -2028) << "a parent with children keeps its key";
    images().close(child);

    ASSERT_EQ(i.setColorKey(-1, -1, -1), 0);
    EXPECT_FALSE(SDL_SurfaceHasColorKey(i.getSurface()));
    EXPECT_EQ(i.getBlendMode(), SDL_BLENDMODE_NONE);
}

TEST_F(ImageMgrTest, DuplicatesOwnTheirPixels) {
    const int id = imageOf("source", 2, 1, 0xFF00FF00);
    // Set to values other than the defaults, so that settings lost in copying would show.
    image(id).setBlendMode(SDL_BLENDMODE_ADD);
    image(id).setAlphaMod(40);
    image(id).setColorMod(7, 8, 9);
    EXPECT_EQ(images().duplicate(id + 50, "x"), -1782);
    EXPECT_EQ(images().duplicate(images().create("empty", 10), "x"), -2038);
    EXPECT_EQ(images().duplicate(id, "source"), -2038) << "create's code for a name in use";
    const int copy = images().duplicate(id, "copy");
    ASSERT_GT(copy, 0);
    EXPECT_NE(image(copy).getSurface(), image(id).getSurface());
    EXPECT_EQ(argbPixels(image(copy).getSurface()), argbPixels(image(id).getSurface()));
    EXPECT_EQ(image(copy).getBlendMode(), SDL_BLENDMODE_ADD);
    EXPECT_EQ(image(copy).getAlphaMod(), 40);
    uint8_t r, g, b;
    image(copy).getColorMod(r, g, b);
    EXPECT_EQ(r + g + b, 24);
}

TEST_F(ImageMgrTest, LoadFromSurfaceCopiesAndKeepsReservedPrefixes) {
    SDL_Surface* s = argbSurface(2, 2);
    EXPECT_EQ(images().loadFromSurface(nullptr, "x"), -502);
    EXPECT_EQ(images().loadFromSurface(s, ""), -492);
    EXPECT_EQ(images().loadFromSurface(s, std::string(64, 'x').c_str()), -492);
    // The reserved first characters that create refuses are accepted here.
    const int id = images().loadFromSurface(s, "@zov/builtin");
    ASSERT_GT(id, 0);
    EXPECT_EQ(image(id).getName(), "@zov/builtin");
    EXPECT_NE(image(id).getSurface(), s);
    // The image holds a copy, so the caller still owns its surface and has to destroy it.
    SDL_DestroySurface(s);
}

TEST_F(ImageMgrTest, ReportsDescribeImages) {
    const int id = imageOf("shown", 4, 3);
    image(id).setAlphaMod(128);
    // An image without a surface gets the "Uninitialized" lines in the same report.
    images().create("bare", 10);
    images().info(0);
    const std::string log = logText();
    // The lines are looked up one by one, so the test does not fix their order.
    for (const char* line : {"[Image Manager] Info:", "Total elements opened: 2", "- Image id 0x10000000 'shown':",
                             "Version '1.0' - Owner '0x10000000' - Stand-alone", "Size 4x3 - 'SDL_PIXELFORMAT_ARGB8888'",
                             "Blend mode 'alpha blending' - Alpha modulation 128 - Colorkey 'no'",
                             "Color modulation RGB(255,255,255) - BCtrl 3", "Uninitialized",
                             "No source surface loaded yet."})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(ImageMgrTest, ShutdownWarnsAboutImagesLeftOpen) {
    imageOf("left");
    // Shuts the kit down inside the test, as the warning is written during shutdown and has to be
    // in the log before it is read.
    Kestrova::Main::terminate();
    EXPECT_NE(logText().find("[ImageMgr] Warning: your application has left 1 elements opened."), std::string::npos);
}

}  // namespace
