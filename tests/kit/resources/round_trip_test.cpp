// The writers a game calls for its resources: what is saved, loaded, saved again elsewhere and
// loaded once more reads back through every getter its header offers as it was made, but for
// the running state no record holds (a font's position, an emitter's bounds setting).
#include <Kestrova/Archive.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>
#include <Kestrova/XML.h>

#include "resource_kit_fixture.h"

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

using namespace Kestrova;
using namespace resource_test;

namespace {

// Everything one kind of resource tells about itself, as text, so that a difference names
// the property that changed.
struct Kind {
    // Goes into the failure trace, since the same test body runs for all kinds.
    const char* name;
    std::function<int()> make;                       // the id of a resource named "item"
    std::function<std::string(int)> describe;        // its readable state
    // A code of 0 is success for save and close; make and load give an id, which the test requires
    // to be above zero.
    std::function<int(int, int)> save;               // (id, archive) -> code
    std::function<int(int)> load;                    // archive -> id
    std::function<int(int)> close;                   // id -> code
};

// A kind whose manager saves, loads and closes its resources alike: saved under saveName
// (empty: the name the resource carries), loaded back by the name "item".
template <class Manager>
Kind storedBy(Manager& manager, const char* name, std::function<int()> make, std::function<std::string(int)> describe,
              const char* saveName = "") {
    // The functions hold the manager by reference and saveName as a bare pointer, so both must
    // outlive the Kind: the callers pass managers reached through Main and string literals. The
    // save function uses get(id) without a null check, so the id must belong to an open resource.
    return {name,
            std::move(make),
            std::move(describe),
            [&manager, saveName](int id, int archive) { return manager.get(id)->save(archive, saveName); },
            [&manager](int archive) { return manager.load(archive, "item"); },
            [&manager](int id) { return manager.close(id); }};
}

// Describes an image by size and pixel content and leaves out its id, which may differ once the
// resource has been loaded again. A lost image becomes the text "no image", so it shows as a
// difference and not as a crash.
std::string imageSummary(int imageId) {
    Image* image = Main::instance().imageMgr().get(imageId);
    if (!image || !image->getSurface()) return "no image";
    SDL_Surface* s = image->getSurface();
    // A running hash in which order counts: pixels 1, 2 give 1 * 31 + 2 = 33 and pixels 2, 1 give
    // 63. The unsigned sum wraps on overflow, which is well defined and gives the same result for
    // the same pixels.
    uint64_t sum = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) sum = sum * 31 + pixelAt(s, x, y);
    return std::to_string(s->w) + "x" + std::to_string(s->h) + " #" + std::to_string(sum);
}

// A sheet of 3 frames across and 2 animations down, every frame a colour of its own.
int sheetImage(const char* name, int frameWidth, int frameHeight) {
    // Red encodes the column and green the row: column 2, row 1 gives red 81 and green 93, so
    // 0xFF515D21. With three columns and two rows the values stay below 256 and don't spill into
    // the next channel. Moved or swapped frames therefore change the hash in imageSummary.
    SurfacePtr sheet = makeArgb(3 * frameWidth, 2 * frameHeight);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            fill(sheet.get(), column * frameWidth, row * frameHeight, frameWidth, frameHeight,
                 0xFF000000u | Uint32(40 * column + 1) << 16 | Uint32(90 * row + 3) << 8 | 0x21u);
    return Main::instance().imageMgr().loadFromSurface(sheet.get(), name);
}

