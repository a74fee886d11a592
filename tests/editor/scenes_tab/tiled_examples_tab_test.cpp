// The example maps of Debian's Tiled package that the kit loads, stored in the editor's
// archive by the kit, open in the Scenes tab and draw something over the preview's
// checkerboard. scripts/test.sh names their folder.
#include <algorithm>
#include <cstdlib>

#include "scenes_fixture.h"
#include "tiled_examples.h"

namespace {

using namespace Kestrova;

// The checkerboard the preview shows where the scene draws nothing: 16-pixel squares of
// grey and white counted from the preview area's corner.
bool isChecker(int x, int y, SDL_Color colour) {
    const int expected = ((x - 200) / 16 + (y - 40) / 16) % 2 == 0 ? 0xC0 : 0xFF;
    return colour.r == expected && colour.g == expected && colour.b == expected;
}

TEST_F(ScenesTabTest, TiledExampleMapsOpenAndDrawInThePreview) {
    const std::string folder = tiledExamplesFolder();
    if (folder.empty()) GTEST_SKIP() << kNoTiledExamples;
    std::vector<std::string> maps;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".tmx") maps.push_back(entry.path().string());
    std::sort(maps.begin(), maps.end());
    openTab();

    int shown = 0;
    for (size_t i = 0; i < maps.size(); ++i) {
        const int loaded = kit().sceneMgr().loadFromFile(maps[i].c_str(), nullptr);
        if (loaded <= 0) continue;
        // Each map goes in just before it is opened: tile sets of two maps may share a name.
        const std::string name = "example" + std::to_string(i);
        ASSERT_EQ(kit().sceneMgr().get(loaded)->save(name.c_str(), name.c_str(), status->filePath, true), 0) << maps[i];
        kit().sceneMgr().close(loaded);
        status->listsChanged = true;
        app->updateFrame();
        openBlock(name + ".tmx");
        check(CtrlScenes::ID_RENDER, true);
        ASSERT_NE(scene(), nullptr) << maps[i] << "\n" << logText();
        runFrames(2);
        SDL_Rect viewport{};
        ASSERT_TRUE(scene()->getViewport(&viewport));
        const int drawn = driver->countPixels(viewport, [&, px = 0](SDL_Color colour) mutable {
            const int x = viewport.x + px % viewport.w, y = viewport.y + px / viewport.w;
            ++px;
            return !isChecker(x, y, colour);
        });
        EXPECT_GT(drawn, 0) << maps[i] << " drew nothing";
        ++shown;
    }
    EXPECT_GT(shown, 0) << "no example map was opened";
}

}  // namespace
