// BIX documents imported into a new archive: what lands in it, what is counted and warned.
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>
#include <Kestrova/XML.h>
#include <SDL3/SDL_surface.h>

#include <array>
#include <cstring>
#include <fstream>
#include <tuple>

#include "importer_fixture.h"
#include "importers/bix_import.h"
#include "importers/bix_target_archive.h"

using namespace EditorZov;
using Kestrova::Main;

namespace {

// Feeds small XML documents to the import routine and checks the archive, the summary, the refusal
// text and the log. The import helper builds and parses a document in memory, then runs it against
// the archive opened in SetUp, leaving its results in summary and refusal. Tests then read blocks
// back with loadBlock or load them through the kit's managers. The shared archiveId must name an
// open archive whenever archive() is called. Two tests skip documents and call the path and room
// helpers directly. The sound element needs this system file to be present.
const char* const kWav = "/usr/share/sounds/alsa/Front_Center.wav";

}  // namespace

// Each test starts with an empty archive, game.kdc, in its own scratch folder, next to one input
// with text and one without any bytes.
class BIXImport : public ImporterTest {
protected:
    void SetUp() override {
        ImporterTest::SetUp();
        archiveId = Main::instance().archiveMgr().create(path("game.kdc").c_str(), 0);
        ASSERT_GT(archiveId, 0);
        std::ofstream(path("notes.txt")) << "level notes";
        // Opening and dropping the stream leaves a file of zero bytes, which the importer is
        // expected to reject as a file element.
        std::ofstream(path("empty.bin"));
    }

    // Imports a document whose elements are `body`; image paths are relative to the test data.
    int import(const std::string& body, const char* key = nullptr, const std::string& root = "BIX version=\"v1\"") {
        // The total is always declared as 9, whatever the body holds, so a 9 in an expected
        // summary comes from here and not from counting elements. The closing tag is the root text
        // up to its first space: BIX version="v1" closes as BIX.
        std::string text = "<?xml version=\"1.0\"?>\n<" + root + " totalblocks=\"9\">" + body + "</" +
                           root.substr(0, root.find(' ')) + ">";
        // Both markers are replaced by folder paths ending in a separator, so DATA/images/rgb.png
        // becomes a full path. A replacement must not contain its own marker, or the loop would
        // find it again and never end.
        for (size_t at; (at = text.find("DATA/")) != std::string::npos;) text.replace(at, 5, dataPath(""));
        for (size_t at; (at = text.find("TMP/")) != std::string::npos;) text.replace(at, 4, path(""));
        const int xml = Main::instance().xmlMgr().loadFromBuffer(text.data(), int(text.size()), "bix");
        // A fatal assertion cannot be used in a function that returns a value, so a parse failure
        // is recorded with the document text and execution carries on.
        EXPECT_GT(xml, 0) << text;
        // A missing key is passed as a null pointer with length 0. That is how a test imports
        // without a session key.
        const int result = runBIXImport(*Main::instance().xmlMgr().get(xml), archiveId,
                                        reinterpret_cast<const uint8_t*>(key), key ? unsigned(std::strlen(key)) : 0,
                                        summary, refusal);
        Main::instance().xmlMgr().close(xml);
        return result;
    }
    // Looks the archive up by id on every call, because bixMakeRoom can replace the archive and
    // change archiveId. A reference kept from before such a call must not be used after it.
    Kestrova::Archive& archive() { return *Main::instance().archiveMgr().get(archiveId); }
    // Takes the log length noted before an import and returns only what was written since, so
    // earlier messages cannot satisfy a search.
    std::string newLog(size_t from) const { return logText().substr(from); }

    // Set by SetUp and passed by address to bixMakeRoom, which stores a new id here when it
    // rebuilds the archive.
    int archiveId = 0;
    BIXSummary summary;
    Kestrova::string refusal;
};