Kind spriteKind() {
    SpriteMgr& sprites = Main::instance().spriteMgr();
    return storedBy(
        sprites, "sprite",
        [&sprites] {
            const int id = sprites.create("item");
            Sprite& s = *sprites.get(id);
            EXPECT_EQ(s.assignImage(sheetImage("item sheet", 8, 6), 1), 0);
            // The sheet is 24x12, so frames of 8x6 make two rows of three. The calls below address
            // animations 0 and 1 by index and depend on this cut, so it comes first.
            EXPECT_TRUE(s.setOffset(8, 6));
            // 768 is 0x0300: a state above 255 needs both bytes of its 16-bit field to survive.
            EXPECT_TRUE(s.setAnimStateIndex(1, 768));
            EXPECT_TRUE(s.setAnimTypeIndex(0, ST_PINGPONG));
            EXPECT_TRUE(s.setAnimTypeIndex(1, ST_ONESHOTREVERSE));
            // Starts at 1, not 0, so a first frame that was dropped or reset would show in the
            // description.
            EXPECT_TRUE(s.setAnimRangeIndex(1, 1, 2));
            EXPECT_TRUE(s.setAnimHotSpotIndex(0, 3, -2));
            // Gives one frame a time of its own; a time that slipped into a neighbouring slot
            // would change the list printed below.
            EXPECT_TRUE(s.setFrameTimeIndex(0, 1, 250));
            EXPECT_TRUE(s.setFrameTimeIndex(1, -1, 40));
            EXPECT_TRUE(s.setPosition(12, -7, false));
            return id;
        },
        [&sprites](int id) {
            const Sprite& s = *sprites.get(id);
            std::ostringstream out;
            // The getters' results are not checked. Outputs start from fixed values, so a getter
            // that writes nothing prints those instead of leftovers from the stack, and the text
            // stays repeatable.
            int w = 0, h = 0;
            s.getOffset(&w, &h);
            // The sheet is described by its pixels, not by the id getImage returns.
            out << "frames " << w << "x" << h << " at " << s.getX() << "," << s.getY() << " sheet "
                << imageSummary(s.getImage()) << "\n";
            for (int i = 0; i < s.getAnimCount(); ++i) {
                unsigned short state = 0;
                int first = 0, last = 0, x = 0, y = 0;
                eSpriteType type = ST_LOOP;
                s.getAnimStateIndex(i, &state);
                s.getAnimRangeIndex(i, &first, &last);
                s.getAnimHotSpotIndex(i, &x, &y);
                s.getAnimTypeIndex(i, &type);
                out << "anim " << i << ": state " << state << " frames " << first << ".." << last << " of "
                    << s.getFrameCountIndex(i) << " hot spot " << x << "," << y << " type " << int(type) << " times";
                // Prints the time of each frame up to the frame count, including frames outside
                // the range first..last, so that the stored times are compared beyond the part
                // that plays.
                for (int f = 0; f < s.getFrameCountIndex(i); ++f) {
                    unsigned short ms = 0;
                    s.getFrameTimeIndex(i, f, &ms);
                    out << " " << ms;
                }
                out << "\n";
            }
            return out.str();
        });
}

Kind fontKind() {
    FontMgr& fonts = Main::instance().fontMgr();
    return storedBy(
        fonts, "font",
        [&fonts] {
            // The strip is a real font image from the test data, handed over as a file in memory.
            std::vector<char> strip = readFile(dataPath("fonts/sans12.png"));
            const int id = fonts.loadFromBuffer(strip.data(), int(strip.size()), "item");
            Font& f = *fonts.get(id);
            // Kerning and space width feed into the text widths in the description, so they are
            // checked both through their getters and through their effect on getWidth.
            EXPECT_TRUE(f.setKerning(-2));
            EXPECT_TRUE(f.setSpaceWidth(9));
            EXPECT_TRUE(f.setTextCursor('|'));
            EXPECT_TRUE(f.setPosition(Position{4.0f, Position::CENTER}, Position{-3.0f, Position::BOTTOM}));
            return id;
        },
        [&fonts](int id) {
            const Font& f = *fonts.get(id);
            std::ostringstream out;
            // Where texts are drawn is the game's, not the record's: the position is not stored.
            out << "height " << f.getHeight() << " alignment " << f.getVerticalAlignmentOffset() << " kerning "
                << f.getKerning() << " space " << f.getSpaceWidth() << " cursor " << f.getTextCursor() << " widths "
                << f.getWidth("Kestrova 0.80!") << "/" << f.getWidth("~ ~") << " strip " << imageSummary(f.getImage());
            return out.str();
        });
}

