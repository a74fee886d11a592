// How managers reach their blocks: descriptors by name and type, deletion with the caller's
// own missing-archive code, and look-ups in open archives and in archive files.
#include <Kestrova/Archive.h>
#include <gtest/gtest.h>

#include <cstring>

#include "../core/kit_fixture.h"
#include "archive/archive_errors.h"
#include "archive/block_name_type.h"
#include "archive_test_support.h"
#include "core/framework/pimpl_manager.h"

using namespace Kestrova;

namespace {

// Drives the framework's block helpers against real archives in a scratch folder, both by archive
// id and by file path. The fixture takes the helpers from the application's one ArchiveMgr, so an
// archive created through the manager is known to the helpers under the same id. Tests add a small
// fixed text with addText, ask the helpers about it and compare the answer with the manager's own
// view. The manager outlives the helper calls and its open archives are shared state, so the tests
// close what they open.
constexpr int kNoArchive = -4242;  // a manager's own code for a missing archive

int addText(Archive& archive, const std::string& name, const char* type, eArchiveBlockStore store = ABS_RAW) {
    static const std::string text = "some block data";
    Archive::Block block;
    setBlockNameType(block, name.c_str(), type);
    block.store = store;
    // The descriptor wants a mutable pointer, hence the cast. The text is static, so the pointer
    // stays valid after this function returns.
    block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
    block.size = text.size();
    return archive.blockAdd(block);
}

}  // namespace

class BlockHelpers : public KitTest {
protected:
    ArchiveMgr& manager() { return Main::instance().archiveMgr(); }
    // The helpers are the framework's, shared by every manager; any manager's part will do.
    const PIMPL_M& helpers() { return partOf<PIMPL_M>(Main::instance().archiveMgr()); }
    string at(const std::string& name) const { return string(dir.path(name).c_str()); }
    TempDir dir;
};

// At most 63 characters of a name and 15 of a type survive: 70 n's become 63, and the 19-letter
// type ends at O, its 15th letter. A null type gives an empty one.
TEST_F(BlockHelpers, DescriptorsTakeCutNamesAndTypes) {
    const std::string longName(70, 'n');
    const struct {
        std::string name;
        const char* type;
        std::string expectedName;
        std::string expectedType;
    } rows[] = {
        {"logo", "ZOV_IMAGE", "logo", "ZOV_IMAGE"},
        {longName, "ZOV_IMAGE", std::string(63, 'n'), "ZOV_IMAGE"},
        {"logo", "ABCDEFGHIJKLMNOPQRS", "logo", "ABCDEFGHIJKLMNO"},
        {"logo", nullptr, "logo", ""},
        {"", "ZOV_XML", "", "ZOV_XML"},
    };
    for (const auto& row : rows) {
        Archive::Block block;
        // Filling both fields with x first makes a missing terminator or leftover bytes show up in
        // the comparison.
        std::memset(block.name, 'x', sizeof block.name);
        std::memset(block.type, 'x', sizeof block.type);
        setBlockNameType(block, row.name.c_str(), row.type);
        EXPECT_EQ(std::string(block.name), row.expectedName);
        EXPECT_EQ(std::string(block.type), row.expectedType);
    }

    // A name cut in the descriptor is the name the archive looks for.
    const int id = manager().create(at("a.kdc"), 0);
    ASSERT_GT(id, 0);
    ASSERT_EQ(addText(*manager().get(id), longName, "ZOV_IMAGE"), 0);
    EXPECT_TRUE(helpers().existsInArchive(id, std::string(63, 'n').c_str(), "ZOV_IMAGE"));
    // This name has 74 characters, but the look-up cuts it to the same 63 n's and so finds the
    // block added above.
    EXPECT_TRUE(helpers().existsInArchive(id, (longName + "more").c_str(), "ZOV_IMAGE"));
    EXPECT_EQ(manager().close(id), 0);
}

