// A Tiled map with image layers, imported and drawn from the archive: every layer stays in view,
// each picture where the map places it, and the box names what a stored map cannot keep.
#include <Kestrova/Image.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>

#include "tiled_import_fixture.h"

namespace {

using namespace Kestrova;

constexpr Uint32 RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, BLACK = 0xFF000000;

class TiledImageLayersTest : public TiledImportTest {
protected:
    static constexpr int MAP_WIDTH = 192, MAP_HEIGHT = 128;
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
    // The backdrop's colour at its pixel x, y: squares of 16 pixels, each of its own colour, so
    // that a picture out of place shows.
    static Uint32 backdropColour(int x, int y) {
        return 0xFF000080u | Uint32((x / 16 * 37 + 40) & 0xFF) << 16 | Uint32((y / 16 * 53 + 40) & 0xFF) << 8;
    }
    void writeBackdrop(int width, int height) {
        SDL_Surface* picture = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < height; y += 16)
            for (int x = 0; x < width; x += 16) {
                const SDL_Rect square{x, y, 16, 16};
                SDL_FillSurfaceRect(picture, &square, backdropColour(x, y));
            }
        EXPECT_TRUE(SDL_SaveBMP(picture, (folder + "/sun.bmp").c_str()));
        SDL_DestroySurface(picture);
    }
    // A 6 x 4 map of 32-pixel cells: the image layer "Backdrop" (id 2, its attributes as given)
    // written before the tile layer "Ground" (id 1), which fills the top row and one cell of the
    // third: Tiled draws it under the ground, whatever the ids say.
    static std::string gardenMap(const std::string& backdrop, int width, int height) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
               "renderorder=\"right-down\" width=\"6\" height=\"4\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\" "
               "nextlayerid=\"3\" nextobjectid=\"1\">\n <tileset firstgid=\"1\" name=\"leafset\" tilewidth=\"32\" "
               "tileheight=\"32\" tilecount=\"3\" columns=\"3\">\n  <image source=\"leaf.bmp\" width=\"96\" "
               "height=\"32\"/>\n </tileset>\n <imagelayer id=\"2\" name=\"Backdrop\" " + backdrop +
               ">\n  <image source=\"sun.bmp\" width=\"" + std::to_string(width) + "\" height=\"" +
               std::to_string(height) + "\"/>\n </imagelayer>\n"
               " <layer id=\"1\" name=\"Ground\" width=\"6\" height=\"4\">\n  <data encoding=\"csv\">\n"
               "1,2,3,1,2,3,\n0,0,0,0,0,0,\n0,1,0,0,0,0,\n0,0,0,0,0,0\n</data>\n </layer>\n</map>\n";
    }
    static Uint32 pixel(SDL_Surface* frame, int x, int y) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_ReadSurfacePixel(frame, x, y, &r, &g, &b, &a);
        return 0xFF000000u | Uint32(r) << 16 | Uint32(g) << 8 | b;
    }
    // What Tiled shows at pixel x, y of the map: the ground's tiles over the backdrop (a picture
    // of `width` x `height` at `offsetX`, `offsetY`, laid end to end through that place along x
    // with `repeatX` and along y with `repeatY`), as the file lists the backdrop first.
    static Uint32 shownByTiled(int x, int y, int width, int height, int offsetX, int offsetY, bool repeatX,
                               bool repeatY) {
        if (y >= 0 && y < 32 && x >= 0 && x < MAP_WIDTH)
            return (x / 32) % 3 == 0 ? RED : (x / 32) % 3 == 1 ? GREEN : BLUE;
        if (y / 32 == 2 && x / 32 == 1) return RED;
        int px = x - offsetX;
        if (repeatX) px = ((px % width) + width) % width;
        int py = y - offsetY;
        if (repeatY) py = ((py % height) + height) % height;
        if (px >= 0 && px < width && py >= 0 && py < height) return backdropColour(px, py);
        return BLACK;
    }
};

