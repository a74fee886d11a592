// Image layers: ownership of their image, placement by the camera with and without repeat,
// a small picture placed on a larger layer, and export errors.
#include <Kestrova/Archive.h>

#include "scene_fixture.h"

#include <algorithm>
#include <filesystem>

using namespace Kestrova;

namespace {

class ImageLayers : public SceneKitTest {
protected:
    // An image whose red channel is its x coordinate, so columns read back tell the source x.
    int rampImage(const char* name, int w, int h) {
        SDL_Surface* s = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SDL_WriteSurfacePixel(s, x, y, uint8_t(x), 100, 0, 255);
        const int id = images().loadFromSurface(s, name);
        SDL_DestroySurface(s);
        return id;
    }

    int imageLayer(int imageId, uint32_t extra) {
        const int layer = scene->createLayer("img", SLT_IMAGE, 1, 0, 0);
        EXPECT_TRUE(scene->accessLayerImage(layer)->setImage(imageId));
        EXPECT_TRUE(scene->setLayerFeatures(layer, eSceneLayerFeature(SLF_RENDER | extra), true));
        return layer;
    }

    // The pixels the layer exports into an image of its own.
    std::vector<uint8_t> exported(int layer) {
        const int target = images().create("exported");
        EXPECT_EQ(scene->exportLayerToImage(layer, target), 0);
        std::vector<uint8_t> pixels = rgbaOf(images().get(target)->getSurface());
        images().close(target);
        return pixels;
    }

    // Red of each screen column of row 0 (0 where nothing was drawn, green tells).
    std::vector<int> drawnColumns(int layer, float cameraX) {
        EXPECT_TRUE(scene->setCameraPosition(layer, cameraX, 0, true));
        EXPECT_EQ(scene->update(0), 0);
        clearScreen();
        EXPECT_EQ(scene->render(0, 0), 0);
        const std::vector<uint8_t> row = screenPixels(SDL_Rect{0, 0, 64, 1});
        std::vector<int> out;
        for (int x = 0; x < 64; ++x) out.push_back(row[size_t(x) * 4 + 1] == 100 ? row[size_t(x) * 4] : -1);
        return out;
    }
};

}  // namespace

TEST_F(ImageLayers, WithoutRepeatTheCameraShiftsOrHidesTheImage) {
    const int layer = imageLayer(rampImage("ramp", 40, 4), 0);
    SDL_Rect viewport{0, 0, 64, 4};
    ASSERT_TRUE(scene->setViewport(&viewport));
    std::vector<int> columns = drawnColumns(layer, 10);
    EXPECT_EQ(columns[0], 10);
    EXPECT_EQ(columns[29], 39);
    EXPECT_EQ(columns[30], -1);
    // The 40-pixel image narrows the viewport to itself.
    columns = drawnColumns(layer, -8);
    EXPECT_EQ(columns[7], -1);
    EXPECT_EQ(columns[8], 0);
    EXPECT_EQ(columns[39], 31);
    EXPECT_EQ(columns[40], -1);
    columns = drawnColumns(layer, 45);
    EXPECT_EQ(columns[0], -1);
}

TEST_F(ImageLayers, RepeatedImagesTileTheViewportFromTheWrappedSource) {
    const int layer = imageLayer(rampImage("ramp", 24, 4), SLF_REPEAT_X);
    SDL_Rect viewport{0, 0, 64, 4};
    ASSERT_TRUE(scene->setViewport(&viewport));
    const std::vector<int> columns = drawnColumns(layer, -4);
    for (int x : {0, 3, 4, 27, 28, 63}) EXPECT_EQ(columns[size_t(x)], (x + 20) % 24) << x;
}

TEST_F(ImageLayers, TakeOnlyUnownedImagesAndCloseThemWhenReplaced) {
    const int layer = scene->createLayer("img", SLT_IMAGE, 1, 0, 0);
    SceneLayerImage& img = *scene->accessLayerImage(layer);
    const int first = rampImage("first", 8, 8);
    const int second = rampImage("second", 16, 8);
    EXPECT_FALSE(img.setImage(0x10FFFFFF));
    EXPECT_FALSE(img.setImage(images().create("empty")));
    ASSERT_TRUE(img.setImage(first));
    EXPECT_EQ(images().get(first)->getOwner(), 0x60000000u);
    EXPECT_TRUE(img.setImage(first));
    ASSERT_TRUE(img.setImage(second));
    EXPECT_EQ(images().get(first), nullptr);
    EXPECT_EQ(img.getTotalWidth(), 16.0f);
    Kestrova::string name, archive, directory;
    eSceneStorageMode mode = SSM_FILE;
    img.getSource(name, archive, directory, mode);
    EXPECT_EQ(mode, SSM_MEMORY);

    const int other = scene->createLayer("other", SLT_IMAGE, 2, 0, 0);
    EXPECT_FALSE(scene->accessLayerImage(other)->setImage(second));
    EXPECT_TRUE(scene->closeLayer(layer));
    EXPECT_EQ(images().get(second), nullptr);
}

