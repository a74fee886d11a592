// Every import that proposes a name after the picked file (the Files, XML and Videos tabs, and
// the Scenes tab's import dialog for a new map or an added layer) proposes it for the file just
// picked: a second pick replaces the first pick's proposal. A name the user typed stays, and so
// does the name of a stored item open in the tab, which a save of the import then replaces.
#include <fstream>
#include <functional>
#include <utility>

#include "bmp_writer.h"
#include "scenes/scene_import_dialog.h"
#include "stored_items_fixture.h"

using namespace Kestrova;

namespace {

class ImportSuggestedName;

// One pick of a file; `typed`, when not empty, is typed into the name field first.
struct Pick {
    Pick(std::string picked, std::string typedFirst = "") : path(std::move(picked)), typed(std::move(typedFirst)) {}
    std::string path;
    std::string typed;
};

struct SuggestingImport {
    const char* what;
    int tabId;
    // Two files to pick, and the name proposed for each.
    std::string firstFile, secondFile;
    std::string firstName, secondName;
    // Makes the picks as a user does, in one import dialog or one import after the other, and
    // returns what the name field shows after each.
    std::function<std::vector<std::string>(ImportSuggestedName&, Panel*, const std::vector<Pick>&)> pick;
    // The tab's imports start from the tab: a stored item can be open when the file is picked.
    bool fromTheTab = true;
};

void PrintTo(const SuggestingImport& row, std::ostream* out) { *out << row.what; }

class ImportSuggestedName : public StoredItemsTest, public ::testing::WithParamInterface<SuggestingImport> {
public:
    using StoredItemsTest::clickAnswering;

    // A file of the row's kind in the archive's folder.
    std::string fileNamed(const std::string& name) {
        const std::string path = archiveDir + "/" + name;
        if (name.ends_with(".mp4")) return media(name.c_str());
        std::ofstream out(path, std::ios::binary);
        if (name.ends_with(".bmp"))
            out << bmp_writer::indexed(4, 4, 8, {{40, 120, 40}}, [](int, int) { return 0; });
        else
            out << "<picked/>\n";
        return path;
    }

    // Each pick through the tab's Import button.
    std::vector<std::string> importEach(Panel* panel, int importId, const std::vector<Pick>& picks) {
        std::vector<std::string> shown;
        for (const Pick& pick : picks) {
            if (!pick.typed.empty()) typeInto(panel, CtrlBase::ID_NAME_FIELD, pick.typed);
            dialogAnswer() = pick.path;
            EXPECT_EQ(clickAnswering(panel, importId, SDLK_Y), "") << pick.path;
            shown.push_back(nameShown(panel));
        }
        return shown;
    }

    // Each pick through the Load button of one Scenes import dialog, opened by the tab's button
    // `opener` (after the choice `choice` when it offers one), then cancelled.
    std::vector<std::string> pickInDialog(Panel* panel, int opener, int choice, const std::vector<Pick>& picks) {
        using namespace SceneImportIds;
        std::vector<std::string> shown;
        const SDL_FPoint at = centreOf(panel, panel->getWidgetByID(opener));
        driver->click(at.x, at.y);
        RunningClock running;
        ModalScript user(driver->screen(), [this](int ticked) { return app->render(ticked); });
        user.wait(2);
        if (choice) user.click([choice] { return centreOfWidget(choice); }).wait(2);
        for (const Pick& pick : picks) {
            if (!pick.typed.empty())
                user.click([] { return centreOfWidget(LAYER_NAME); })
                    .key(SDLK_A, SDL_KMOD_CTRL)
                    .type(pick.typed)
                    .key(SDLK_RETURN);
            user.then([path = pick.path] { dialogAnswer() = path; })
                .click([] { return centreOfWidget(LOAD_SOURCE); })
                .wait(2)
                .then([&shown] { shown.push_back(fieldText(frontPanel(), LAYER_NAME)); });
        }
        user.click([] { return centreOfWidget(CANCEL); }).wait(2);
        deliverWidgetEvents();
        return shown;
    }
};

// The Scenes tab's choice box button that leads to the import dialog of a new map.
constexpr int IMPORT_SCENE_CHOICE = 4;

std::vector<SuggestingImport> imports() {
    return {
        {"Files", CtrlFiles::TAB_ID, "first.txt", "second.txt", "first.txt", "second.txt",
         [](ImportSuggestedName& t, Panel* panel, const std::vector<Pick>& picks) {
             return t.importEach(panel, CtrlFiles::DESCRIPTOR.importId, picks);
         }},
        {"XML", CtrlXML::TAB_ID, "first.xml", "second.xml", "first.xml", "second.xml",
         [](ImportSuggestedName& t, Panel* panel, const std::vector<Pick>& picks) {
             return t.importEach(panel, CtrlXML::DESCRIPTOR.importId, picks);
         }},
        {"Videos", CtrlVideos::TAB_ID, "red.mp4", "wide.mp4", "red", "wide",
         [](ImportSuggestedName& t, Panel* panel, const std::vector<Pick>& picks) {
             return t.importEach(panel, CtrlVideos::ID_IMPORT, picks);
         }},
        {"ScenesNewMap", CtrlScenes::TAB_ID, "first.bmp", "second.bmp", "first.tmx", "second.tmx",
         [](ImportSuggestedName& t, Panel* panel, const std::vector<Pick>& picks) {
             return t.pickInDialog(panel, CtrlScenes::ID_IMPORT, IMPORT_SCENE_CHOICE, picks);
         },
         false},
        {"ScenesAddedLayer", CtrlScenes::TAB_ID, "first.bmp", "second.bmp", "first", "second",
         [](ImportSuggestedName& t, Panel* panel, const std::vector<Pick>& picks) {
             EXPECT_EQ(t.clickRow(panel, "level.tmx", SDLK_O), "");
             return t.pickInDialog(panel, CtrlScenes::ID_ADD_LAYER, 0, picks);
         },
         false},
    };
}

TEST_P(ImportSuggestedName, FollowsTheFileJustPickedAndNeverATypedOrStoredName) {
    const SuggestingImport& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(storeItem(row.tabId, row.tabId == CtrlScenes::TAB_ID ? "level.tmx" : "kept"));
    Panel* panel = showTabWithStoredItems(row.tabId);
    ASSERT_NE(panel, nullptr);
    const std::string first = fileNamed(row.firstFile), second = fileNamed(row.secondFile);

    // Picked one after the other: the name follows the file.
    EXPECT_EQ(row.pick(*this, panel, {{first}, {second}}), (std::vector<std::string>{row.firstName, row.secondName}));
    if (row.fromTheTab) clickAnswering(panel, CtrlBase::ID_NEW, SDLK_Y);

    // A name typed for a pick stays through the picks after it.
    EXPECT_EQ(row.pick(*this, panel, {{first}, {second, "mine"}, {first}}),
              (std::vector<std::string>{row.firstName, "mine", "mine"}));
    if (!row.fromTheTab) return;
    clickAnswering(panel, CtrlBase::ID_NEW, SDLK_Y);

    // Picked while a stored item is open: its name stays, so that a save replaces it.
    EXPECT_EQ(clickRow(panel, "kept", SDLK_Y), "");
    EXPECT_EQ(row.pick(*this, panel, {{first}, {second}}), (std::vector<std::string>{"kept", "kept"}));
}

INSTANTIATE_TEST_SUITE_P(EveryTab, ImportSuggestedName, ::testing::ValuesIn(imports()),
                         [](const ::testing::TestParamInfo<SuggestingImport>& info) {
                             return std::string(info.param.what);
                         });

}  // namespace
