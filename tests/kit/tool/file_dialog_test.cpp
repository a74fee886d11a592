// File dialogs answered through their seam: filters in SDL's form, choices, cancels, errors.
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_properties.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../core/kit_fixture.h"
#include "core/tool/file_dialog.h"
#include "tool_fixture.h"

namespace {

struct Seen {
    SDL_FileDialogType type = SDL_FILEDIALOG_OPENFOLDER;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;
};

Seen seen;
// The answer for the next dialog, in SDL's callback form: null means an error, a list that starts
// with null means a cancel, and otherwise it is a null-terminated list of paths. Set it before
// opening a dialog; the array must live until the callback has run.
const char* const* answerFiles = nullptr;

// Answers from another thread, as the platform does.
void answeringDialog(SDL_FileDialogType type, SDL_DialogFileCallback callback, void* userdata, SDL_PropertiesID props) {
    seen = Seen{};
    seen.type = type;
    seen.title = SDL_GetStringProperty(props, SDL_PROP_FILE_DIALOG_TITLE_STRING, "");
    const auto* filters =
        static_cast<const SDL_DialogFileFilter*>(SDL_GetPointerProperty(props, SDL_PROP_FILE_DIALOG_FILTERS_POINTER, nullptr));
    const Sint64 count = SDL_GetNumberProperty(props, SDL_PROP_FILE_DIALOG_NFILTERS_NUMBER, 0);
    // Names and patterns are copied into strings, so the tests can look at them after the caller's
    // filter array is gone.
    for (Sint64 i = 0; i < count; ++i) seen.filters.emplace_back(filters[i].name, filters[i].pattern);
    // The callback and its userdata are captured by value because the detached thread can outlive
    // this function. The -1 is SDL's value for no known filter selection.
    std::thread([callback, userdata] { callback(userdata, answerFiles, -1); }).detach();
}

class FileDialog : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // The setter returns the function it replaces, which TearDown puts back so that later
        // tests see the platform's own dialog again.
        previous = Kestrova::setFileDialogShow(&answeringDialog);
    }
    void TearDown() override {
        Kestrova::setFileDialogShow(previous);
        ToolTest::TearDown();
    }
    Kestrova::FileDialogShow previous = nullptr;
};

// Each piece between semicolons loses a leading "*" and then a leading dot, while inner dots stay,
// as in "tar.gz". If no piece names an extension, as with ";;" or "*.*", the result is "*", but an
// empty pattern stays empty.
TEST(FileDialogFilters, PatternsTakeSdlsForm) {
    const struct {
        const char* pattern;
        const char* converted;
    } rows[] = {
        {"*.png;*.jpg", "png;jpg"}, {"*.*", "*"}, {"*", "*"}, {"", ""}, {".png", "png"},
        {"*png", "png"},            {";;", "*"},  {"*.;*", "*"}, {"*.tar.gz;txt", "tar.gz;txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(Kestrova::fileDialogPattern(row.pattern), row.converted);
    }
}

// The input is a run of null-terminated strings, description then pattern, so its end can be told
// only from an empty string. The embedded nulls need a literal or buffer; a C-string copy would
// stop after "Images".
TEST(FileDialogFilters, PairsEndAtAnEmptyDescriptionOrPattern) {
    const auto filters = Kestrova::parseFileDialogFilters("Images\0*.png;*.jpg\0All\0*.*\0\0");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].first, "Images");
    EXPECT_EQ(filters[0].second, "png;jpg");
    EXPECT_EQ(filters[1].first, "All");
    EXPECT_EQ(filters[1].second, "*");
    EXPECT_TRUE(Kestrova::parseFileDialogFilters(nullptr).empty());
    EXPECT_TRUE(Kestrova::parseFileDialogFilters("").empty());
    // An empty pattern ends the list; a pair without a description is left out.
    EXPECT_EQ(Kestrova::parseFileDialogFilters("A\0*.a\0B\0\0C\0*.c\0\0").size(), 1u);
}