Kind cursorKind() {
    CursorMgr& cursors = Main::instance().cursorMgr();
    return storedBy(
        cursors, "cursor",
        [&cursors] {
            const int id = cursors.create("item");
            Cursor& c = *cursors.get(id);
            EXPECT_EQ(c.assignImage(sheetImage("item pixels", 5, 7), 1), 0);
            // One axis combines a negative offset with an edge constant and the other is a plain
            // offset, so both forms go through the record.
            EXPECT_TRUE(c.setHotSpot(Position{-2.0f, Cursor::HOTSPOT_FAR_EDGE}, Position{4.0f}));
            return id;
        },
        [&cursors](int id) {
            const Cursor& c = *cursors.get(id);
            int x = 0, y = 0;
            c.getHotSpot(&x, &y);
            std::ostringstream out;
            // Under std::hex an int prints as its raw bits, -2 as fffffffe, so a change in the
            // high bits of a hot spot is easy to see.
            out << "hot spot " << std::hex << x << "," << y << std::dec << " pixels " << imageSummary(c.getImage());
            return out.str();
        });
}

Kind tileKind() {
    TileMgr& tiles = Main::instance().tileMgr();
    return storedBy(
        tiles, "tile",
        [&tiles] {
            const int id = tiles.create("item");
            Tile& t = *tiles.get(id);
            EXPECT_EQ(t.assignImage(sheetImage("item tiles", 10, 4), 1), 0);
            // The sheet is 30x8, so tiles of 10x4 make three across and two down; the description
            // prints this count next to the tile size.
            EXPECT_TRUE(t.setOffset(1, 10, 4));
            EXPECT_TRUE(t.setPosition(-6, 31));
            return id;
        },
        [&tiles](int id) {
            const Tile& t = *tiles.get(id);
            int w = 0, h = 0, across = 0, down = 0;
            // The result of getOffset goes into the text too, so a change there shows even if
            // width and height agree.
            const bool cut = t.getOffset(&w, &h);
            const int count = t.getTileCount(&across, &down);
            std::ostringstream out;
            out << "cut " << cut << " " << w << "x" << h << " count " << count << " (" << across << "x" << down
                << ") at " << t.getX() << "," << t.getY() << " sheet " << imageSummary(t.getImage());
            return out.str();
        });
}

