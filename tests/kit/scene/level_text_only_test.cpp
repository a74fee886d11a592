// A level's text made for showing: the same text a save into an archive gives, with nothing
// stored in the archive.
#include <Kestrova/Archive.h>
#include <Kestrova/Memory.h>

#include "level_fixture.h"

#include <string>

using namespace Kestrova;

namespace {

// Fills a level with a sheet-backed tile layer and an object that has a template path, then
// produces its text by two routes and compares the results. The text helper picks the route and
// hands back the bytes, while indexCount reopens the archive to see whether it grew. The text for
// showing has to be made first, because the real save adds entries to the same archive.
class LevelTextOnlyTest : public LevelTest {
protected:
    std::string text(bool textOnly, const std::string& archive) {
        unsigned char* out = nullptr;
        int size = 0;
        const int result = textOnly ? scene->serializeToBuffer(out, size, "level.tmx", "level", archive.c_str(), true)
                                    : scene->saveToBuffer(out, size, "level.tmx", "level", archive.c_str(), true);
        EXPECT_EQ(result, 0) << logText();
        std::string bytes(reinterpret_cast<char*>(out), size_t(size));
        // The buffer is released here, after the string has taken its copy, so callers have
        // nothing to free.
        CMem::free(out);
        return bytes;
    }
    unsigned indexCount(const std::string& archive) {
        const int id = Main::instance().archiveMgr().load(archive.c_str(), AOM_READONLY, nullptr, 0);
        EXPECT_GT(id, 0);
        const unsigned count = Main::instance().archiveMgr().get(id)->getIndexCount();
        Main::instance().archiveMgr().close(id);
        return count;
    }
};

TEST_F(LevelTextOnlyTest, TextForShowingMatchesTheSavedTextAndStoresNothing) {
    sheetTileLayer(1, 4, 3);
    ASSERT_EQ(scene->createLayer("things", SLT_OBJECT, 2, 0, 0), 2);
    auto* object = new (std::nothrow) SceneObject();
    SceneAccess::object(*object).templatePath = "chest.tx";
    ASSERT_GT(scene->accessLayerObject(2)->addObject(object), 0);
    const std::string archive = freshDir("kdc") + "/game.kdc";
    // The archive must exist before indexCount can load it, so it is created and closed again to
    // give the starting count.
    const int created = Main::instance().archiveMgr().create(archive.c_str());
    ASSERT_GT(created, 0);
    Main::instance().archiveMgr().close(created);
    const unsigned empty = indexCount(archive);

    const std::string shown = text(true, archive);
    EXPECT_NE(shown.find("source=\"kdc://game.kdc/"), std::string::npos) << shown;
    EXPECT_EQ(indexCount(archive), empty) << "no tile set, template or image was stored";
    EXPECT_EQ(text(false, archive), shown);
    EXPECT_GT(indexCount(archive), empty);
}

}  // namespace