TEST_F(FileDialog, AChoiceIsReturnedAndACancelOrErrorLeavesThePath) {
    const char* chosen[] = {"/tmp/level.kdc", nullptr};
    const char* none[] = {nullptr};
    Kestrova::string path = "unchanged";

    answerFiles = chosen;
    EXPECT_TRUE(tool().fileSaveDialog("Save level", "Archives\0*.kdc\0\0", path));
    EXPECT_EQ(path, "/tmp/level.kdc");
    EXPECT_EQ(seen.type, SDL_FILEDIALOG_SAVEFILE);
    EXPECT_EQ(seen.title, "Save level");
    ASSERT_EQ(seen.filters.size(), 1u);
    EXPECT_EQ(seen.filters[0].second, "kdc");

    // A successful choice must leave no failure text behind.
    EXPECT_TRUE(tool().getFileDialogFailure().empty());

    path = "unchanged";
    answerFiles = none;
    EXPECT_FALSE(tool().fileOpenDialog("", nullptr, path));
    EXPECT_EQ(seen.type, SDL_FILEDIALOG_OPENFILE);
    EXPECT_TRUE(seen.filters.empty());
    EXPECT_TRUE(tool().getFileDialogFailure().empty()) << "a cancel is no failure";
}

// PATH as one directory of the test's own, holding a "zenity" or nothing; put back afterwards.
class OwnPath {
public:
    explicit OwnPath(bool withZenity) : directory(uniqueTempPath("path")) {
        std::filesystem::create_directories(directory);
        if (withZenity) {
            std::ofstream(directory + "/zenity") << "#!/bin/sh\nexit 0\n";
            // The script needs its execute bit to count as a program. The stream above is a
            // temporary, so the file is already written and closed here.
            std::filesystem::permissions(directory + "/zenity", std::filesystem::perms::owner_all);
        }
        const char* old = std::getenv("PATH");
        hadPath = old != nullptr;
        // Copied before setenv runs, because changing the variable may invalidate the pointer from
        // getenv.
        if (old) previous = old;
        setenv("PATH", directory.c_str(), 1);
    }
    // An unset PATH is restored as unset, which is not the same as an empty one. The directory
    // goes last, when PATH no longer names it.
    ~OwnPath() {
        if (hadPath) {
            setenv("PATH", previous.c_str(), 1);
        } else {
            unsetenv("PATH");
        }
        std::filesystem::remove_all(directory);
    }

private:
    std::string directory, previous;
    bool hadPath = false;
};

// The null answer makes both dialogs fail. With a zenity on PATH the failure text is SDL's own
// error; without one, that error gives way to the advice to install a dialog program.
TEST_F(FileDialog, AFailureTellsWhyAndWithoutADialogProgramSaysSoPlainly) {
    const struct {
        bool zenity;
        std::string failure;
    } cases[] = {
        {true, "zenity failed"},
        {false, "No file dialog program was found: install zenity or a desktop portal."},
    };
    // The kit comes up first: starting it would clear the error set below.
    tool();
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so the real PATH is back before the next case begins.
        OwnPath path(c.zenity);
        Kestrova::string chosen = "unchanged";
        answerFiles = nullptr;
        // SDL keeps its error text per thread, so this sets it for the thread that opens the
        // dialog.
        SDL_SetError("zenity failed");
        EXPECT_FALSE(tool().fileOpenDialog("Open", nullptr, chosen));
        EXPECT_EQ(chosen, "unchanged");
        EXPECT_EQ(std::string(tool().getFileDialogFailure().c_str()), c.failure) << c.zenity;
    }
}

}  // namespace
namespace {

// Without a dialog service the platform's own dialog fails at once instead of waiting.
TEST(PlatformFileDialog, FailsAtOnceWithoutADialogService) {
    // Set before the dialog opens, since SDL reads the hint when it picks a driver.
    SDL_SetHint(SDL_HINT_FILE_DIALOG_DRIVER, "none");
    Kestrova::string path = "unchanged";
    EXPECT_FALSE(Kestrova::Main::instance().tool().fileOpenDialog("Open", "All\0*.*\0\0", path));
    EXPECT_EQ(path, "unchanged");
    EXPECT_FALSE(Kestrova::Main::instance().tool().getFileDialogFailure().empty());
    // This test has no fixture to clean up after it, so it shuts down the instance it used and
    // then clears the hint for later tests.
    Kestrova::Main::terminate();
    SDL_ResetHint(SDL_HINT_FILE_DIALOG_DRIVER);
}

}  // namespace