TEST_F(BIXImport, ImagesASpriteSheetAFileAndASoundLandInTheArchive) {
    // Audio is initialised first because the document holds a sound, which is later loaded back as
    // a track. The assertion ends the test here if that fails.
    ASSERT_TRUE(Main::instance().configMgr().audioInit(Kestrova::CAF_44100, Kestrova::CAS_S16, Kestrova::CAM_STEREO));
    // The hero's animations are listed with id 1 before id 0, so the checks further down show that
    // the id, and not the position in the document, decides the index.
    const std::string body = std::string() +
        "<image name=\"logo\" source=\"DATA/images/rgba.png\" alphablending=\"per-surface\" colorkey=\"-1\""
        " alphamod=\"128\"/>"
        "<image name=\"back\" source=\"DATA/images/rgb.png\" alphablending=\"per-surface\" colorkey=\"16711935\""
        " alphamod=\"255\"/>"
        "<tile name=\"ground\" source=\"DATA/images/rgb.png\" alphablending=\"none\" xoffset=\"8\" yoffset=\"12\"/>"
        "<sprite name=\"hero\" source=\"DATA/images/rgba.png\" alphablending=\"none\" xoffset=\"12\" yoffset=\"12\">"
        "  <animation id=\"1\" type=\"8\" status=\"3\" frames=\"2\" hotx=\"4\" hoty=\"5\" starframe=\"0\" endframe=\"1\">"
        "    <frame id=\"0\" ms=\"100\"/><frame id=\"1\" ms=\"250\"/></animation>"
        "  <animation id=\"0\" type=\"3\" status=\"1\" frames=\"0\" hotx=\"0\" hoty=\"0\" starframe=\"0\" endframe=\"1\"/>"
        "</sprite>"
        "<file name=\"notes\" storemethod=\"raw\" source=\"TMP/notes.txt\"/>"
        "<file name=\"packed\" storemethod=\"compressed\" source=\"TMP/notes.txt\"/>"
        "<file name=\"hidden\" storemethod=\"crypted\" source=\"TMP/notes.txt\"/>"
        "<sound name=\"voice\" source=\"" + std::string(kWav) + "\"/>"
        "<unknown name=\"skipped\"/>";
    // The key is needed for the element stored as crypted; without one such an element fails, as
    // the next test shows.
    ASSERT_EQ(import(body, "session"), 0) << refusal.c_str();
    // The 8 is 2 images, 1 tile, 1 sprite, 1 sound and 3 files. The unknown element adds to
    // neither the counts nor the errors.
    EXPECT_EQ(std::string(summary.text().c_str()),
              "BIXv1\nImported / Total - 8 / 9\nImages (Errors) - 2 (0)\nTiles (Errors) - 1 (0)\n"
              "Fonts (Errors) - 0 (0)\nSprites (Errors) - 1 (0)\nMusic (Errors) - 0 (0)\nSounds (Errors) - 1 (0)\n"
              "Files (Errors) - 3 (0)\nWidgets - 0");

    const struct {
        const char* name;
        int store;
    } files[] = {{"notes", Kestrova::ABS_RAW}, {"packed", Kestrova::ABS_ZLIB}, {"hidden", Kestrova::ABS_ENCRYPTED}};
    // All three blocks come from the same notes.txt, so the loaded bytes must match while the
    // storage method differs.
    for (const auto& file : files) {
        const LoadedBlock block = loadBlock(archive(), file.name, "ZOV_FILE");
        EXPECT_EQ(block.bytes, "level notes") << file.name;
        EXPECT_EQ(block.store, file.store) << file.name;
    }

    Kestrova::ImageMgr& images = Main::instance().imageMgr();
    const int logo = images.load(archiveId, "logo");
    ASSERT_GT(logo, 0);
    short r = 0, g = 0, b = 0;
    EXPECT_EQ(images.get(logo)->getAlphaMod(), 128);
    ASSERT_EQ(images.get(logo)->getColorKey(r, g, b), 0);
    EXPECT_EQ(r, -1);  // no colour key
    const int back = images.load(archiveId, "back");
    ASSERT_GT(back, 0);
    ASSERT_EQ(images.get(back)->getColorKey(r, g, b), 0);
    // The document gives the colour key as one number with red in the high byte: 16711935 is 255 *
    // 65536 + 0 * 256 + 255, hence 255, 0, 255.
    EXPECT_EQ((std::array<short, 3>{r, g, b}), (std::array<short, 3>{255, 0, 255}));

    const int tileId = Main::instance().tileMgr().load(archiveId, "ground");
    ASSERT_GT(tileId, 0);
    int across = 0, down = 0;
    Main::instance().tileMgr().get(tileId)->getTileCount(&across, &down);
    // The tile's offsets are its cell size: 3 cells of 8 and 2 cells of 12 each cover 24 pixels.
    EXPECT_EQ(across, 3);
    EXPECT_EQ(down, 2);

    const int spriteId = Main::instance().spriteMgr().load(archiveId, "hero");
    ASSERT_GT(spriteId, 0);
    Kestrova::Sprite& hero = *Main::instance().spriteMgr().get(spriteId);
    Kestrova::eSpriteType type{};
    // Type 8 in the document comes back as a one-shot animation, and type 3, checked next, as a
    // loop.
    ASSERT_EQ(hero.getAnimTypeIndex(1, &type), 0);
    EXPECT_EQ(type, Kestrova::ST_ONESHOT);
    ASSERT_EQ(hero.getAnimTypeIndex(0, &type), 0);
    EXPECT_EQ(type, Kestrova::ST_LOOP);
    unsigned short state = 0;
    hero.getAnimStateIndex(1, &state);
    EXPECT_EQ(state, 3);
    int hotX = 0, hotY = 0;
    hero.getAnimHotSpotIndex(1, &hotX, &hotY);
    // Folds both coordinates into one comparison: hotx 4 and hoty 5 give 4 * 10 + 5 = 45.
    EXPECT_EQ(hotX * 10 + hotY, 45);

    const int track = Main::instance().audioTrackMgr().load(archiveId, "voice");
    ASSERT_GT(track, 0);
    EXPECT_EQ(Main::instance().audioTrackMgr().get(track)->getTag(), Kestrova::ATT_SFX);
}

