// Documents kept as ZOV_XML blocks of KDC archives.
#include <Kestrova/Archive.h>
#include <Kestrova/Errors.h>
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <cstring>
#include <filesystem>

#include "xml_fixture.h"

using namespace Kestrova;

namespace {

// Each test gets a fresh directory and drives two managers against it: xml() makes, loads, saves
// and removes documents, and archives() holds the KDC file their blocks live in. Saves and loads
// go either by path, where the archive count is checked to be back at 0 afterwards, or through the
// id of an archive the test opened itself. Results are judged by printed text, attribute values,
// block counts, error codes and log lines. Document names are shared state throughout, since an
// open document blocks loading or removing a block of its name.
class XMLBlocks : public XmlTest {
protected:
    void SetUp() override {
        XmlTest::SetUp();
        dir = uniqueTempPath("blocks");
        std::filesystem::create_directories(dir);
        // Only the name is set here; the file appears when a test creates the archive or saves a
        // document by path.
        path = dir + "/store.kdc";
    }
    void TearDown() override {
        XmlTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    ArchiveMgr& archives() { return Main::instance().archiveMgr(); }

    // Puts any bytes into the archive as a ZOV_XML block without going through a document's save,
    // which is how a built-in name or broken text gets there. The name and its terminator must fit
    // block.name, as strcpy copies without a bound. A failed ASSERT leaves only this helper, so
    // the calling test runs on.
    void addRawBlock(int archiveId, const char* name, const std::string& bytes) {
        Archive::Block block;
        std::strcpy(block.name, name);
        std::strcpy(block.type, "ZOV_XML");
        // The block borrows the string's buffer, so the bytes must outlive the blockAdd call; the
        // size leaves out the terminating NUL.
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
        block.size = bytes.size();
        ASSERT_EQ(archives().get(archiveId)->blockAdd(block), 0);
    }

    std::string dir;
    std::string path;
};

}  // namespace

TEST_F(XMLBlocks, RealDocumentRoundTripsThroughAnArchiveFile) {
    int original = xml().loadFromFile((std::string(KESTROVA_TEST_DATA) + "/xml/iso_639-5.xml").c_str(), "families");
    // A backslash and a missing extension still lead to dir/store.kdc, and the empty block name
    // makes the block take the document's name, "families", under which it is loaded further down.
    ASSERT_GT(original, 0);
    // By path: the archive is created, written and closed again.
    ASSERT_EQ(xml().get(original)->save((dir + "\\store").c_str(), ""), 0);
    EXPECT_EQ(archives().getCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(path));

    EXPECT_EQ(xml().load(path.c_str(), "families"), -2047);  // the name is taken by the open document
    // The name given is both the block looked for and the name of the new document, so a copy
    // cannot be loaded under another name; the open original has to be renamed first.
    int reloaded = xml().load((dir + "/store").c_str(), "families_copy");
    EXPECT_EQ(reloaded, -1756);  // no block of that name
    ASSERT_EQ(xml().setName(original, "families_original"), 0);
    reloaded = xml().load(path.c_str(), "families");
    ASSERT_GT(reloaded, 0);
    EXPECT_EQ(printed(reloaded), printed(original));
    EXPECT_EQ(archives().getCount(), 0);

    EXPECT_TRUE(xml().info(reloaded));
    EXPECT_NE(logText().find("Source 'families(" + path + ")'\n"), std::string::npos) << logText();
}

TEST_F(XMLBlocks, SavingIntoAnOpenArchiveReplacesTheBlock) {
    int archiveId = archives().create(path.c_str());
    ASSERT_GT(archiveId, 0);
    int doc = xml().create("settings");
    ASSERT_EQ(xml().get(doc)->save(archiveId, ""), 0);
    auto sizeAfterFirst = std::filesystem::file_size(path);
    ASSERT_EQ(xml().get(doc)->save(archiveId, "settings"), 0);
    EXPECT_EQ(std::filesystem::file_size(path), sizeAfterFirst);  // same bytes: nothing written

    ASSERT_TRUE(xml().get(doc)->setAttributeInt("version", 10));
    ASSERT_EQ(xml().get(doc)->save(archiveId, "other"), 0);
    ASSERT_EQ(xml().get(doc)->save(archiveId, "settings"), 0);
    // The block "settings" came first, "other" was added, and the last save replaced "settings",
    // which makes 2 and not 3.
    EXPECT_EQ(archives().get(archiveId)->getBlockCount(), 2u);

    // The document must be closed before its block can be loaded, because both use the name
    // "settings".
    ASSERT_EQ(xml().close(doc), 0);
    int back = xml().load(archiveId, "settings");
    ASSERT_GT(back, 0);
    // The first save had no version attribute, so 10 instead of the default 0 shows that the
    // replaced block is the one read.
    EXPECT_EQ(xml().get(back)->getAttributeInt("version", 0), 10);
    EXPECT_TRUE(xml().exists(archiveId, "other"));
    EXPECT_FALSE(xml().exists(archiveId, "missing"));
    archives().close(archiveId);
    EXPECT_TRUE(xml().exists(path.c_str(), "other"));
    EXPECT_FALSE(xml().exists(path.c_str(), "missing"));
    EXPECT_FALSE(xml().exists((dir + "/none.kdc").c_str(), "other"));
    EXPECT_EQ(archives().getCount(), 0);
}

TEST_F(XMLBlocks, BlockLoadsKeepBuiltInNamesAndRefuseBrokenText) {
    int archiveId = archives().create(path.c_str());
    addRawBlock(archiveId, "@zov/xml/DefaultSetup", "<zov_config><general mtfriendly=\"1\"/></zov_config>");

    int builtIn = xml().load(archiveId, "@zov/xml/DefaultSetup");
    ASSERT_GT(builtIn, 0);
    EXPECT_EQ(xml().get(builtIn)->getName(), "@zov/xml/DefaultSetup");
    EXPECT_TRUE(xml().get(builtIn)->nodePointTo(2, "zov_config", "general"));
    // A built-in name cannot be written back under the document's own name.
    EXPECT_EQ(xml().get(builtIn)->save(archiveId, ""), -511);

    // Where the text breaks and why, as the writer of a lost quote or a wrong end tag can find it.
    const struct {
        const char* name;
        const char* text;
        const char* said;
    } broken[] = {
        {"lostQuote", "<level>\n  <item name=\"crate/>\n</level>\n",
         "line 2: an attribute is not written as name=\"value\" (a quote lost?) (XML_ERROR_PARSING_ATTRIBUTE, XMLElement "
         "name=item)"},
        {"wrongEnd", "<a>\n<b>\n</a>",
         "line 2: an element is ended by another element's end tag (XML_ERROR_MISMATCHED_ELEMENT, XMLElement name=b)"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        addRawBlock(archiveId, c.name, c.text);
        EXPECT_EQ(xml().load(archiveId, c.name), EC_NO_DATA);
        EXPECT_NE(logText().find("\n[XMLMgr] Error: '" + path + "|" + c.name + "' is not well-formed XML: " + c.said + ".\n"),
                  std::string::npos)
            << logText();
    }
    EXPECT_EQ(xml().load(archiveId, "absent"), -1756);
    EXPECT_NE(logText().find("\n[XMLMgr] Warning: couldn't load '" + path + "|absent' XML.\n"), std::string::npos);
    // Only the built-in document is open, so the failed loads left nothing behind.
    EXPECT_EQ(xml().getCount(), 1);
    // The document is made before the block is read: a name in use is told first.
    ASSERT_GT(xml().create("taken"), 0);
    // The archive holds no block "taken", so looking for the block first would have given -1756.
    EXPECT_EQ(xml().load(archiveId, "taken"), -2047);
    EXPECT_EQ(xml().load(archiveId, "@zov/xml/DefaultSetup"), -2047);
    EXPECT_EQ(xml().getCount(), 2);
    archives().close(archiveId);
}

TEST_F(XMLBlocks, ArgumentErrors) {
    int archiveId = archives().create(path.c_str());
    int doc = xml().create("doc");
    const int unknownArchive = 0x02000100;
    EXPECT_EQ(xml().load("", "doc"), -511);
    EXPECT_EQ(xml().load(archiveId, ""), -511);
    EXPECT_EQ(xml().load(unknownArchive, "doc"), EC_NOT_OPEN);
    // Only the sign is checked, so the exact code for an archive that cannot be opened is left
    // free.
    EXPECT_LT(xml().load((dir + "/missing.kdc").c_str(), "doc"), 0);
    EXPECT_EQ(xml().get(doc)->save("", "doc"), -511);
    EXPECT_EQ(xml().get(doc)->save(unknownArchive, "doc"), EC_NOT_OPEN);
    EXPECT_EQ(xml().get(doc)->save(archiveId, std::string(64, 'n').c_str()), -511);

    ASSERT_EQ(xml().get(doc)->save(archiveId, ""), 0);
    EXPECT_EQ(xml().remove(archiveId, ""), -502);
    // The block exists, but a document of its name is open; closing that document is what lets the
    // later remove succeed.
    EXPECT_EQ(xml().remove(archiveId, "doc"), -2038);  // still open
    ASSERT_EQ(xml().close(doc), 0);
    EXPECT_EQ(xml().remove(unknownArchive, "doc"), EC_NOT_OPEN);
    EXPECT_EQ(xml().remove(archiveId, "doc"), 0);
    EXPECT_FALSE(xml().exists(archiveId, "doc"));
    EXPECT_EQ(xml().remove(archiveId, "doc"), -1756);
    archives().close(archiveId);
}

TEST_F(XMLBlocks, ReadOnlyArchiveRefusesTheSave) {
    // Creating and closing leaves an empty archive on disk, which the read-only load needs.
    archives().close(archives().create(path.c_str()));
    int archiveId = archives().load(path.c_str(), AOM_READONLY);
    ASSERT_GT(archiveId, 0);
    int doc = xml().create("doc");
    EXPECT_EQ(xml().get(doc)->save(archiveId, ""), -2072);
    EXPECT_FALSE(xml().exists(archiveId, "doc"));
    archives().close(archiveId);
}
