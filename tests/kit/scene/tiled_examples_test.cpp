// Maps made by others: the example maps shipped with Debian's Tiled editor. Orthogonal maps
// whose layers carry ids load with every layer and object; the kinds levels do not support
// (isometric and hexagonal maps, layers without ids from old editor versions) are refused
// with their codes. scripts/test.sh fetches the maps and names their folder.
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "level_fixture.h"
#include "tiled_examples.h"

using namespace Kestrova;

namespace {

constexpr int kUnsupportedOrientation = -2301;
constexpr int kNoLayerLoaded = -1274;

int countOf(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

TEST_F(LevelTest, TiledEditorExampleMapsLoadOrAreRefusedWithTheirCodes) {
    const std::string folder = tiledExamplesFolder();
    if (folder.empty()) GTEST_SKIP() << kNoTiledExamples;
    int loaded = 0, refused = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".tmx") continue;
        const std::string path = entry.path().string();
        const std::string text = readWholeFile(path);
        const bool orthogonal = text.find("orientation=\"orthogonal\"") != std::string::npos;
        const int layers = countOf(text, "<layer ");
        const int objectGroups = countOf(text, "<objectgroup ");
        const int imageLayers = countOf(text, "<imagelayer ");
        const bool everyLayerHasId = countOf(text, "<(layer|objectgroup|imagelayer) id=") == layers + objectGroups + imageLayers;

        const int id = scenes().loadFromFile(path.c_str(), nullptr);
        if (!orthogonal) {
            EXPECT_EQ(id, kUnsupportedOrientation) << path;
            ++refused;
        } else if (!everyLayerHasId) {
            EXPECT_EQ(id, kNoLayerLoaded) << path;
            ++refused;
        } else {
            ASSERT_GT(id, 0) << path;
            Scene& scene = *scenes().get(id);
            EXPECT_EQ(scene.getLayerCount(SLT_TILE), layers) << path;
            EXPECT_EQ(scene.getLayerCount(SLT_OBJECT), objectGroups) << path;
            EXPECT_EQ(scene.getLayerCount(SLT_IMAGE), imageLayers) << path;
            ++loaded;
        }
    }
    // The package holds both kinds; an empty folder must not pass unnoticed.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