Kind effectKind() {
    ParticleMgr& effects = Main::instance().particleMgr();
    // This kind passes "item" as its save name, at the end of the call, where the others leave it
    // empty and rely on the name the resource carries.
    return storedBy(
        effects, "effect",
        [&effects] {
            const int id = effects.create("item");
            ParticleEmitter& e = *effects.get(id);
            // The preset goes first because it configures the emitter as a whole; applied later,
            // it could overwrite the values set below.
            EXPECT_TRUE(e.applyPreset(PEP_FIRE));
            // The description prints the visual's id as a bare number, not the content behind it,
            // so the visual uses id 0 and the text doesn't depend on ids given out during the run.
            EXPECT_TRUE(e.setVisual(PV_LINE, 0, 0));
            EXPECT_TRUE(e.setSpriteAnimation(PSA_RANDOM_OFFSET));
            EXPECT_TRUE(e.setGlowRender(true, 0.75f));
            // The fractions here and below, such as 30.5, 12.25 and 0.375, are exact in binary and
            // short enough for a stream's default six digits. They print in full, and a difference
            // in the text is a real change, not rounding. Keep to such values when adding a
            // property, and add its getter to the description as well.
            EXPECT_TRUE(e.setShape(PES_ELLIPSE, 30.5f, 12.25f));
            EXPECT_TRUE(e.setDirectionMode(PDM_RADIAL));
            EXPECT_TRUE(e.setEmissionRate(33.5f));
            EXPECT_TRUE(e.setEmissionDistance(4.5f));
            EXPECT_TRUE(e.setMaxParticles(777));
            EXPECT_TRUE(e.setDuration(2.5f));
            EXPECT_TRUE(e.setLoop(false));
            EXPECT_TRUE(e.setLifeSpan(0.25f, 1.75f));
            EXPECT_TRUE(e.setDirection(-45.0f, 12.0f));
            EXPECT_TRUE(e.setSpeed(10.0f, 70.5f));
            EXPECT_TRUE(e.setVelocityLimit(300.0f));
            EXPECT_TRUE(e.setVelocityInheritance(0.5f));
            EXPECT_TRUE(e.setPhysics(1.5f, -9.75f, 0.125f));
            EXPECT_TRUE(e.setAttraction(3.0f, 40.0f, 1.5f));
            EXPECT_TRUE(e.setOrbit(-2.0f, 25.0f, 0.5f));
            EXPECT_TRUE(e.setCollisionMode(PCM_BOUNCE, 0.625f));
            EXPECT_TRUE(e.setRotation(15.0f, -90.0f));
            EXPECT_TRUE(e.setStretch(0.375f, true));
            EXPECT_TRUE(e.setTurbulence(6.5f));
            EXPECT_TRUE(e.setSimulationScale(1.25f));
            EXPECT_TRUE(e.setWarmUp(0.75f));
            EXPECT_TRUE(e.setLocalSpace(true));
            EXPECT_TRUE(e.setDrawOrder(PDO_YOUNGEST_FIRST));
            EXPECT_TRUE(e.setPosition(48.5f, -12.0f));
            EXPECT_TRUE(e.setVisible(false));
            EXPECT_TRUE(e.setSeed(424242));
            // Lists get at least two entries where order matters, so a lost, repeated or swapped
            // entry shows.
            EXPECT_TRUE(e.setBursts({{0.0f, 5}, {0.75f, 12}}));
            EXPECT_TRUE(e.setColorKeys({{0.0f, {255, 10, 20, 255}}, {0.5f, {30, 200, 40, 128}}, {1.0f, {0, 0, 250, 0}}}));
            EXPECT_TRUE(e.setScaleKeys({{0.0f, 0.5f}, {0.25f, 2.0f}, {1.0f, 0.0f}}));
            // The trigger joins two flags; it is printed as one number, so losing either bit
            // changes the text.
            EXPECT_TRUE(e.setSubEmitters({{PEP_EXPLOSION, PSE_ON_DEATH | PSE_ON_COLLISION, 0.5f, 0.25f}}));
            EXPECT_TRUE(e.setTintPalette({{1, 2, 3, 255}, {200, 100, 50, 255}}));
            return id;
        },
        [&effects](int id) {
            const ParticleEmitter& e = *effects.get(id);
            std::ostringstream out;
            // These three are reused by one getter after another, so their values must be streamed
            // before the next call overwrites them.
            float a = 0, b = 0, c = 0;
            eParticleVisual visual = PV_PIXEL;
            int visualId = 0, anim = 0;
            e.getVisual(&visual, &visualId, &anim);
            out << "preset " << e.getPreset() << " visual " << visual << "/" << visualId << "/" << anim
                << " sprite animation " << e.getSpriteAnimation() << " blend " << e.getBlendMode();
            // Relies on << evaluating its operands from left to right, as it does since C++17:
            // getGlowRender fills a before the last operand reads it.
            out << " glow " << e.getGlowRender(&a) << "/" << a;
            eParticleEmitterShape shape = PES_POINT;
            e.getShape(&shape, &a, &b);
            out << "\nshape " << shape << " " << a << "x" << b << " direction mode " << e.getDirectionMode() << " rate "
                << e.getEmissionRate() << " distance " << e.getEmissionDistance() << " max " << e.getMaxParticles()
                << " duration " << e.getDuration() << " loop " << e.getLoop();
            e.getLifeSpan(&a, &b);
            out << "\nlife " << a << ".." << b;
            e.getDirection(&a, &b);
            out << " direction " << a << "+-" << b;
            e.getSpeed(&a, &b);
            out << " speed " << a << ".." << b << " limit " << e.getVelocityLimit() << " inheritance "
                << e.getVelocityInheritance();
            e.getPhysics(&a, &b, &c);
            out << "\nphysics " << a << "," << b << "," << c;
            e.getAttraction(&a, &b, &c);
            out << " attraction " << a << "," << b << "," << c;
            e.getOrbit(&a, &b, &c);
            out << " orbit " << a << "," << b << "," << c;
            SceneLayerTile* layer = nullptr;
            eParticleCollisionMode mode = PCM_NONE;
            e.getCollision(&layer, &mode, &a);
            // The layer is reduced to whether there is one, since a pointer's value would differ
            // between runs.
            out << "\ncollision " << mode << "/" << a << " layer " << (layer != nullptr) << " set " << e.getCollisionSet();
            e.getRotation(&a, &b);
            bool align = false;
            // The stretch goes into c because a and b still hold the rotation, printed in the same
            // statement below.
            e.getStretch(&c, &align);
            out << " rotation " << a << " spin " << b << " stretch " << c << "/" << align << " turbulence "
                << e.getTurbulence() << " scale " << e.getSimulationScale() << " warm-up " << e.getWarmUp()
                << " local " << e.getLocalSpace() << " order " << e.getDrawOrder();
            // The bounds setting is the running emitter's, like its particles: not stored.
            out << "\nat " << e.getX() << ","
                << e.getY() << " visible " << e.isVisible() << " seed " << e.getSeed() << "\nbursts";
            for (const ParticleBurst& burst : e.getBursts()) out << " " << burst.time << ":" << burst.count;
            out << "\ncolours";
            // The casts matter: colour channels are bytes, which a stream would write as
            // characters, 65 as "A" and 0 as an unprintable one.
            for (const ParticleColorKey& key : e.getColorKeys())
                out << " " << key.time << ":" << int(key.color.r) << "," << int(key.color.g) << ","
                    << int(key.color.b) << "," << int(key.color.a);
            out << "\nscales";
            for (const ParticleScaleKey& key : e.getScaleKeys()) out << " " << key.time << ":" << key.scale;
            out << "\nsub-emitters";
            for (const ParticleSubEmitter& rule : e.getSubEmitters())
                out << " " << rule.preset << "/" << rule.trigger << "/" << rule.probability << "/"
                    << rule.velocityInheritance;
            out << "\ntints";
            for (const SDL_Color& tint : e.getTintPalette())
                out << " " << int(tint.r) << "," << int(tint.g) << "," << int(tint.b) << "," << int(tint.a);
            return out.str();
        }, "item");
}