TEST_F(BIXImport, FailedElementsAreCountedAndWarnedWhileTheRestGoesOn) {
    // Holds the attributes that the broken animations share. The id and frame count stay out,
    // since each sprite sets its own.
    const std::string anim = " type=\"2\" status=\"0\" hotx=\"0\" hoty=\"0\" starframe=\"0\" endframe=\"0\"";
    // Each element but the last has one thing wrong. The images lack a blend mode, an alpha value
    // or a name. The sprites have too few animations, an unknown type, too few frames, a child
    // that is not a frame, or a row height of 0. The files lack a key, lack content or name an
    // unknown method. The good image comes last to show that the import reaches it.
    const std::string body = std::string() +
        "<image name=\"noblend\" source=\"DATA/images/rgb.png\"/>"
        "<image name=\"noalpha\" source=\"DATA/images/rgb.png\" alphablending=\"per-surface\" colorkey=\"-1\"/>"
        "<image source=\"DATA/images/rgb.png\" alphablending=\"none\"/>"
        "<sprite name=\"short\" source=\"DATA/images/rgba.png\" alphablending=\"none\" xoffset=\"12\" yoffset=\"12\">"
        "  <animation id=\"0\" frames=\"0\"" + anim + "/></sprite>"
        "<sprite name=\"badtype\" source=\"DATA/images/rgba.png\" alphablending=\"none\" xoffset=\"24\" yoffset=\"24\">"
        "  <animation id=\"0\" frames=\"0\" type=\"6\" status=\"0\" hotx=\"0\" hoty=\"0\" starframe=\"0\""
        " endframe=\"0\"/></sprite>"
        "<sprite name=\"fewframes\" source=\"DATA/images/rgba.png\" alphablending=\"none\" xoffset=\"24\""
        " yoffset=\"24\"><animation id=\"0\" frames=\"4\"" + anim + "><frame id=\"0\" ms=\"1\"/><frame id=\"1\""
        " ms=\"1\"/></animation></sprite>"
        "<sprite name=\"notframe\" source=\"DATA/images/rgba.png\" alphablending=\"none\" xoffset=\"24\""
        " yoffset=\"24\"><animation id=\"0\" frames=\"1\"" + anim + "><still/></animation></sprite>"
        "<sprite name=\"zerorows\" source=\"DATA/images/rgba.png\" alphablending=\"none\" xoffset=\"24\""
        " yoffset=\"0\"/>"
        "<file name=\"secret\" storemethod=\"crypted\" source=\"TMP/notes.txt\"/>"
        "<file name=\"nothing\" storemethod=\"raw\" source=\"TMP/empty.bin\"/>"
        "<file name=\"odd\" storemethod=\"zip\" source=\"TMP/notes.txt\"/>"
        "<image name=\"after\" source=\"DATA/images/rgb.png\" alphablending=\"none\"/>";
    const size_t logStart = logText().size();
    // Failed elements do not fail the import: the result is still 0, and the errors show only in
    // the summary and the log.
    ASSERT_EQ(import(body), 0);
    EXPECT_EQ(summary.images, 1u);
    EXPECT_EQ(summary.imageErrors, 3u);
    EXPECT_EQ(summary.spriteErrors, 5u);
    EXPECT_EQ(summary.fileErrors, 3u);
    EXPECT_EQ(summary.imported, 1u);
    EXPECT_TRUE(loadBlock(archive(), "after", "ZOV_IMAGE").found);
    // A rejected image must leave no block behind, not even an incomplete one.
    EXPECT_FALSE(loadBlock(archive(), "noalpha", "ZOV_IMAGE").found);

    const std::string log = newLog(logStart);
    // These are exact pieces of the log. The warnings about animation and frame totals end without
    // a line break, so the next warning continues on the same line. The sprite with type 6 is
    // reported as type '3', so the number logged is not the attribute as written.
    for (const char* line : {
             "  [XML2KDC] Warning: could not import 'noblend' image.\n",
             "  [XML2KDC] Warning: could not import 'noalpha' image.\n",
             "  [XML2KDC] Warning: could not import 'no name attribute' image.\n",
             "  [XML2KDC] Warning: parsed '1' animations from a total of '2'."
             "  [XML2KDC] Warning: could not import 'short' sprite.\n",
             "  [XML2KDC] Warning: type '3' is unknown.\n",
             "  [XML2KDC] Warning: idAnim '0': parsed '2' frames from a total of '4'.",
             "  [XML2KDC] Warning: no 'frame' tag found.\n  [XML2KDC] Warning: could not import 'notframe' sprite.\n",
             "  [XML2KDC] Warning: could not import 'zerorows' sprite.\n",
             "  [XML2KDC] Warning: could not import 'secret' file.\n",
             "  [XML2KDC] Warning: could not import 'nothing' file.\n",
             "  [XML2KDC] Warning: could not import 'odd' file.\n",
         })
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n---\n" << log;
}

