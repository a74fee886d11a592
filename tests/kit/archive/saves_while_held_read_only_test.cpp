// A game that holds its archive open read-only reads the index it opened with: a save into the
// file by its path would answer success while every later load in the game read the old block.
// Every save by path refuses then, says so, and the next load reads what was answered; once the
// hold is closed, the save is made and loaded back.
#include <Kestrova/Kestrova.h>
#include <gtest/gtest.h>

#include "../core/kit_fixture.h"

#include <functional>

using namespace Kestrova;

namespace {

class SavesWhileHeldReadOnly : public KitTest {};

int picture(const char* name, Uint8 red) {
    SDL_Surface* surface = SDL_CreateSurface(2, 2, SDL_PIXELFORMAT_RGBA32);
    SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGBA(surface, red, 0, 0, 255));
    const int id = Main::instance().imageMgr().loadFromSurface(surface, name);
    SDL_DestroySurface(surface);
    return id;
}

Uint8 redOf(int imageId) {
    Uint8 r = 0, g = 0, b = 0, a = 0;
    Image* image = Main::instance().imageMgr().get(imageId);
    if (image && image->getSurface()) SDL_ReadSurfacePixel(image->getSurface(), 0, 0, &r, &g, &b, &a);
    return r;
}

TEST_F(SavesWhileHeldReadOnly, ASaveByPathRefusesAndTheNextLoadReadsWhatWasAnswered) {
    Main& kit = Main::instance();
    ImageMgr& images = kit.imageMgr();
    XMLMgr& documents = kit.xmlMgr();
    // Each route stores its item with the value `value` by path, and reads it back by the id of
    // an archive open read-only.
    struct Route {
        const char* what;
        std::function<int(const std::string& path, int value)> save;
        std::function<int(int archiveId)> load;
    } routes[] = {
        {"Image::save",
         [&](const std::string& path, int value) {
             const int id = picture("held picture", Uint8(value));
             const int saved = images.get(id)->save(path.c_str(), "picture");
             images.close(id);
             return saved;
         },
         [&](int archiveId) {
             const int id = images.load(archiveId, "picture");
             const int red = redOf(id);
             images.close(id);
             return red;
         }},
        {"Tile::save",
         [&](const std::string& path, int value) {
             const int id = kit.tileMgr().create("held tile");
             Tile& tile = *kit.tileMgr().get(id);
             tile.assignImage(picture("held tile picture", Uint8(value)), 1);
             const int saved = tile.save(path.c_str(), "tile");
             kit.tileMgr().close(id);
             return saved;
         },
         [&](int archiveId) {
             const int id = kit.tileMgr().load(archiveId, "tile");
             Tile* tile = kit.tileMgr().get(id);
             const int red = tile ? redOf(tile->getImage()) : -1;
             kit.tileMgr().close(id);
             return red;
         }},
        {"XML::save",
         [&](const std::string& path, int value) {
             const std::string text = "<held value=\"" + std::to_string(value) + "\"/>";
             const int id = documents.loadFromBuffer(text.data(), int(text.size()), "held document");
             const int saved = documents.get(id)->save(path.c_str(), "document");
             documents.close(id);
             return saved;
         },
         [&](int archiveId) {
             const int id = documents.load(archiveId, "document");
             const int value = id > 0 && documents.get(id)->nodeFirst() ? documents.get(id)->getAttributeInt("value", -1) : -1;
             documents.close(id);
             return value;
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        const std::string path = uniqueTempPath("held") + ".kdc";
        ASSERT_EQ(route.save(path, 10), 0);
        const int held = kit.archiveMgr().load(path.c_str(), AOM_READONLY);
        ASSERT_GT(held, 0);
        const size_t logged = logText().size();
        EXPECT_EQ(route.save(path, 20), EC_READ_ONLY);
        EXPECT_NE(logText().find("nothing was saved into '" + path + "': this program holds it open read-only", logged),
                  std::string::npos);
        EXPECT_EQ(route.load(held), 10) << "the load reads what the save answered";
        ASSERT_EQ(kit.archiveMgr().close(held), 0);
        EXPECT_EQ(route.save(path, 30), 0);
        const int again = kit.archiveMgr().load(path.c_str(), AOM_READONLY);
        EXPECT_EQ(route.load(again), 30);
        kit.archiveMgr().close(again);
    }
}

}  // namespace