TEST_F(ImageLayers, ExportRefusesWhatItCannotDraw) {
    const int target = images().create("target");
    EXPECT_EQ(scene->exportLayerToImage(0, target), -2046);
    EXPECT_EQ(scene->exportLayerToImage(4, target), -1791);
    EXPECT_EQ(scene->exportLayerToImage(-1, target), -1791);
    EXPECT_EQ(scene->exportLayerToImage(0, 0x10FFFFFF), -1791);
    imageLayer(rampImage("ramp", 8, 4), 0);
    EXPECT_EQ(scene->exportLayerToImage(1, target), 0);
    EXPECT_EQ(images().get(target)->getWidth(), 8);
    EXPECT_EQ(scene->exportLayerToImage(1, target), -2047);
    // A file that cannot be written is reported, not taken for success.
    const std::string blocker = uniqueTempPath("file");
    { std::ofstream(blocker) << "a file, not a folder"; }
    EXPECT_EQ(scene->exportLayerToFile(1, (blocker + "/layer").c_str()), -767);
    const std::string path = uniqueTempPath("plain") + ".png";
    EXPECT_EQ(scene->exportLayerToFile(1, path.c_str()), 0);
    EXPECT_FALSE(readWholeFile(path).empty());
    EXPECT_TRUE(readWholeFile(path + ".png").empty());
}

// A small picture placed on a larger layer draws what the same picture drew on a transparent
// canvas of the layer's size (the form maps were stored in before), wherever the camera
// stands, also along an axis that repeats; and a save into an archive keeps its place. A
// picture left of, above or past the layer's edges, or larger than the layer, draws what of it
// lies on that canvas.
TEST_F(ImageLayers, APlacedPictureDrawsAsOnACanvasOfTheLayersSize) {
    struct Case {
        uint32_t repeat;
        int x, y, width, height;  // the place and the layer's size
    };
    const Case cases[] = {
        {0, 16, 10, 64, 40},
        {0, 0, 0, 64, 40},
        {0, 30, 0, 0, 0},
        {SLF_REPEAT_X, 0, 10, 0, 40},
        {SLF_REPEAT_Y, 16, 0, 64, 0},
        {0, -8, -5, 64, 40},
        {0, 50, 34, 64, 40},
        {0, -10, -6, 16, 8},
        {0, -6, 4, 0, 0},
        {SLF_REPEAT_X, 0, -4, 0, 40},
    };
    const SDL_FPoint cameras[] = {{0, 0}, {5, 3}, {16, 10}, {30, 15}, {-7, -4}, {39, 21}, {70, 50}, {-70, -50}};
    const std::string archivePath = uniqueTempPath("placed") + ".kdc";
    const std::string folder = uniqueTempPath("placed");
    std::filesystem::create_directories(folder);
    const int archive = Main::instance().archiveMgr().create(archivePath.c_str());
    ASSERT_GT(archive, 0);
    Main::instance().archiveMgr().close(archive);
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.repeat) + " at " + std::to_string(c.x) + "," + std::to_string(c.y);
        // The picture's pixels: a ramp with a transparent hole, so blending shows too.
        SDL_Surface* picture = SDL_CreateSurface(24, 12, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 24; ++x)
                SDL_WriteSurfacePixel(picture, x, y, uint8_t(x * 9), uint8_t(y * 20), 200, x == 3 ? 0 : 255);
        const int canvasWidth = c.width > 0 ? c.width : c.x + 24, canvasHeight = c.height > 0 ? c.height : c.y + 12;
        SDL_Surface* canvas = SDL_CreateSurface(canvasWidth, canvasHeight, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(canvas, nullptr, 0);
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_Rect at{c.x, c.y, 24, 12};
        SDL_BlitSurface(picture, nullptr, canvas, &at);
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
        const int onCanvas = images().loadFromSurface(canvas, "canvas");
        const int placed = images().loadFromSurface(picture, "sign");
        SDL_DestroySurface(canvas);
        SDL_DestroySurface(picture);

        const int layer = imageLayer(onCanvas, c.repeat);
        SDL_Rect viewport{0, 0, 64, 48};
        ASSERT_TRUE(scene->setViewport(&viewport));
        auto drawAll = [&] {
            std::vector<std::vector<uint8_t>> frames;
            for (const SDL_FPoint& camera : cameras) {
                EXPECT_TRUE(scene->setCameraPosition(layer, camera.x, camera.y, true));
                EXPECT_EQ(scene->update(0), 0);
                clearScreen();
                EXPECT_EQ(scene->render(0, 0), 0);
                frames.push_back(screenPixels(SDL_Rect{0, 0, 64, 48}));
            }
            return frames;
        };
        const auto before = drawAll();
        const std::vector<uint8_t> exportedBefore = exported(layer);
        const float totalWidth = scene->accessLayerImage(layer)->getTotalWidth();
        const float totalHeight = scene->accessLayerImage(layer)->getTotalHeight();

        SceneLayerImage& image = *scene->accessLayerImage(layer);
        ASSERT_TRUE(image.setImage(placed));
        ASSERT_TRUE(image.setPlace(c.x, c.y, c.width, c.height));
        EXPECT_EQ(image.getTotalWidth(), totalWidth) << label;
        EXPECT_EQ(image.getTotalHeight(), totalHeight) << label;
        const auto after = drawAll();
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE(after[i] == before[i]) << label << ", camera at " << cameras[i].x << "," << cameras[i].y;

        EXPECT_EQ(exported(layer), exportedBefore) << label;

        // Stored into an archive and into files, and loaded back as a game loads it: the
        // picture alone, at its place.
        ASSERT_EQ(scene->save("placed.tmx", "placed", archivePath.c_str(), true), 0) << label;
        ASSERT_EQ(scene->save((folder + "/placed.tmx").c_str(), "placed", "", true), 0) << label;
        for (const bool fromArchive : {true, false}) {
            const int loaded = fromArchive ? scenes().load(archivePath.c_str(), "placed.tmx", nullptr)
                                           : scenes().loadFromFile((folder + "/placed.tmx").c_str(), nullptr);
            ASSERT_GT(loaded, 0) << label << (fromArchive ? " from the archive" : " from files");
            SceneLayerImage* back = scenes().get(loaded)->accessLayerImage(layer);
            ASSERT_NE(back, nullptr);
            int x = -1, y = -1, width = -1, height = -1;
            back->getPlace(x, y, width, height);
            EXPECT_EQ(x, c.x) << label;
            EXPECT_EQ(y, c.y) << label;
            EXPECT_EQ(back->getTotalWidth(), totalWidth) << label;
            EXPECT_EQ(back->getTotalHeight(), totalHeight) << label;
            Image* stored = images().get(back->getImageID());
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->getWidth(), 24) << label;
            EXPECT_EQ(stored->getHeight(), 12) << label;
            scenes().close(loaded);
        }
        EXPECT_TRUE(scene->closeLayer(layer));
    }
    std::filesystem::remove(archivePath);
    std::filesystem::remove_all(folder);
}

