// A tile sheet with spacing and margin stored in an archive is cut as the same sheet on disk:
// the tile set's pictures are the tiles, not the gaps between them.
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <Kestrova/Tile.h>
#include <Kestrova/XML.h>

#include <filesystem>

#include "level_fixture.h"

using namespace Kestrova;

namespace {

TEST_F(LevelTest, StoredSpacedSheetsAreCutLikeSheetsOnDisk) {
    // 133 x 67 pixels of 32 x 32 tiles with spacing 1 and margin 1: 4 columns and 2 rows.
    const std::string dir = freshDir("stored");
    const std::string archive = dir + "/pack.kdc";
    SDL_Surface* sheet = SDL_CreateSurface(133, 67, SDL_PIXELFORMAT_RGBA32);
    SDL_FillSurfaceRect(sheet, nullptr, SDL_MapSurfaceRGBA(sheet, 255, 0, 255, 255));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) {
            SDL_Rect tile{1 + column * 33, 1 + row * 33, 32, 32};
            SDL_FillSurfaceRect(sheet, &tile, SDL_MapSurfaceRGBA(sheet, Uint8(column * 60), Uint8(row * 200), 7, 255));
        }
    const int picture = images().loadFromSurface(sheet, "sheet");
    SDL_DestroySurface(sheet);
    ASSERT_EQ(images().get(picture)->save(archive.c_str(), "sheet.png"), 0);
    images().close(picture);
    const std::string tsx = "<tileset name=\"spaced\" tilewidth=\"32\" tileheight=\"32\" spacing=\"1\" margin=\"1\">"
                            "<image source=\"kdc://pack.kdc/sheet.png\"/></tileset>";
    XMLMgr& xml = Main::instance().xmlMgr();
    const int document = xml.loadFromBuffer(tsx.data(), int(tsx.size()), "set.tsx");
    ASSERT_GT(document, 0);
    ASSERT_EQ(xml.get(document)->save(archive.c_str(), "set.tsx"), 0);
    xml.close(document);

    const int id = loadText(map("<tileset firstgid=\"1\" source=\"kdc://pack.kdc/set.tsx\"/>"
                                "<layer id=\"1\" name=\"g\" width=\"4\" height=\"3\"><data encoding=\"csv\">"
                                "1,2,3,4,5,6,7,8,1,2,3,4</data></layer>"),
                            "level.tmx", archive);
    ASSERT_GT(id, 0) << logText();
    Scene& level = *scenes().get(id);
    Tile* tile = Main::instance().tileMgr().get(level.getTileResourceID(1));
    ASSERT_NE(tile, nullptr);
    int across = 0, down = 0;
    EXPECT_EQ(tile->getTileCount(&across, &down), 8);
    EXPECT_EQ(across, 4);
    SDL_Surface* packed = images().get(tile->getImage())->getSurface();
    ASSERT_NE(packed, nullptr);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{31, 31}}) {
                Uint8 r, g, b, a;
                ASSERT_TRUE(SDL_ReadSurfacePixel(packed, column * 32 + dx, row * 32 + dy, &r, &g, &b, &a));
                EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{column * 60, row * 200, 7}))
                    << column << "," << row << " +" << dx;
            }
    std::filesystem::remove_all(dir);
}

}  // namespace