// The whole tree: each element's name, attributes as text, text and comment.
void describeElement(XML& xml, std::ostringstream& out, int depth) {
    // Works on the document's own current node, which the recursion moves about. The rule is that
    // a call ends on the element it began with: nodeChild steps down, nodeNext walks the siblings
    // and nodeParent steps back up. Without that last step the caller's nodeNext would go on from
    // the wrong level and skip or repeat elements.
    string name, text, comment;
    xml.nodeGetName(name);
    out << std::string(size_t(depth) * 2, ' ') << name.c_str();
    // Attributes are looked up by name, so one that xmlKind adds must be listed here too, or its
    // loss would go unnoticed.
    for (const char* attribute : {"word", "count", "big", "ratio", "flag"})
        if (xml.hasAttribute(attribute)) out << " " << attribute << "=" << xml.getAttributeString(attribute, "").c_str();
    if (xml.getText(text)) out << " text[" << text.c_str() << "]";
    if (xml.getComment(comment)) out << " comment[" << comment.c_str() << "]";
    out << "\n";
    if (xml.nodeChild()) {
        do describeElement(xml, out, depth + 1);
        while (xml.nodeNext());
        xml.nodeParent();
    }
}

Kind xmlKind() {
    XMLMgr& documents = Main::instance().xmlMgr();
    return storedBy(
        documents, "XML document",
        [&documents] {
            const int id = documents.create("item");
            XML& x = *documents.get(id);
            EXPECT_TRUE(x.nodeFirst());
            // Holds the characters that XML must escape inside an attribute, so writer and reader
            // have to agree on escaping.
            EXPECT_TRUE(x.setAttributeString("word", "a <b> & \"c\""));
            EXPECT_TRUE(x.setComment(" made by the round trip "));
            // The new element becomes the current node, so the attributes and text below belong to
            // "child". The later nodeParent returns to the root, which makes "empty" a sibling of
            // "child" and not something nested in it.
            EXPECT_TRUE(x.nodeCreate("child"));
            EXPECT_TRUE(x.setAttributeInt("count", -17));
            // Above the signed 32-bit maximum of 2147483647: handled as an int, it would come back
            // as -294967296.
            EXPECT_TRUE(x.setAttributeUint("big", 4000000000u));
            EXPECT_TRUE(x.setAttributeFloat("ratio", 0.375f));
            EXPECT_TRUE(x.setAttributeBool("flag", true));
            // Spaces at both ends and a tab inside reveal a writer or parser that trims or
            // collapses white space.
            EXPECT_TRUE(x.setText("  spaced\ttext  "));
            EXPECT_TRUE(x.nodeParent());
            // An element without attributes, text or children must survive as well.
            EXPECT_TRUE(x.nodeCreate("empty"));
            return id;
        },
        [&documents](int id) {
            XML& x = *documents.get(id);
            std::ostringstream out;
            // Returns to the first node before describing, since the current node depends on what
            // was done with the document before.
            if (x.nodeFirst()) describeElement(x, out, 0);
            return out.str();
        });
}

