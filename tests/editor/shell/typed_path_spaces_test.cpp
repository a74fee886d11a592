// A path typed or pasted into a file chooser often ends in a space the user never meant: every
// chooser of the editor (the tabs' imports, the archive menu's Open and New) takes the file
// without it, unless a file of that exact name exists, which is then the one taken.
#include <filesystem>
#include <fstream>
#include <functional>

#include "stored_items_fixture.h"

using namespace Kestrova;

namespace {

class TypedPathWithSpaceAfter;

struct ChooserRoute {
    const char* what;
    int tabId;  // 0 for the archive menu
    int buttonId;
    const char* fileName;
    // Makes the file at `path`, told apart from others by `marker`; null for a chooser that
    // names a file to make.
    std::function<void(TypedPathWithSpaceAfter&, const std::string& path, const std::string& marker)> make;
    // The marker of the file the route took (for a chooser that makes one: "made at <path>").
    std::function<std::string(TypedPathWithSpaceAfter&, const std::string& path)> taken;
    // The title of the one box the route asks, answered Yes; "" when it asks nothing.
    const char* asks = "";
    // A file whose name ends in the space is taken by the route too (an archive's is not: a
    // name that does not end in ".kdc" gets the extension added).
    bool exactNameTaken = true;
};

void PrintTo(const ChooserRoute& route, std::ostream* out) { *out << route.what; }

class TypedPathWithSpaceAfter : public StoredItemsTest, public ::testing::WithParamInterface<ChooserRoute> {
public:
    using EditorTest::status;
    using StoredItemsTest::clickAnswering;
    using StoredItemsTest::fieldText;
};

Main& kit() { return Main::instance(); }

void writeText(TypedPathWithSpaceAfter&, const std::string& path, const std::string& marker) {
    std::ofstream(path, std::ios::binary) << marker;
}

// An archive holding one block named after the marker.
void writeArchive(TypedPathWithSpaceAfter&, const std::string& path, const std::string& marker) {
    const int id = kit().archiveMgr().create(path.c_str());
    ASSERT_GT(id, 0) << path;
    Archive::Block block;
    std::snprintf(block.name, sizeof block.name, "%s", marker.c_str());
    std::snprintf(block.type, sizeof block.type, "ZOV_FILE");
    uint8_t byte = 1;
    block.data = &byte;
    block.size = 1;
    ASSERT_GE(kit().archiveMgr().get(id)->blockAdd(block), 0);
    block.data = nullptr;
    kit().archiveMgr().close(id);
}

std::function<std::string(TypedPathWithSpaceAfter&, const std::string&)> textShown(int tabId, int textEditId) {
    return [tabId, textEditId](TypedPathWithSpaceAfter& t, const std::string&) {
        return TypedPathWithSpaceAfter::fieldText(t.panelOf(tabId), textEditId);
    };
}

// The names of the open archive's blocks.
std::string openArchiveBlocks(TypedPathWithSpaceAfter& t, const std::string&) {
    std::string names;
    for (const std::string& block : t.storedBlocks()) names += block.substr(0, block.find(':'));
    return names;
}

std::string madeArchive(TypedPathWithSpaceAfter& t, const std::string& path) {
    std::error_code failed;
    const std::string made = t.status->filePath.c_str();
    return "made at " + (std::filesystem::equivalent(made, path, failed) ? path : made);
}

std::vector<ChooserRoute> routes() {
    return {
        {"FilesImport", CtrlFiles::TAB_ID, CtrlFiles::DESCRIPTOR.importId, "picked.txt", writeText,
         textShown(CtrlFiles::TAB_ID, CtrlFiles::DESCRIPTOR.textEditId)},
        {"XMLImport", CtrlXML::TAB_ID, CtrlXML::DESCRIPTOR.importId, "picked.xml", writeText,
         textShown(CtrlXML::TAB_ID, CtrlXML::DESCRIPTOR.textEditId)},
        {"ArchiveOpen", 0, EditorApp::ID_LOAD_KDC, "picked.kdc", writeArchive, openArchiveBlocks,
         "Close current KDC file", false},
        {"ArchiveNew", 0, EditorApp::ID_NEW_KDC, "made.kdc", nullptr, madeArchive, "Close current KDC file", false},
    };
}

TEST_P(TypedPathWithSpaceAfter, MeansTheFileWithoutItUnlessThatExactFileExists) {
    const ChooserRoute& route = GetParam();
    Panel* owner = menu();
    if (route.tabId != 0) {
        clickTab(route.tabId);
        ASSERT_EQ(app->getCurrentTab(), route.tabId);
        owner = panelOf(route.tabId);
    }
    ASSERT_NE(owner, nullptr);
    const std::string path = archiveDir + "/" + route.fileName;
    const std::string spaced = path + " ";
    const std::string expected = route.make ? "trimmed" : "made at " + path;
    if (route.make) {
        ASSERT_NO_FATAL_FAILURE(route.make(*this, path, "trimmed"));
    }

    const std::string asked = route.asks;
    // A box the route should not raise (one saying the file could not be read) is closed too.
    const SDL_Keycode answer = asked.empty() ? SDLK_O : SDLK_Y;
    const auto titleOf = [](const std::string& box) { return box.substr(0, box.find('\n')); };
    dialogAnswer() = spaced;
    EXPECT_EQ(titleOf(clickAnswering(owner, route.buttonId, answer)), asked);
    EXPECT_EQ(route.taken(*this, path), expected);
    EXPECT_FALSE(std::filesystem::exists(spaced)) << "a file was made under the name with the space";
    if (!route.exactNameTaken) return;

    // A file of that exact name is the one meant.
    ASSERT_NO_FATAL_FAILURE(route.make(*this, spaced, "exact"));
    dialogAnswer() = spaced;
    EXPECT_EQ(titleOf(clickAnswering(owner, route.buttonId, answer)), asked);
    EXPECT_EQ(route.taken(*this, path), "exact");
}

INSTANTIATE_TEST_SUITE_P(EveryChooser, TypedPathWithSpaceAfter, ::testing::ValuesIn(routes()),
                         [](const ::testing::TestParamInfo<ChooserRoute>& info) { return std::string(info.param.what); });

}  // namespace