TEST_F(BlockHelpers, RemoveAndExistsInAnOpenArchive) {
    const int id = manager().create(at("a.kdc"), 0);
    ASSERT_GT(id, 0);
    Archive& archive = *manager().get(id);
    ASSERT_EQ(addText(archive, "logo", "ZOV_IMAGE"), 0);
    ASSERT_EQ(addText(archive, "logo", "ZOV_XML"), 0);

    EXPECT_TRUE(helpers().existsInArchive(id, "logo", "ZOV_IMAGE"));
    EXPECT_FALSE(helpers().existsInArchive(id, "logo", "ZOV_FONT"));
    // The question is a plain yes or no, so an id without an archive answers false, not an error
    // code.
    EXPECT_FALSE(helpers().existsInArchive(id + 1, "logo", "ZOV_IMAGE"));

    EXPECT_EQ(helpers().removeBlock(id, "logo", "ZOV_IMAGE", kNoArchive), 0);
    EXPECT_FALSE(helpers().existsInArchive(id, "logo", "ZOV_IMAGE"));
    EXPECT_TRUE(helpers().existsInArchive(id, "logo", "ZOV_XML")) << "only the block of that type goes";
    // The archive is still open here, so the archive's own codes come back. The caller's
    // kNoArchive appears only once the archive is closed, below.
    EXPECT_EQ(helpers().removeBlock(id, "logo", "ZOV_IMAGE", kNoArchive), AE_BLOCK_NOT_FOUND);
    EXPECT_EQ(helpers().removeBlock(id, "logo", nullptr, kNoArchive), AE_INVALID);

    EXPECT_EQ(manager().close(id), 0);
    EXPECT_EQ(helpers().removeBlock(id, "logo", "ZOV_XML", kNoArchive), kNoArchive) << "not -1791";
    EXPECT_FALSE(helpers().existsInArchive(id, "logo", "ZOV_XML"));
}

TEST_F(BlockHelpers, ExistsInFileOpensOnlyWhatItMayAndReleasesOnlyItsOwnUse) {
    const string path = at("a.kdc");
    const string secret = at("secret.kdc");
    {
        const int id = manager().create(path, 0);
        ASSERT_EQ(addText(*manager().get(id), "logo", "ZOV_IMAGE"), 0);
        ASSERT_EQ(manager().close(id), 0);
        const int s = manager().create(secret, 0);
        Archive& archive = *manager().get(s);
        // The key has to be set before the encrypted block is added; without one the container
        // refuses that store mode.
        ASSERT_EQ(archive.setKey(reinterpret_cast<const uint8_t*>("key"), 3), 0);
        ASSERT_EQ(addText(archive, "logo", "ZOV_IMAGE", ABS_ENCRYPTED), 0);
        ASSERT_EQ(manager().close(s), 0);
    }
    EXPECT_TRUE(helpers().existsInFile(path, "logo", "ZOV_IMAGE"));
    EXPECT_FALSE(helpers().existsInFile(path, "logo", "ZOV_FONT"));
    EXPECT_EQ(manager().getCount(), 0) << "the file's archive is closed again";
    // The block does exist under this name and type, so the false comes from the archive not
    // opening without its key.
    EXPECT_FALSE(helpers().existsInFile(secret, "logo", "ZOV_IMAGE")) << "no key is offered";
    EXPECT_FALSE(helpers().existsInFile(at("missing.kdc"), "logo", "ZOV_IMAGE"));
    EXPECT_FALSE(helpers().existsInFile("", "logo", "ZOV_IMAGE"));

    // An archive the application holds open read-only is shared, and stays open.
    const int held = manager().load(path, AOM_READONLY);
    ASSERT_GT(held, 0);
    EXPECT_TRUE(helpers().existsInFile(path, "logo", "ZOV_IMAGE"));
    // The look-up by path has to give back just the use it took; releasing one more would close
    // the archive under its holder.
    ASSERT_NE(manager().get(held), nullptr);
    EXPECT_TRUE(helpers().existsInArchive(held, "logo", "ZOV_IMAGE"));
    EXPECT_EQ(manager().close(held), 0);
    // One close has to be enough. If existsInFile had kept a use of its own, the archive would
    // still be found here.
    EXPECT_EQ(manager().get(held), nullptr) << "its single remaining use was the application's";
}
