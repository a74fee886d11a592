// Image layers: ownership of their image, placement by the camera with and without repeat,
// and export errors.
#include "scene_fixture.h"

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