class RoundTripTest : public ResourceKitTest {
protected:
    void TearDown() override {
        // Archives are closed before their files are removed, because some platforms refuse to
        // delete an open file. The base class is torn down last, as the archive manager is still
        // needed here.
        for (const int id : archiveIds) Main::instance().archiveMgr().close(id);
        for (const Kestrova::string& path : paths) {
            std::remove(path.c_str());
            // A lock file may lie beside the archive; removing one that doesn't exist fails
            // without harm.
            std::remove((path + ".lock").c_str());
        }
        ResourceKitTest::TearDown();
    }

    int newArchive(const char* stem) {
        // The path is noted before the archive is created, so TearDown removes the file even if
        // creation fails halfway.
        paths.push_back((uniqueTempPath(stem) + ".kdc").c_str());
        archiveIds.push_back(Main::instance().archiveMgr().create(paths.back(), 0));
        return archiveIds.back();
    }

    std::vector<Kestrova::string> paths;
    std::vector<int> archiveIds;
};

}  // namespace

TEST_F(RoundTripTest, SavedLoadedAndSavedAgainEveryPropertyReadsBackAsMade) {
    // All kinds are built before the first round, but that only bundles functions: a resource
    // comes into being when its make runs. A failed ASSERT leaves the whole test, so the kinds
    // after it are not tried.
    for (const Kind& kind : {spriteKind(), fontKind(), cursorKind(), tileKind(), effectKind(), xmlKind()}) {
        SCOPED_TRACE(kind.name);
        // Two new archives per kind keep the resources apart, which matters because they are all
        // named "item". The second receives nothing but what was saved from the loaded copy.
        const int first = newArchive("first"), second = newArchive("second");
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);

        const int made = kind.make();
        ASSERT_GT(made, 0);
        // Taken as text before saving and closing, as the original is gone by the time of the
        // comparisons.
        const std::string asMade = kind.describe(made);
        ASSERT_EQ(kind.save(made, first), 0);
        // Closed before loading, so that the loaded state has to come from the archive and not
        // from a resource still open under the same name.
        ASSERT_EQ(kind.close(made), 0);

        const int loaded = kind.load(first);
        ASSERT_GT(loaded, 0);
        // EXPECT rather than ASSERT: after a difference the second save and load still run and
        // show whether it grows.
        EXPECT_EQ(kind.describe(loaded), asMade);
        // Saving the loaded copy shows that loading restored what a save needs, not just what the
        // getters report.
        ASSERT_EQ(kind.save(loaded, second), 0);
        ASSERT_EQ(kind.close(loaded), 0);

        const int again = kind.load(second);
        ASSERT_GT(again, 0);
        // Compared with the original text, not with the first loaded copy, so small changes can't
        // add up unseen over the two rounds.
        EXPECT_EQ(kind.describe(again), asMade);
        ASSERT_EQ(kind.close(again), 0);
    }
}
