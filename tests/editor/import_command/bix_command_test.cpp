// The editor's BIX import command: which archive receives the document and what the editor
// records afterwards.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <Kestrova/WidgetSimple.h>

#include "../modal_script.h"
#include "../shell/editor_fixture.h"

// Runs the import command on a real document and checks its return value, the files on disk and
// the editor's status record. SetUp lays out a scratch folder holding one text file, and
// writeDocument puts a document that imports that file beside it. The command shows boxes that
// wait for an answer, so each test arranges its key presses before making the call.
class BIXCommand : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        dir = std::filesystem::path(uniqueTempPath("bix"));
        std::filesystem::create_directories(dir / "docs");
        std::ofstream(dir / "docs" / "notes.txt") << "level notes";
    }
    void TearDown() override {
        // The base class is torn down before the folder is removed. The error_code overload keeps
        // a failed removal from throwing out of the teardown.
        EditorTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // The attributes are pasted in unescaped, so callers supply the quotes themselves. Each call
    // overwrites the same import.xml, and the temporary stream is closed before the path is
    // returned.
    std::string writeDocument(const std::string& rootAttributes) {
        const std::string path = (dir / "docs" / "import.xml").string();
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<BIX " << rootAttributes << " totalblocks=\"1\">"
                            << "<file name=\"notes\" storemethod=\"raw\" source=\"" << (dir / "docs" / "notes.txt").string()
                            << "\"/></BIX>";
        return path;
    }

    std::filesystem::path dir;
};

TEST_F(BIXCommand, ASourceClimbingOutOfItsDirectoryCreatesTheArchiveBesideTheDocument) {
    const std::string document = writeDocument("version=\"v1\" source=\"../../outside/level.dat\"");
    EXPECT_EQ(answeringBox(SDLK_O, [&] { return app->importBIX(document.c_str()); }), 0);
    const std::filesystem::path expected = dir / "docs" / "level.kdc";
    EXPECT_TRUE(std::filesystem::exists(expected));
    EXPECT_FALSE(std::filesystem::exists(dir / "outside"));
    EXPECT_TRUE(status->archiveOpen);
    EXPECT_EQ(std::string(status->filePath.c_str()), expected.string());
    Kestrova::Archive* archive = kit().archiveMgr().get(status->archiveId);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->getBlockCount(), 1u);
}

TEST_F(BIXCommand, ARefusedDocumentStillLeavesTheCreatedArchiveRecorded) {
    const std::string document = writeDocument("version=\"v2\" source=\"level.dat\"");
    // The version is rejected only after the archive has been created, so a result of -1 does not
    // mean that nothing changed.
    EXPECT_EQ(answeringBox(SDLK_O, [&] { return app->importBIX(document.c_str()); }), -1);
    EXPECT_TRUE(status->archiveOpen);
    EXPECT_EQ(std::string(status->filePath.c_str()), (dir / "docs" / "level.kdc").string());
    EXPECT_NE(kit().archiveMgr().get(status->archiveId), nullptr);
}

TEST_F(BIXCommand, ASourceWithNothingUsableCreatesNoArchive) {
    const std::string document = writeDocument("version=\"v1\" source=\"outside/..\"");
    EXPECT_EQ(answeringBox(SDLK_O, [&] { return app->importBIX(document.c_str()); }), -1);
    EXPECT_FALSE(status->archiveOpen);
    // The two entries are notes.txt and import.xml; a stray archive would make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "docs"), {}), 2);
}

// Every box the import shows carries the import's title, not the application's.
TEST_F(BIXCommand, TheImportsBoxesCarryTheImportsTitle) {
    const auto titleInFront = [] {
        Kestrova::WidgetLabel* label = frontPanel() ? frontPanel()->getLabel(10) : nullptr;
        Kestrova::string text;
        if (label) label->getText(text);
        return std::string(text.c_str());
    };
    RunningClock running;
    std::vector<std::string> titles;
    {
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        // Steps are queued before the import starts. Each reads the title first, because the key
        // press that follows answers the box.
        script.then([&] { titles.push_back(titleInFront()); }).key(SDLK_O);  // the summary
        app->importBIX(writeDocument("version=\"v1\" source=\"level.dat\"").c_str());
        // The first import left its archive open, so the second one asks where to import before it
        // refuses the version.
        script.then([&] { titles.push_back(titleInFront()); }).key(SDLK_Y);  // into the open archive
        script.then([&] { titles.push_back(titleInFront()); }).key(SDLK_O);  // the refusal
        app->importBIX(writeDocument("version=\"v2\" source=\"level.dat\"").c_str());
    }
    EXPECT_EQ(titles, std::vector<std::string>(3, "Import a Brackwell Interchange XML"));
}
