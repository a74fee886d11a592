// The image a cursor, font, tile or sprite keeps is named after it: an open image of that name
// refuses an attachment, which says why in the log and leaves the resource and the images as
// they were.
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>

#include "resource_kit_fixture.h"

#include <string>

using namespace Kestrova;
using namespace resource_test;

namespace {

constexpr unsigned kUnowned = 0x10000000;

// One kind of resource, reached through its manager.
struct Kind {
    const char* word;
    const char* prefix;
    int copyRefusal;  // a copy is made under the name: the image manager's create refuses it
    int (*create)(const char* name);
    int (*assign)(int id, int imageId, int take);
    int (*imageOf)(int id);
};

template <class Manager>
Manager& managerOf();
template <>
CursorMgr& managerOf<CursorMgr>() { return Main::instance().cursorMgr(); }
template <>
FontMgr& managerOf<FontMgr>() { return Main::instance().fontMgr(); }
template <>
TileMgr& managerOf<TileMgr>() { return Main::instance().tileMgr(); }
template <>
SpriteMgr& managerOf<SpriteMgr>() { return Main::instance().spriteMgr(); }

template <class Manager>
Kind kind(const char* word, const char* prefix, int copyRefusal) {
    return {word, prefix, copyRefusal, [](const char* name) { return managerOf<Manager>().create(name); },
            [](int id, int imageId, int take) { return managerOf<Manager>().get(id)->assignImage(imageId, take); },
            [](int id) { return managerOf<Manager>().get(id)->getImage(); }};
}

class ImageNaming : public ResourceKitTest {
protected:
    // A glyph strip, which every kind can keep: a font measures it, the others draw it.
    static int strip(const char* name) { return images().loadFromFile(dataPath("fonts/sans12.png").c_str(), name); }
};

}  // namespace

TEST_F(ImageNaming, AnImageHoldingTheResourcesNameIsRefusedWithItsReasonAndNothingChanges) {
    const Kind kinds[] = {
        kind<CursorMgr>("cursor", "#C_", EC_IMAGE_IN_USE),
        kind<FontMgr>("font", "#F_", EC_IMAGE_IN_USE),
        kind<TileMgr>("tile", "#T_", EC_IMAGE_IN_USE),
        // A sprite copies the image under a name of its own, then names the copy after itself.
        kind<SpriteMgr>("sprite", "#S_", EC_IMAGE_NAME_IN_USE),
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.word);
        const std::string word = k.word, kept = std::string(k.prefix) + "ship";
        const int before = images().getCount();
        const int id = k.create("ship");
        ASSERT_GT(id, 0);
        ASSERT_EQ(k.assign(id, strip("first"), 1), 0);
        const int sheet = k.imageOf(id);
        ASSERT_EQ(image(sheet).getName().c_str(), kept);

        // A copy of an image named like the resource: the copy would take the image's name.
        const int same = strip("ship");
        EXPECT_EQ(k.assign(id, same, 0), k.copyRefusal);
        EXPECT_NE(logText().find("] Warning: couldn't give " + word + " 'ship' a copy of image 'ship': the copy is "
                                 "named 'ship' on its way to '" + kept + "', a name the image itself holds; let the " +
                                 word + " take the image (take 1), or rename the image first.\n"),
                  std::string::npos)
            << logText();

        // Another image taken while an image has the resource's name.
        const int other = strip("other");
        EXPECT_EQ(k.assign(id, other, 1), EC_IMAGE_NAME_IN_USE);
        EXPECT_NE(logText().find("] Warning: couldn't give " + word + " 'ship' image 'other': it is named 'ship' on "
                                 "its way to '" + kept + "', a name another open image holds.\n"),
                  std::string::npos)
            << logText();

        EXPECT_EQ(k.imageOf(id), sheet) << "the resource keeps its image";
        EXPECT_EQ(image(sheet).getName().c_str(), kept);
        EXPECT_EQ(image(same).getName(), "ship");
        EXPECT_EQ(image(other).getName(), "other");
        EXPECT_EQ(image(same).getOwner(), kUnowned);
        EXPECT_EQ(image(other).getOwner(), kUnowned);
        EXPECT_EQ(images().getCount(), before + 3) << "no copy is left behind";

        // As the warning says: the image itself is taken, and the old one goes.
        EXPECT_EQ(k.assign(id, same, 1), 0);
        EXPECT_EQ(k.imageOf(id), same);
        EXPECT_EQ(image(same).getName().c_str(), kept);
        EXPECT_EQ(images().getCount(), before + 2);
        images().close(other);
    }
}
