// Every call that loads, saves or removes a block by archive id meets an id that names no open
// archive (one closed again, or the code of a load that failed, passed on as an id) the same
// way: EC_NOT_OPEN, and the default log names the block and the id.
#include <Kestrova/Kestrova.h>
#include <gtest/gtest.h>

#include "../core/kit_fixture.h"

#include <functional>

using namespace Kestrova;

namespace {

class ArchiveNotOpen : public KitTest {};

// Two ids that name no open archive are made first, then the objects that the save calls need, and
// finally every call in the table is run with both ids. No block "b" is ever stored, so
// EC_NOT_OPEN also shows that the archive id is answered before the block is looked for.
TEST_F(ArchiveNotOpen, EveryCallByArchiveIdAnswersNotOpenAndSaysSo) {
    Main& kit = Main::instance();
    const std::string path = uniqueTempPath("closed.kdc");
    // The archive is really created and closed again, so the id was valid once and is stale now,
    // which differs from a number that was never given out.
    const int closed = kit.archiveMgr().create(path.c_str(), 0);
    ASSERT_GT(closed, 0);
    ASSERT_EQ(kit.archiveMgr().close(closed), 0);
    // No file has this name, so the load returns a negative code, used below as if a caller had
    // passed it on unchecked.
    const int failedLoad = kit.archiveMgr().load((path + ".missing").c_str(), AOM_READONLY);
    ASSERT_LT(failedLoad, 0);

    // Objects to save.
    const auto picture = [&kit](const char* name) {
        // Returns the id of a new 4 by 4 image with a surface assigned, so that saving it is
        // refused for the archive and not for want of a picture.
        const int id = kit.imageMgr().create(name);
        EXPECT_EQ(kit.imageMgr().get(id)->assignSurface(SDL_CreateSurface(4, 4, SDL_PIXELFORMAT_RGBA32), 1), 0);
        return id;
    };
    Image& image = *kit.imageMgr().get(picture("picture"));
    Tile& tile = *kit.tileMgr().get(kit.tileMgr().create("tile"));
    // The tile gets an image of its own, separate from the one that Image::save is tried on.
    ASSERT_EQ(tile.assignImage(picture("tile picture"), 1), 0);
    XML& document = *kit.xmlMgr().get(kit.xmlMgr().create("document"));
    Panel& panel = *kit.guiMgr().getPanel(kit.guiMgr().create("panel", GUIMgr::KIND_PANEL));
    ParticleEmitter& emitter = *kit.particleMgr().get(kit.particleMgr().create("effect"));

    using Call = std::function<int(int archiveId)>;
    // Wrapping each call as a function of the archive id alone lets one loop drive interfaces with
    // different parameters. The text beside it names the call in a failure message. A new call
    // that takes an archive id belongs in this table, or it goes unchecked.
    const std::pair<const char*, Call> calls[] = {
        {"ImageMgr::load", [&](int id) { return kit.imageMgr().load(id, "b"); }},
        {"ImageMgr::remove", [&](int id) { return kit.imageMgr().remove(id, "b"); }},
        {"Image::save", [&](int id) { return image.save(id, "b"); }},
        {"SpriteMgr::load", [&](int id) { return kit.spriteMgr().load(id, "b"); }},
        {"SpriteMgr::remove", [&](int id) { return kit.spriteMgr().remove(id, "b"); }},
        {"TileMgr::load", [&](int id) { return kit.tileMgr().load(id, "b"); }},
        {"TileMgr::remove", [&](int id) { return kit.tileMgr().remove(id, "b"); }},
        {"Tile::save", [&](int id) { return tile.save(id, "b"); }},
        {"FontMgr::load", [&](int id) { return kit.fontMgr().load(id, "b"); }},
        {"FontMgr::remove", [&](int id) { return kit.fontMgr().remove(id, "b"); }},
        {"CursorMgr::load", [&](int id) { return kit.cursorMgr().load(id, "b"); }},
        {"CursorMgr::remove", [&](int id) { return kit.cursorMgr().remove(id, "b"); }},
        {"AudioTrackMgr::load", [&](int id) { return kit.audioTrackMgr().load(id, "b"); }},
        {"AudioTrackMgr::remove", [&](int id) { return kit.audioTrackMgr().remove(id, "b"); }},
        {"VideoMgr::load", [&](int id) { return kit.videoMgr().load(id, "b"); }},
        {"VideoMgr::remove", [&](int id) { return kit.videoMgr().remove(id, "b"); }},
        {"XMLMgr::load", [&](int id) { return kit.xmlMgr().load(id, "b"); }},
        {"XMLMgr::remove", [&](int id) { return kit.xmlMgr().remove(id, "b"); }},
        {"XML::save", [&](int id) { return document.save(id, "b"); }},
        {"GUIMgr::load", [&](int id) { return kit.guiMgr().load(id, "b"); }},
        {"GUIMgr::remove", [&](int id) { return kit.guiMgr().remove(id, "b"); }},
        {"Panel::save", [&](int id) { return panel.save(id); }},
        {"Widget::setBackgroundImage", [&](int id) { return panel.baseWidget().setBackgroundImage(id, "b", 0); }},
        {"ParticleMgr::load", [&](int id) { return kit.particleMgr().load(id, "b"); }},
        {"ParticleMgr::remove", [&](int id) { return kit.particleMgr().remove(id, "b"); }},
        {"ParticleEmitter::save", [&](int id) { return emitter.save(id, "b"); }},
        {"SceneMgr::load", [&](int id) { return kit.sceneMgr().load(id, "b.tmx", nullptr); }},
        {"ConfigMgr::load", [&](int id) { return kit.configMgr().load(id, "b"); }},
    };
    for (const int id : {closed, failedLoad}) {
        const std::string said = "no archive is open with the id " + std::to_string(id);
        for (const auto& [what, call] : calls) {
            // The search starts from the log size before the call, so every call must write its
            // own line; the same words from the call before do not count.
            const size_t logged = logText().size();
            EXPECT_EQ(call(id), EC_NOT_OPEN) << what << " with the id " << id;
            EXPECT_NE(logText().find(said, logged), std::string::npos) << what << " with the id " << id;
        }
        // The scene is loaded once more so that the error read next belongs to this id and does
        // not depend on where the scene call stands in the table. This message is kept by the
        // manager, apart from the log.
        kit.sceneMgr().load(id, "b.tmx", nullptr);
        EXPECT_EQ(std::string(kit.sceneMgr().getLoadError().c_str()),
                  "No archive is open with the id " + std::to_string(id) + ": ArchiveMgr::load opens one.");
    }
}

}  // namespace
