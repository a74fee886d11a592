// The Scenes tab's animated-picture readers see a GIF of any shape common tools write as PIL
// and viewers do: the measure taken before decoding gives the logical screen and the frame
// count, and every decoded frame is the screen as it stands once that frame is drawn (an
// optimised animation's cropped pictures at their places, each disposal mode kept).
#include "../shell/editor_fixture.h"
#include "gif_shapes.h"
#include "importers/animated_tile_atlas.h"
#include "scenes/scene_frame_sources.h"

namespace {

class GifCanvasFrames : public EditorTest {};

TEST_F(GifCanvasFrames, EveryShapeIsMeasuredAndComposedAsPilComposesIt) {
    const GifShapes& made = GifShapes::once();
    ASSERT_TRUE(made.made) << "ImageMagick's convert and Python's PIL are needed (scripts/deps.sh installs them)";
    ASSERT_FALSE(made.shapes.empty());
    for (const GifShape& shape : made.shapes) {
        const Kestrova::string path = made.path(shape).c_str();
        int width = 0, height = 0, count = 0, duration = 0;
        ASSERT_TRUE(readAnimationInfo(path, width, height, count, duration)) << shape.file;
        EXPECT_EQ(width, shape.width) << shape.file;
        EXPECT_EQ(height, shape.height) << shape.file;
        EXPECT_EQ(count, shape.frames) << shape.file;

        Kestrova::vector<SDL_Surface*> frames;
        Kestrova::vector<int32_t> delays;
        ASSERT_EQ(decodeAnimationFrames(path, frames, delays, width, height), 0) << shape.file;
        EXPECT_EQ(width, shape.width) << shape.file;
        EXPECT_EQ(height, shape.height) << shape.file;
        EXPECT_EQ(int(frames.size()), shape.frames) << shape.file;
        for (int i = 0; i < int(frames.size()) && i < shape.frames; ++i)
            EXPECT_EQ(differenceFromPil(frames[size_t(i)], shape, made.frame(shape, i)), "")
                << shape.file << " frame " << i;
        EditorZov::destroySurfaces(frames);
    }
}

}  // namespace
