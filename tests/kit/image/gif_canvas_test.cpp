// GIF files of the shapes common tools write (optimised animations whose first picture is
// cropped, pictures at an offset, local palettes, each disposal mode, interlaced, a transparent
// colour, a control extension of no bytes) load by the file, buffer and archive routes as their
// first frame drawn on the logical screen, pixel for pixel as PIL composes it.
#include "gif_shapes.h"
#include "image_kit_fixture.h"

#include <string>

namespace {

class GifCanvas : public ImageKitTest {};

TEST_F(GifCanvas, EveryShapeLoadsAsItsFirstFrameOnTheLogicalScreen) {
    const GifShapes& made = GifShapes::once();
    ASSERT_TRUE(made.made) << "ImageMagick's convert and Python's PIL are needed (scripts/deps.sh installs them)";
    ASSERT_FALSE(made.shapes.empty());
    const std::string archive = uniqueTempPath("pictures.kdc");
    for (const GifShape& shape : made.shapes) {
        const std::vector<unsigned char> bytes = made.bytes(shape);
        const int fromFile = images().loadFromFile(made.path(shape).c_str(), "from_file");
        const int fromBuffer = images().loadFromBuffer(bytes.data(), int(bytes.size()), "from_buffer");
        const int saved = fromFile > 0 ? image(fromFile).save(archive.c_str(), shape.file.c_str()) : fromFile;
        const int fromArchive = saved == 0 ? images().load(archive.c_str(), shape.file.c_str()) : saved;
        const struct {
            int id;
            const char* route;
        } routes[] = {{fromFile, "file"}, {fromBuffer, "buffer"}, {fromArchive, "archive"}};
        for (const auto& [id, route] : routes) {
            if (id <= 0) {
                ADD_FAILURE() << shape.file << " by the " << route << " route: " << id;
                continue;
            }
            EXPECT_EQ(differenceFromPil(image(id).getSurface(), shape, made.frame(shape, 0)), "")
                << shape.file << " by the " << route << " route";
            images().close(id);
        }
    }
    std::filesystem::remove(archive);
}

}  // namespace
