// A Tiled map with image layers, imported and drawn from the archive: every layer stays in view,
// each picture where the map places it, and the box names what a stored map cannot keep.
#include <Kestrova/Scene.h>

#include "tiled_import_fixture.h"

namespace {

using namespace Kestrova;

constexpr Uint32 RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, YELLOW = 0xFFFFFF00, BLACK = 0xFF000000;

class TiledImageLayersTest : public TiledImportTest {
protected:
    // Plain colour rectangles side by side, one for each colour, `side` pixels square.
    void writeStrip(const std::string& name, std::initializer_list<Uint32> colours, int side) {
        SDL_Surface* strip = SDL_CreateSurface(side * int(colours.size()), side, SDL_PIXELFORMAT_ARGB8888);
        int x = 0;
        for (Uint32 colour : colours) {
            const SDL_Rect rect{x, 0, side, side};
            SDL_FillSurfaceRect(strip, &rect, colour);
            x += side;
        }
        EXPECT_TRUE(SDL_SaveBMP(strip, (folder + "/" + name).c_str()));
        SDL_DestroySurface(strip);
    }
    // A 6 x 4 map of 32-pixel cells: the image layer "Backdrop" (id 2, its attributes as given)
    // written before the tile layer "Ground" (id 1), which fills the top row and one cell of the
    // third.
    static std::string gardenMap(const std::string& backdrop) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
               "renderorder=\"right-down\" width=\"6\" height=\"4\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" "
               "nextlayerid=\"3\" nextobjectid=\"1\">\n <tileset firstgid=\"1\" name=\"leafset\" tilewidth=\"32\" "
               "tileheight=\"32\" tilecount=\"3\" columns=\"3\">\n  <image source=\"leaf.bmp\" width=\"96\" "
               "height=\"32\"/>\n </tileset>\n <imagelayer id=\"2\" name=\"Backdrop\" " + backdrop +
               ">\n  <image source=\"sun.bmp\" width=\"64\" height=\"32\"/>\n </imagelayer>\n"
               " <layer id=\"1\" name=\"Ground\" width=\"6\" height=\"4\">\n  <data encoding=\"csv\">\n"
               "1,2,3,1,2,3,\n0,0,0,0,0,0,\n0,1,0,0,0,0,\n0,0,0,0,0,0\n</data>\n </layer>\n</map>\n";
    }
    static Uint32 pixel(SDL_Surface* frame, int x, int y) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_ReadSurfacePixel(frame, x, y, &r, &g, &b, &a);
        return 0xFF000000u | Uint32(r) << 16 | Uint32(g) << 8 | b;
    }
};

TEST_F(TiledImageLayersTest, EveryLayerIsDrawnWithEachPictureWhereTheMapPlacesIt) {
    writeStrip("leaf.bmp", {RED, GREEN, BLUE}, 32);
    writeStrip("sun.bmp", {YELLOW, YELLOW}, 32);
    struct Point {
        int x, y;
        Uint32 colour;
    };
    struct Case {
        std::string backdrop;
        bool offsetNamed;  // the box says the offset was left out
        std::vector<Point> drawn;
    };
    const std::string offset = "The offset of image layer 'Backdrop' was left out";
    const Case cases[] = {
        // At its offset, over the third row's tile (the stored map draws by id); nothing left of it.
        {"offsetx=\"32\" offsety=\"64\"", false,
         {{16, 16, RED}, {176, 16, BLUE}, {48, 80, YELLOW}, {80, 80, YELLOW}, {16, 80, BLACK}, {112, 80, BLACK},
          {80, 112, BLACK}}},
        // Left of the map: kept at the map's corner, which the box says.
        {"offsetx=\"-32\" offsety=\"64\"", true,
         {{16, 16, YELLOW}, {80, 16, BLUE}, {176, 16, BLUE}, {48, 80, RED}, {80, 80, BLACK}}},
        // Repeated across the map at its height.
        {"offsety=\"64\" repeatx=\"1\"", false,
         {{16, 16, RED}, {176, 16, BLUE}, {16, 80, YELLOW}, {176, 80, YELLOW}, {16, 112, BLACK}}},
        // Where the picture already is: the tiles beside it stay in view.
        {"", false, {{16, 16, YELLOW}, {80, 16, BLUE}, {176, 16, BLUE}, {48, 80, RED}, {80, 80, BLACK}}},
    };
    openTab();
    int count = 0;
    for (const Case& c : cases) {
        const std::string name = "garden" + std::to_string(++count) + ".tmx";
        writeFile(folder + "/garden.tmx", gardenMap(c.backdrop));
        Kestrova::string report;
        ASSERT_EQ(tab()->importTmxScene((folder + "/garden.tmx").c_str(), name.c_str(), report), 0) << logText();
        const std::string box(report.c_str());
        EXPECT_NE(box.find("Tile layers: 1\nObject layers: 0\nImage layers: 1"), std::string::npos) << box;
        EXPECT_EQ(box.find(offset) != std::string::npos, c.offsetNamed) << c.backdrop << "\n" << box;
        EXPECT_NE(box.find("The order of the layers 'Backdrop', 'Ground' in the file was left out: layers are drawn "
                           "by id, the lowest at the bottom, so from the bottom up they are 'Ground', 'Backdrop'."),
                  std::string::npos)
            << box;

        for (const std::string& picture : activeBlocks("ZOV_IMAGE")) {
            EXPECT_EQ(picture.rfind("__", 0), std::string::npos) << "a stored picture goes by a name of the map's";
            // The sun and the leaves alone, none on a canvas of the map's 192 x 128 pixels.
            const int stored = kit().imageMgr().load(status->archiveId, picture.c_str());
            ASSERT_GT(stored, 0) << picture;
            EXPECT_LE(kit().imageMgr().get(stored)->getWidth(), 96) << picture << " " << c.backdrop;
            EXPECT_LE(kit().imageMgr().get(stored)->getHeight(), 32) << picture << " " << c.backdrop;
            kit().imageMgr().close(stored);
        }

        const int id = kit().sceneMgr().load(status->archiveId, name.c_str(), nullptr);
        ASSERT_GT(id, 0) << logText();
        Scene* scene = kit().sceneMgr().get(id);
        SDL_Rect view{0, 0, 640, 480};
        ASSERT_TRUE(scene->setViewport(&view));
        SDL_Surface* frame = drawScene(*scene);
        ASSERT_NE(frame, nullptr);
        for (const Point& p : c.drawn)
            EXPECT_EQ(pixel(frame, p.x, p.y), p.colour) << c.backdrop << " at " << p.x << "," << p.y;
        SDL_DestroySurface(frame);
        kit().sceneMgr().close(id);
    }
}

}  // namespace