// An image or sprite named like the companion of a stored particle effect would take the
// effect's picture: it is left out, and the summary names the effect.
TEST_F(BIXImport, AnEffectsImageOrSpriteIsLeftOutAndTheSummaryNamesTheEffect) {
    Main& kit = Main::instance();
    // At 32 by 16, the surface gives the sprite below two cells of 16 by 16.
    SDL_Surface* surface = SDL_CreateSurface(32, 16, SDL_PIXELFORMAT_ARGB8888);
    const int picture = kit.imageMgr().loadFromSurface(surface, "dot");
    const int sheet = kit.imageMgr().loadFromSurface(surface, "sheet");
    SDL_DestroySurface(surface);
    const int sprite = kit.spriteMgr().create("walker");
    ASSERT_EQ(kit.spriteMgr().get(sprite)->assignImage(sheet, 1), 0);
    ASSERT_TRUE(kit.spriteMgr().get(sprite)->setOffset(16, 16));
    // Stores one effect that shows an image and one that shows a sprite, because the two kinds of
    // companion get different suffixes.
    for (const auto& [effect, visual, resource] : {std::tuple{"fx", Kestrova::PV_IMAGE, picture},
                                                   std::tuple{"fy", Kestrova::PV_SPRITE, sprite}}) {
        const int id = kit.particleMgr().create(effect);
        ASSERT_TRUE(kit.particleMgr().get(id)->setVisual(visual, resource, visual == Kestrova::PV_SPRITE ? 0 : -1));
        // Saving an effect also stores what it shows, under the effect's name plus a suffix: fx
        // gives fx_im0 and fy gives fy_sp0. Those are the names the document will try to take.
        ASSERT_EQ(kit.particleMgr().get(id)->save(archiveId, effect), 0);
        kit.particleMgr().close(id);
    }
    kit.spriteMgr().close(sprite);
    kit.imageMgr().close(picture);
    // The bytes are kept from before the import, so the later comparison proves the companions
    // were not overwritten, which a check for mere existence would miss.
    const auto image = loadBlock(archive(), "fx_im0", "ZOV_IMAGE").bytes;
    const auto frames = loadBlock(archive(), "fy_sp0", "ZOV_SPRITE").bytes;

    // The first two names collide with the stored companions. The third, fx_im1, follows the same
    // pattern but belongs to no effect, so it must go through.
    const std::string body =
        "<image name=\"fx_im0\" source=\"DATA/images/rgb.png\" alphablending=\"none\"/>"
        "<sprite name=\"fy_sp0\" source=\"DATA/images/rgba.png\" alphablending=\"none\" xoffset=\"12\" yoffset=\"12\">"
        "  <animation id=\"0\" type=\"2\" status=\"0\" frames=\"1\" hotx=\"0\" hoty=\"0\" starframe=\"0\""
        " endframe=\"0\"><frame id=\"0\" ms=\"100\"/></animation></sprite>"
        "<image name=\"fx_im1\" source=\"DATA/images/rgb.png\" alphablending=\"none\"/>";
    // A name collision counts as an error of that element, not of the whole import.
    ASSERT_EQ(import(body), 0) << refusal.c_str();
    EXPECT_EQ(summary.images, 1u) << "a name no effect keeps is imported";
    EXPECT_EQ(summary.imageErrors, 1u);
    EXPECT_EQ(summary.spriteErrors, 1u);
    EXPECT_EQ(loadBlock(archive(), "fx_im0", "ZOV_IMAGE").bytes, image);
    EXPECT_EQ(loadBlock(archive(), "fy_sp0", "ZOV_SPRITE").bytes, frames);
    const std::string text = summary.text().c_str();
    EXPECT_NE(text.find("\"fx_im0\" is the image of the particle effect \"fx\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"fy_sp0\" is the sprite of the particle effect \"fy\""), std::string::npos) << text;
}

