// A block name holds at most 63 characters. A call refused for a longer name says so in the log
// as well as by its code, since a game that made the name from a file or level name sees only
// the code otherwise. Every store of blocks refuses so: images and the stores that keep
// pictures, XML, GUI, audio, video and particles.
#include <Kestrova/Kestrova.h>
#include <gtest/gtest.h>

#include "../core/kit_fixture.h"

#include <functional>

using namespace Kestrova;

namespace {

class LongBlockNames : public KitTest {};

TEST_F(LongBlockNames, ARefusedNameIsSaidInTheLog) {
    Main& kit = Main::instance();
    const std::string path = uniqueTempPath("names.kdc");
    const int archive = kit.archiveMgr().create(path.c_str(), 0);
    ASSERT_GT(archive, 0);
    const std::string text = "<level/>";
    XML& document = *kit.xmlMgr().get(kit.xmlMgr().loadFromBuffer(text.data(), int(text.size()), "level"));
    SDL_Surface* surface = SDL_CreateSurface(4, 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    const int imageId = kit.imageMgr().loadFromSurface(surface, "picture");
    SDL_DestroySurface(surface);
    ASSERT_GT(imageId, 0);
    Image& image = *kit.imageMgr().get(imageId);
    const int spriteId = kit.spriteMgr().create("walker");
    ASSERT_GT(spriteId, 0);
    Sprite& sprite = *kit.spriteMgr().get(spriteId);
    SDL_Surface* sheet = SDL_CreateSurface(4, 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sprite.assignImage(kit.imageMgr().loadFromSurface(sheet, "sheet"), 1), 0);
    SDL_DestroySurface(sheet);
    const std::string tooLong(64, 'a');
    // Each call's code for a refused name, and the longest name it accepts.
    const struct {
        const char* what;
        int code;
        std::function<int(const std::string& name)> call;
        size_t longest = 63;
    } calls[] = {
        {"XML::save", -511, [&](const std::string& name) { return document.save(archive, name.c_str()); }},
        {"XMLMgr::load", -511, [&](const std::string& name) { return kit.xmlMgr().load(archive, name.c_str()); }},
        {"XMLMgr::remove", -502, [&](const std::string& name) { return kit.xmlMgr().remove(archive, name.c_str()); }},
        {"GUIMgr::load", -511, [&](const std::string& name) { return kit.guiMgr().load(archive, name.c_str()); }},
        {"GUIMgr::remove", -511, [&](const std::string& name) { return kit.guiMgr().remove(archive, name.c_str()); }},
        {"Image::save", -511, [&](const std::string& name) { return image.save(archive, name.c_str()); }},
        // The sprite's picture is saved under its name with the owner's prefix in front, and is
        // the block refused first when the name fits the record alone.
        {"Sprite::save", -511, [&](const std::string& name) { return sprite.save(archive, name.c_str()); }, 60},
        {"ImageMgr::load", -502, [&](const std::string& name) { return kit.imageMgr().load(archive, name.c_str()); }},
        {"ImageMgr::remove", -502, [&](const std::string& name) { return kit.imageMgr().remove(archive, name.c_str()); }},
        {"SpriteMgr::load", -511, [&](const std::string& name) { return kit.spriteMgr().load(archive, name.c_str()); }},
        {"SpriteMgr::remove", -511, [&](const std::string& name) { return kit.spriteMgr().remove(archive, name.c_str()); }},
        {"TileMgr::load", -511, [&](const std::string& name) { return kit.tileMgr().load(archive, name.c_str()); }},
        {"TileMgr::remove", -511, [&](const std::string& name) { return kit.tileMgr().remove(archive, name.c_str()); }},
        {"FontMgr::load", -511, [&](const std::string& name) { return kit.fontMgr().load(archive, name.c_str()); }},
        {"FontMgr::remove", -511, [&](const std::string& name) { return kit.fontMgr().remove(archive, name.c_str()); }},
        {"CursorMgr::load", -511, [&](const std::string& name) { return kit.cursorMgr().load(archive, name.c_str()); }},
        {"CursorMgr::remove", -511, [&](const std::string& name) { return kit.cursorMgr().remove(archive, name.c_str()); }},
        {"AudioTrackMgr::load", -511, [&](const std::string& name) { return kit.audioTrackMgr().load(archive, name.c_str()); }},
        {"AudioTrackMgr::remove", -511,
         [&](const std::string& name) { return kit.audioTrackMgr().remove(archive, name.c_str()); }},
        {"VideoMgr::load", -511, [&](const std::string& name) { return kit.videoMgr().load(archive, name.c_str()); }},
        {"VideoMgr::remove", -511, [&](const std::string& name) { return kit.videoMgr().remove(archive, name.c_str()); }},
        {"ParticleMgr::load", -511, [&](const std::string& name) { return kit.particleMgr().load(archive, name.c_str()); }},
        {"ParticleMgr::remove", -511, [&](const std::string& name) { return kit.particleMgr().remove(archive, name.c_str()); }},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.what);
        size_t logged = logText().size();
        EXPECT_EQ(c.call(tooLong + "bc"), c.code);
        EXPECT_NE(logText().find("the block name '" + tooLong + "bc' has 66 characters; a block name has at most 63",
                                 logged),
                  std::string::npos);
        logged = logText().size();
        EXPECT_NE(c.call(std::string(c.longest, 'a')), c.code);
        EXPECT_EQ(logText().find("a block name has at most 63", logged), std::string::npos);
        if (c.longest < 63) {
            logged = logText().size();
            EXPECT_EQ(c.call(std::string(c.longest + 1, 'a')), c.code);
            EXPECT_NE(logText().find("' has 64 characters; a block name has at most 63", logged), std::string::npos);
        }
    }
    kit.spriteMgr().close(spriteId);
    kit.imageMgr().close(imageId);
    kit.archiveMgr().close(archive);
}

}  // namespace
