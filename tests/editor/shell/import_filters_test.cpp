// Every import dialog offers what the kit reads for its tab: its first (default) filter lists
// every such extension, so that a folder of any of them shows its files, and each extension has
// an entry of its own as well.
#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "editor_fixture.h"
#include "tabs/ctrl_audio_tracks.h"
#include "tabs/ctrl_cursors.h"
#include "tabs/ctrl_fonts.h"
#include "tabs/ctrl_images.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/ctrl_tiles.h"
#include "tabs/ctrl_videos.h"

using namespace Kestrova;

namespace {

// A filter as the dialog got it: its description and its extensions.
struct Offered {
    std::string description;
    std::set<std::string> extensions;
};

// The dialog function is a plain function pointer and cannot capture anything, so what it records
// is kept here. It outlives a single test, hence the clearing before each use.
std::vector<Offered>& offered() {
    static std::vector<Offered> filters;
    return filters;
}

// Takes down the filters the dialog was handed and cancels it, as a user closing it does.
void recordingDialog(SDL_FileDialogType, SDL_DialogFileCallback callback, void* userdata, SDL_PropertiesID props) {
    offered().clear();
    const auto* filters =
        static_cast<const SDL_DialogFileFilter*>(SDL_GetPointerProperty(props, SDL_PROP_FILE_DIALOG_FILTERS_POINTER, nullptr));
    // Without the property the count is 0, and a null filter pointer also stops the loop, so
    // nothing is recorded and the test reports that no dialog was shown.
    const Sint64 count = SDL_GetNumberProperty(props, SDL_PROP_FILE_DIALOG_NFILTERS_NUMBER, 0);
    for (Sint64 i = 0; filters && i < count; ++i) {
        Offered filter{filters[i].name, {}};
        std::istringstream patterns(filters[i].pattern);
        // SDL separates the extensions of one filter with semicolons: "jpg;jpeg" becomes the set
        // of jpg and jpeg.
        for (std::string extension; std::getline(patterns, extension, ';');) filter.extensions.insert(extension);
        offered().push_back(filter);
    }
    // A list that starts with null means cancelled to SDL, whereas a null list would mean an
    // error. The click therefore ends without a file to import.
    const char* none[] = {nullptr};
    callback(userdata, none, 0);
}

struct ImportDialog {
    const char* what;
    int tabId;
    int buttonId;
    // Extensions without a dot, in the form the filter patterns use, so that they can be looked up
    // directly.
    std::vector<std::string> readByTheKit;
};

// GoogleTest finds this by argument type and prints the tab's name for a failing parameter rather
// than its raw bytes.
void PrintTo(const ImportDialog& dialog, std::ostream* out) { *out << dialog.what; }

class ImportFilters : public EditorTest, public ::testing::WithParamInterface<ImportDialog> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        directory = uniqueTempPath("filters");
        std::filesystem::create_directories(directory);
        createArchive(directory + "/work.kdc");
        app->updateFrame();
        runFrames(1);
        // Installed once the editor is up with an archive, so the import click in the test reaches
        // the recorder and no real dialog appears.
        Kestrova::setFileDialogShow(&recordingDialog);
    }
    void TearDown() override {
        EditorTest::TearDown();
        std::filesystem::remove_all(directory);
    }
    std::string directory;
};

// Shared by the five picture tabs, so an extension added here is demanded of all of them.
const std::vector<std::string> PICTURES = {"bmp", "gif", "jpeg", "jpg", "pcx", "png", "tga", "webp"};

TEST_P(ImportFilters, TheFirstFilterAndAnEntryOfItsOwnOfferEachFormatTheKitReads) {
    const ImportDialog& dialog = GetParam();
    clickTab(dialog.tabId);
    ASSERT_EQ(app->getCurrentTab(), dialog.tabId);
    CtrlBase* on = nullptr;
    for (CtrlBase* controller : app->getControllers())
        if (controller->getTabId() == dialog.tabId) on = controller;
    ASSERT_NE(on, nullptr);
    // Emptied just before the click, so that a filled list afterwards can only come from the
    // dialog this click opened.
    offered().clear();
    clickWidget(panelNamed(on->getName().c_str()), dialog.buttonId);
    // Has to stop the test, since front() and begin() + 1 below are undefined on an empty list.
    ASSERT_FALSE(offered().empty()) << "no dialog was shown";
    for (const std::string& extension : dialog.readByTheKit) {
        // These checks do not stop the loop, so one run names every extension that is left out.
        EXPECT_TRUE(offered().front().extensions.contains(extension))
            << "\"" << offered().front().description << "\" leaves out *." << extension;
        // The search starts after the default filter. An entry may cover several extensions, so
        // one with jpg and jpeg serves both, but a filter containing "*" or described with "All"
        // does not count.
        EXPECT_TRUE(std::any_of(offered().begin() + 1, offered().end(),
                                [&](const Offered& filter) {
                                    return filter.extensions.contains(extension) && !filter.extensions.contains("*") &&
                                           filter.description.find("All") == std::string::npos;
                                }))
            << "no entry of its own for *." << extension;
    }
}

// The picture tabs share the button id CtrlImages::ID_IMPORT, which works because the click goes
// to the panel of the tab under test. The first string also becomes the test's name, so it must be
// unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    EveryTab, ImportFilters,
    ::testing::Values(ImportDialog{"Images", CtrlImages::TAB_ID, CtrlImages::ID_IMPORT, PICTURES},
                      ImportDialog{"Sprites", CtrlSprites::TAB_ID, CtrlImages::ID_IMPORT, PICTURES},
                      ImportDialog{"Cursors", CtrlCursors::TAB_ID, CtrlImages::ID_IMPORT, PICTURES},
                      ImportDialog{"Tiles", CtrlTiles::TAB_ID, CtrlImages::ID_IMPORT, PICTURES},
                      ImportDialog{"Fonts", CtrlFonts::TAB_ID, CtrlImages::ID_IMPORT, PICTURES},
                      ImportDialog{"Audio", CtrlAudioTracks::TAB_ID, CtrlAudioTracks::ID_IMPORT,
                                   {"wav", "voc", "aiff", "aif", "ogg", "mp3", "flac"}},
                      ImportDialog{"Videos", CtrlVideos::TAB_ID, CtrlVideos::ID_IMPORT,
                                   {"mp4", "m4v", "mov", "avi", "h264", "264"}}),
    [](const ::testing::TestParamInfo<ImportDialog>& info) { return std::string(info.param.what); });

}  // namespace