TEST_F(BIXImport, DocumentsThatAreNotBIXv1AreRefusedBeforeAnythingIsWritten) {
    // The root element's name is checked as well as its version, each with its own refusal text.
    EXPECT_EQ(import("<image/>", nullptr, "NOTBIX version=\"v1\""), -1);
    EXPECT_EQ(std::string(refusal.c_str()), "Error parsing the XML, is it a BIX file?");
    EXPECT_EQ(import("", nullptr, "BIX version=\"v2\""), -1);
    EXPECT_EQ(std::string(refusal.c_str()), "Only BIXv1 format is supported.");
    // Neither refused document may have left an entry in the archive.
    EXPECT_EQ(archive().getIndexCount(), 0u);
    // From here archiveId names a closed archive, so the next import finds none. Calling archive()
    // after this would dereference a failed lookup.
    Main::instance().archiveMgr().close(archiveId);
    EXPECT_EQ(import(""), -1);
    EXPECT_EQ(std::string(refusal.c_str()), "Error importing XML resources, KDC archive is not available.");
}

TEST_F(BIXImport, AnEmptyDocumentReportsZeroAgainstItsTotal) {
    // A document without elements is a success, not a refusal, and its summary still shows the
    // declared total.
    ASSERT_EQ(import(""), 0);
    EXPECT_EQ(std::string(summary.text().c_str()),
              "BIXv1\nImported / Total - 0 / 9\nImages (Errors) - 0 (0)\nTiles (Errors) - 0 (0)\n"
              "Fonts (Errors) - 0 (0)\nSprites (Errors) - 0 (0)\nMusic (Errors) - 0 (0)\nSounds (Errors) - 0 (0)\n"
              "Files (Errors) - 0 (0)\nWidgets - 0");
}

