// The "archive" console group: block lists and validation of open archives.
#include <Kestrova/Archive.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "../console/console_fixture.h"
#include "archive/archive_errors.h"
#include "archive_test_support.h"

using namespace Kestrova;

namespace {

// Runs the console's archive commands on a real archive file and checks their return codes,
// printed text and completions. The fixture creates a.kdc in a temporary folder before each test
// and keeps it open through the archive manager; the tests fill it with this helper, then name it
// to the commands by 0 or by its path.
int addBytes(Archive& archive, const char* name, const std::vector<uint8_t>& data, eArchiveBlockStore store) {
    Archive::Block block;
    std::strcpy(block.name, name);
    std::strcpy(block.type, "ZOV_FILE");
    block.store = store;
    block.data = const_cast<uint8_t*>(data.data());
    block.size = data.size();
    return archive.blockAdd(block);
}

}  // namespace

class ArchiveCommands : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        id = kit->archiveMgr().create(dir.path("a.kdc").c_str(), 0);
        ASSERT_EQ(id, 0x02000000);
        archive = kit->archiveMgr().get(id);
    }
    std::vector<std::string> completions(const char* line) {
        Kestrova::vector<Console::Completion> out;
        console->getCmdCompletions(line, static_cast<int>(std::strlen(line)), out);
        std::vector<std::string> texts;
        for (const auto& c : out) texts.emplace_back(c.text.c_str());
        return texts;
    }
    TempDir dir;
    int id = 0;
    // Obtained from the manager through the id; the fixture uses it without freeing it.
    Archive* archive = nullptr;
};

TEST_F(ArchiveCommands, BlocksListsEveryEntryInIndexOrder) {
    ASSERT_EQ(addBytes(*archive, "alpha", textBytes(5), ABS_RAW), 0);
    ASSERT_EQ(addBytes(*archive, "beta", textBytes(1000), ABS_ZLIB), 0);
    Archive::Block alpha;
    std::strcpy(alpha.name, "alpha");
    std::strcpy(alpha.type, "ZOV_FILE");
    // Deleting leaves the entry in the index, so alpha is still listed as 0 with a mark and beta
    // keeps number 1.
    ASSERT_EQ(archive->blockDelete(alpha), 0);

    char fragmentation[64];
    // The figure is read from the archive, so the test fixes how it is printed and not its value.
    std::snprintf(fragmentation, sizeof fragmentation, " Fragmentation: %.2f\n", double(archive->getFragmentation()));
    EXPECT_EQ(run("archive blocks 0"), 0);
    EXPECT_EQ(printed(), std::string(fragmentation) +
                             " 0 - alpha (ZOV_FILE), 5 bytes [deleted]\n"
                             " 1 - beta (ZOV_FILE), 1000 bytes\n");
    EXPECT_EQ(run(("archive blocks " + dir.path("a.kdc")).c_str()), 0) << "an archive is also named by its path";
    EXPECT_EQ(run("archive blocks 3"), -1791);
    EXPECT_EQ(run("archive blocks"), -511);
}

TEST_F(ArchiveCommands, ValidateChecksTheStructureOrEveryBlock) {
    ASSERT_EQ(addBytes(*archive, "raw", textBytes(500), ABS_RAW), 0);
    EXPECT_EQ(run("archive validate 0"), 0);
    EXPECT_EQ(run("archive validate 0 deep"), 0);

    const uint8_t flipped = '#';
    // Offset 131684. The block is stored raw, so its bytes lie in the file as they are and one
    // changed byte alters the content but not the structure: the plain check still passes and the
    // deep one reports a checksum error.
    patchFile(dir.path("a.kdc"), 512 + 512 * 256 + 100, &flipped, 1);  // inside the raw block
    EXPECT_EQ(run("archive validate 0"), 0) << "the structure is intact";
    EXPECT_EQ(run("archive validate 0 deep"), AE_CHECKSUM);
    // An unknown last word gives the same code as a missing argument, while a number with no open
    // archive gives -1791.
    EXPECT_EQ(run("archive validate 0 shallow"), -511);
    EXPECT_EQ(run("archive validate 5"), -1791);

    EXPECT_EQ(completions("archive validate 0 "), std::vector<std::string>{"deep"});
    EXPECT_TRUE(completions("archive blocks 0 ").empty());
    const auto commands = completions("archive ");
    // Looks for these four names among the completions, so further commands in the group do not
    // break the test.
    for (const char* command : {"blocks", "info", "list", "validate"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << command;
}