// Each map drawn from the archive at several cameras, pixel for pixel as Tiled shows it: the map
// keeps its size, and every picture its place, past the map's edges too; a repeating picture
// larger than the map does not enlarge it, and Export Full writes the map's own size back.
TEST_F(TiledImageLayersTest, EveryLayerIsDrawnWithEachPictureWhereTheMapPlacesIt) {
    writeStrip("leaf.bmp", {RED, GREEN, BLUE}, 32);
    struct Case {
        const char* what;
        std::string backdrop;
        int width, height;      // the backdrop's picture
        int offsetX, offsetY;   // where Tiled shows it
        bool repeatX, repeatY;
        const char* leftOut;    // why the box says its offset was left out, or null
    };
    const Case cases[] = {
        {"inside the map", "offsetx=\"32\" offsety=\"64\"", 64, 32, 32, 64, false, false, nullptr},
        {"left of the map", "offsetx=\"-32\" offsety=\"64\"", 64, 32, -32, 64, false, false, nullptr},
        {"repeated across the map", "offsety=\"64\" repeatx=\"1\"", 64, 32, 0, 64, true, false, nullptr},
        {"where the picture already is", "", 64, 32, 0, 0, false, false, nullptr},
        {"past the right edge", "offsetx=\"160\" offsety=\"48\"", 64, 32, 160, 48, false, false, nullptr},
        {"past the bottom edge", "offsetx=\"64\" offsety=\"112\"", 64, 32, 64, 112, false, false, nullptr},
        {"over the top left corner", "offsetx=\"-40\" offsety=\"-20\"", 64, 48, -40, -20, false, false, nullptr},
        {"over the bottom right corner", "offsetx=\"144\" offsety=\"112\"", 80, 32, 144, 112, false, false,
         nullptr},
        {"larger than the map, centred", "offsetx=\"-32\" offsety=\"-32\"", 256, 192, -32, -32, false, false,
         nullptr},
        {"repeated, offset along its repeat", "offsetx=\"16\" offsety=\"64\" repeatx=\"1\"", 64, 32, 16, 64, true,
         false, nullptr},
        {"repeated down, offset along its repeat", "offsetx=\"48\" offsety=\"-20\" repeaty=\"1\"", 64, 32, 48,
         -20, false, true, nullptr},
        {"larger than the map, repeated across", "repeatx=\"1\"", 256, 192, 0, 0, true, false, nullptr},
        {"larger than the map, repeated across, offset", "offsetx=\"-40\" offsety=\"16\" repeatx=\"1\"", 256, 192,
         -40, 16, true, false, nullptr},
        {"larger than the map, repeated down", "repeaty=\"1\"", 256, 192, 0, 0, false, true, nullptr},
        {"larger than the map, repeated down, offset", "offsetx=\"24\" offsety=\"-50\" repeaty=\"1\"", 256, 192,
         24, -50, false, true, nullptr},
        {"larger than the map, repeated both ways", "repeatx=\"1\" repeaty=\"1\"", 256, 192, 0, 0, true, true,
         nullptr},
        {"larger than the map, repeated both ways, offset",
         "offsetx=\"70\" offsety=\"-30\" repeatx=\"1\" repeaty=\"1\"", 256, 192, 70, -30, true, true, nullptr},
    };
    const SDL_Point cameras[] = {{0, 0}, {48, 32}, {96, 64}, {30, 10}};
    openTab();
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "garden" + std::to_string(++count) + ".tmx";
        writeBackdrop(c.width, c.height);
        writeFile(folder + "/garden.tmx", gardenMap(c.backdrop, c.width, c.height));
        Kestrova::string report;
        ASSERT_EQ(tab()->importTmxScene((folder + "/garden.tmx").c_str(), name.c_str(), report), 0) << logText();
        const std::string box(report.c_str());
        EXPECT_NE(box.find("Scene size: 192x128\n"), std::string::npos) << box;
        EXPECT_NE(box.find("Tile layers: 1\nObject layers: 0\nImage layers: 1"), std::string::npos) << box;
        if (c.leftOut) {
            EXPECT_NE(box.find("The offset of image layer 'Backdrop' was left out: " + std::string(c.leftOut)),
                      std::string::npos)
                << box;
        } else {
            EXPECT_EQ(box.find("The offset of image layer 'Backdrop'"), std::string::npos) << box;
        }
        // The file lists the backdrop first, below the ground, as the scene draws them below: the
        // order is kept, and the stored map lists them so too.
        EXPECT_EQ(box.find("The order of the layers"), std::string::npos) << box;
        const std::string stored = loadBlock(name);
        EXPECT_LT(stored.find("name=\"Backdrop\""), stored.find("name=\"Ground\"")) << stored;

        for (const std::string& picture : activeBlocks("ZOV_IMAGE"))
            EXPECT_EQ(picture.rfind("__", 0), std::string::npos) << "a stored picture goes by a name of the map's";

        const int id = kit().sceneMgr().load(status->archiveId, name.c_str(), nullptr);
        ASSERT_GT(id, 0) << logText();
        Scene* scene = kit().sceneMgr().get(id);
        EXPECT_EQ(scene->getWidth(), MAP_WIDTH);
        EXPECT_EQ(scene->getHeight(), MAP_HEIGHT);
        // The backdrop alone, not on a canvas of the map's size.
        const Image* backdrop = kit().imageMgr().get(scene->accessLayerImage(2)->getImageID());
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->getWidth(), c.width);
        EXPECT_EQ(backdrop->getHeight(), c.height);
        SDL_Rect view{0, 0, 96, 64};
        ASSERT_TRUE(scene->setViewport(&view));
        for (const SDL_Point& camera : cameras) {
            for (int layer : {1, 2}) EXPECT_TRUE(scene->setCameraPosition(layer, float(camera.x), float(camera.y), true));
            EXPECT_EQ(scene->update(0), 0);
            SDL_Surface* frame = drawScene(*scene);
            ASSERT_NE(frame, nullptr);
            int differing = 0;
            std::string first;
            for (int y = 0; y < view.h; ++y)
                for (int x = 0; x < view.w; ++x) {
                    const Uint32 shown = shownByTiled(x + camera.x, y + camera.y, c.width, c.height, c.offsetX,
                                                      c.offsetY, c.repeatX, c.repeatY);
                    if (pixel(frame, x, y) == shown) continue;
                    if (differing++ == 0)
                        first = "first at " + std::to_string(x) + "," + std::to_string(y);
                }
            EXPECT_EQ(differing, 0) << "camera at " << camera.x << "," << camera.y << ", " << first;
            SDL_DestroySurface(frame);
        }
        kit().sceneMgr().close(id);

        const std::string out = folder + "/out" + std::to_string(count);
        Kestrova::vector<Kestrova::string> written;
        ASSERT_EQ(tab()->exportMapFull((out + "/garden.tmx").c_str(), name.c_str(), written), 0) << logText();
        const std::string exported = fileText(out + "/garden.tmx");
        const size_t map = exported.find("<map ");
        ASSERT_NE(map, std::string::npos) << exported;
        const std::string mapElement = exported.substr(map, exported.find('>', map) - map);
        EXPECT_NE(mapElement.find(" width=\"6\" height=\"4\""), std::string::npos) << mapElement;
    }
}

}  // namespace