TEST_F(BIXImport, TheNewArchiveIsNamedAfterTheSourcesLastComponentBesideTheDocument) {
    // Both slash and backslash separate components, and only the last one is used. Its extension
    // gives way to kdc after the last dot, so map.v2.bin becomes map.v2.kdc. A name without a dot
    // simply gets the letters appended, so plain becomes plainkdc. An empty last component, a
    // single dot or a double dot gives no name and is refused.
    struct Case {
        const char* source;
        const char* archive;  // null: refused
    } cases[] = {
        {"level.dat", "/docs/level.kdc"},   {"../../etc/evil.dat", "/docs/evil.kdc"},
        {"C:\\data\\map.v2.bin", "/docs/map.v2.kdc"}, {"plain", "/docs/plainkdc"},
        {"", nullptr},                      {"sub/..", nullptr},
        {".", nullptr},                     {"dir/", nullptr},
    };
    for (const Case& c : cases) {
        Kestrova::string out;
        const bool accepted = bixArchivePath("/docs/import.xml", c.source, out);
        EXPECT_EQ(accepted, c.archive != nullptr) << c.source;
        // The output path is compared only for accepted sources; after a refusal only the return
        // value counts.
        if (c.archive) {
            EXPECT_EQ(std::string(out.c_str()), c.archive) << c.source;
        }
    }
}

TEST_F(BIXImport, AnArchiveWithTooFewFreeEntriesIsRebuiltWithRoomToSpare) {
    const unsigned limit = archive().getBlockLimit();
    // Fills the archive until exactly ten entries are free. The limit has to be at least 10, or
    // the unsigned subtraction would wrap to a huge count.
    for (unsigned i = 0; i < limit - 10; ++i) {
        Kestrova::Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "b%u", i);
        std::strcpy(block.type, "ZOV_FILE");
        // The block wants a writable pointer, so the constness of the literal is cast away; its
        // bytes must still not be written to. The size of 1 leaves out the terminating zero.
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>("x"));
        block.size = 1;
        ASSERT_EQ(archive().blockAdd(block), 0);
    }
    const int before = archiveId;
    // Sits on the boundary: the need equals the free space, so the archive must stay as it is and
    // keep its id.
    EXPECT_EQ(bixMakeRoom(path("game.kdc").c_str(), &archiveId, bixEntriesNeeded(8), nullptr, 0), BIX_ROOM_OK);
    EXPECT_EQ(archiveId, before);  // 10 free entries are enough for 8 blocks and 2 more

    // A negative count is treated as zero blocks, leaving just the two extra entries.
    EXPECT_EQ(bixEntriesNeeded(-5), 2u);
    // Nine blocks need 9 + 2 = 11 entries, one more than the ten free, so this is the smallest
    // request that forces a rebuild.
    EXPECT_EQ(bixMakeRoom(path("game.kdc").c_str(), &archiveId, bixEntriesNeeded(9), nullptr, 0), BIX_ROOM_OK);
    EXPECT_NE(archiveId, before);
    // The new limit is the blocks in use, plus the entries needed, plus 1024 spare. With an old
    // limit of 100 that would be 90 + 11 + 1024 = 1125.
    EXPECT_EQ(archive().getBlockLimit(), (limit - 10) + 11 + 1024);
    // The existing blocks must survive the rebuild; archive() already resolves to the new archive
    // here.
    EXPECT_EQ(loadBlock(archive(), "b3", "ZOV_FILE").bytes, "x");
}