// A layer exported to a picture shows what the screen shows of it with the camera at the
// layer's corner: along an axis it repeats on, the picture repeats across the whole export from
// wherever it stands; along the others it is cut at the layer's edges.
TEST_F(ImageLayers, AnExportedLayerShowsWhatIsDrawn) {
    struct Case {
        uint32_t repeat;
        int x, y, width, height;  // the place and the layer's size
    };
    const Case cases[] = {
        {0, 10, 6, 64, 40},
        {SLF_REPEAT_X, 10, 6, 64, 40},
        {SLF_REPEAT_Y, 10, 6, 64, 40},
        {SLF_REPEAT_X | SLF_REPEAT_Y, 10, 6, 64, 40},
        {SLF_REPEAT_X | SLF_REPEAT_Y, -7, -5, 60, 30},
        {SLF_REPEAT_X, 30, 0, 0, 0},
        {SLF_REPEAT_Y, 0, 30, 40, 0},
    };
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.repeat) + " at " + std::to_string(c.x) + "," + std::to_string(c.y);
        // A ramp with a transparent column, so that each copy and the blending show.
        SDL_Surface* ramp = SDL_CreateSurface(24, 12, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 24; ++x)
                SDL_WriteSurfacePixel(ramp, x, y, uint8_t(20 + x * 9), uint8_t(20 + y * 19), 200, x == 3 ? 0 : 255);
        const int layer = imageLayer(images().loadFromSurface(ramp, "ramp"), c.repeat);
        SDL_DestroySurface(ramp);
        // The view is set while the layer is still the picture's size: placing it widens the area.
        SDL_Rect viewport{0, 0, 64, 48};
        ASSERT_TRUE(scene->setViewport(&viewport));
        ASSERT_TRUE(scene->accessLayerImage(layer)->setPlace(c.x, c.y, c.width, c.height));
        const int width = int(scene->accessLayerImage(layer)->getTotalWidth());
        const int height = int(scene->accessLayerImage(layer)->getTotalHeight());
        ASSERT_TRUE(width <= 64 && height <= 48) << label;

        EXPECT_TRUE(scene->setCameraPosition(layer, 0, 0, true));
        EXPECT_EQ(scene->update(0), 0);
        clearScreen();
        EXPECT_EQ(scene->render(0, 0), 0);
        const std::vector<uint8_t> drawn = screenPixels(SDL_Rect{0, 0, width, height});
        const std::vector<uint8_t> picture = exported(layer);
        ASSERT_EQ(picture.size(), drawn.size()) << label;
        int wrong = 0;
        for (size_t i = 0; i < picture.size(); i += 4)
            for (size_t channel = 0; channel < 3; ++channel) {
                // The export over the screen's black.
                const int over = picture[i + channel] * picture[i + 3] / 255;
                if (std::abs(over - int(drawn[i + channel])) > 1 && wrong++ == 0)
                    ADD_FAILURE() << label << ": pixel " << (i / 4) % size_t(width) << "," << (i / 4) / size_t(width)
                                  << " exported " << over << ", drawn " << int(drawn[i + channel]);
            }
        EXPECT_EQ(wrong, 0) << label;
        scene->closeLayer(layer);
    }
}