TEST_F(BIXImport, PanelsKeepTheirWidgetsAndAFailedWidgetFailsOnlyItsPanel) {
    const std::string image = " source=\"DATA/images/rgb.png\" alphablending=\"none\"";
    const std::string widget = " key=\"0\" selectboxRGB=\"0\" value=\"0\" range=\"0\"";
    // The menu panel is complete and the empty one has no widgets, which is allowed. The bad panel
    // starts with a combobox that fails, followed by a button that would be valid. The stateless
    // panel fails because the image inside its widget has no blend mode. The image at the end
    // shows that later elements are still imported.
    const std::string body = std::string() +
        "<guipanel name=\"menu\" xposition=\"10\" yposition=\"20\" width=\"200\" height=\"100\" alphamod=\"0\">"
        "  <widget name=\"ok\" type=\"button\" id=\"1\" xposition=\"5\" yposition=\"5\" key=\"13\""
        " selectboxRGB=\"16711680\" value=\"0\" range=\"0\"/>"
        "  <widget name=\"volume\" type=\"hslider\" id=\"2\" xposition=\"5\" yposition=\"40\" key=\"0\""
        " selectboxRGB=\"0\" value=\"3\" range=\"10\">"
        "    <image state=\"normal\"" + image + "/><image state=\"pressed\"" + image + "/></widget>"
        "  <widget name=\"sound\" type=\"checkbox\" id=\"3\" xposition=\"5\" yposition=\"70\"" + widget + "/>"
        "</guipanel>"
        "<guipanel name=\"empty\" xposition=\"0\" yposition=\"0\" width=\"50\" height=\"50\" alphamod=\"200\"/>"
        "<guipanel name=\"bad\" xposition=\"0\" yposition=\"0\" width=\"50\" height=\"50\" alphamod=\"255\">"
        "  <widget name=\"choice\" type=\"combobox\" id=\"1\" xposition=\"0\" yposition=\"0\"" + widget + "/>"
        "  <widget name=\"never\" type=\"button\" id=\"2\" xposition=\"0\" yposition=\"0\"" + widget + "/>"
        "</guipanel>"
        "<guipanel name=\"stateless\" xposition=\"0\" yposition=\"0\" width=\"50\" height=\"50\" alphamod=\"255\">"
        "  <widget name=\"pic\" type=\"image\" id=\"1\" xposition=\"0\" yposition=\"0\"" + widget + ">"
        "    <image state=\"normal\" source=\"DATA/images/rgb.png\"/></widget></guipanel>"
        "<image name=\"after\"" + image + "/>";
    const size_t logStart = logText().size();
    ASSERT_EQ(import(body), 0);
    // The 5 is three widgets of menu plus choice and pic, so a widget that fails is counted too.
    EXPECT_EQ(summary.widgets, 5u);  // the widget after a failed one is not read
    EXPECT_EQ(summary.imported, 3u);  // two panels and the image
    // The text shows 7 while summary.imported is 3, so the printed figure and the field are not
    // interchangeable.
    EXPECT_NE(std::string(summary.text().c_str()).find("Imported / Total - 7 / 9\n"), std::string::npos);

    EXPECT_TRUE(loadBlock(archive(), "menu", "ZOV_GUIPANEL").found);
    EXPECT_TRUE(loadBlock(archive(), "empty", "ZOV_GUIPANEL").found);
    // One failed widget costs the whole panel: no panel block is stored for it.
    EXPECT_FALSE(loadBlock(archive(), "bad", "ZOV_GUIPANEL").found);
    EXPECT_FALSE(loadBlock(archive(), "stateless", "ZOV_GUIPANEL").found);
    // A widget's block is named panel/widget and has its own type, separate from the panel's
    // block.
    EXPECT_TRUE(loadBlock(archive(), "menu/volume", "ZOV_GUIWIDGET").found);
    EXPECT_TRUE(loadBlock(archive(), "volume_normal", "ZOV_IMAGE").found);
    // A widget's images are named after the widget and the state, without the panel's name. The
    // state pressed is stored with the suffix action.
    EXPECT_TRUE(loadBlock(archive(), "volume_action", "ZOV_IMAGE").found);
    EXPECT_TRUE(loadBlock(archive(), "after", "ZOV_IMAGE").found);
    EXPECT_EQ(Main::instance().guiMgr().getCount(), 1);  // only the default console is left

    const std::string log = newLog(logStart);
    EXPECT_NE(log.find("  [XML2KDC] Warning: could not import 'bad/choice' panel/widget.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  [XML2KDC] Warning: could not import 'stateless/pic' panel/widget.\n"), std::string::npos);
    // The button behind the failed combobox is skipped silently, so its name must not show up in
    // any message.
    EXPECT_EQ(log.find("never"), std::string::npos);
}
