// The application object: the menu and tabs follow the archive state, tab switching goes
// through the controllers' deactivate and activate, the current tab gets the widget actions,
// and without an archive the window shows the background on white.
#include <Kestrova/Image.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetList.h>
#include <Kestrova/WidgetTextEdit.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../modal_script.h"
#include "editor_fixture.h"
#include "shell/ctrl_placeholder.h"
#include "shell/guard_working_note.h"
#include "shell/open_url.h"
#include "shell/upgrade_progress.h"

using namespace Kestrova;

namespace {

// Adds a picture block of four bytes under `name`, as a program beside the editor would;
// the archive's answer.
int addRawPicture(Archive& archive, const char* name) {
    Archive::Block block;
    std::snprintf(block.name, sizeof block.name, "%s", name);
    std::snprintf(block.type, sizeof block.type, "ZOV_IMAGE");
    uint8_t bytes[4] = {1, 2, 3, 4};
    block.data = bytes;
    block.size = sizeof bytes;
    return archive.blockAdd(block);
}

// A tab that records what the application asks of it.
class SpyTab : public CtrlPlaceholder {
public:
    static constexpr int TAB_ID = 240;
    SpyTab(ResourceManager* resources, GlobalStatus* status) : CtrlPlaceholder("Spy", TAB_ID, "", resources, status) {}
    int onActivate() override {
        calls.push_back("activate");
        return 0;
    }
    int onDeactivate() override {
        calls.push_back("deactivate");
        return 0;
    }
    int onAction(int widgetId, int value) override {
        calls.push_back("action " + std::to_string(widgetId));
        return CtrlPlaceholder::onAction(widgetId, value);
    }
    std::vector<std::string> calls;
};

constexpr int IMAGES = 220;
constexpr int CURSORS = 221;

class EditorAppTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        spy = new (std::nothrow) SpyTab(resources, status.get());
        app->addController(spy);
    }
    bool checked(int tabId) { return menu()->getCheckBox(tabId)->isChecked(); }
    bool panelShown(const char* name) {
        Panel* tab = kit().guiMgr().getPanel(panelIdOf(name));
        return tab && tab->baseWidget().status() == GS_SHOWN;
    }
    int panelIdOf(const char* name) {
        for (int id = 0x42000000; id < 0x42000200; ++id) {
            Panel* tab = kit().guiMgr().getPanel(id);
            if (tab && tab->getName() == name) return id;
        }
        return 0;
    }
    SpyTab* spy = nullptr;
};

TEST_F(EditorAppTest, WithoutAnArchiveTheTabsAreDisabledWithZeroCountsAndNoneIsCurrent) {
    EXPECT_EQ(app->getCurrentTab(), 0);
    EXPECT_EQ(driver->screen().getTitle(), "EditorZov v0.80.0");
    const struct {
        int id;
        const char* caption;
    } tabs[] = {{220, "Images(0)"}, {221, "Cursors(0)"}, {222, "Tiles(0)"}, {223, "Sprites(0)"},
                {224, "Fonts(0)"},  {230, "GUI(0)"},     {225, "Effects(0)"}, {226, "Audio(0)"},
                {231, "Videos(0)"}, {232, "Scenes(0)"},  {227, "XML(0)"},    {228, "Files(0)"},
                {229, "Undelete(0)"}};
    float previousX = 0;
    for (const auto& tab : tabs) {
        WidgetCheckBox* box = menu()->getCheckBox(tab.id);
        ASSERT_NE(box, nullptr) << tab.caption;
        EXPECT_EQ(tabCaption(tab.id), tab.caption);
        EXPECT_EQ(box->getState(), WS_DEACTIVATED) << tab.caption;
        EXPECT_FALSE(box->isChecked()) << tab.caption;
        // The check boxes line up in tab order, 80 pixels apart, after the eight buttons.
        EXPECT_EQ(box->getX(), previousX == 0 ? 286 : previousX + 80) << tab.caption;
        previousX = static_cast<float>(box->getX());
    }
    for (int id : {204, 205, 206}) EXPECT_EQ(menu()->getButton(id)->getState(), WS_DEACTIVATED) << id;
    EXPECT_EQ(menu()->getButton(203)->getState(), WS_DEACTIVATED);
    EXPECT_EQ(menu()->getButton(203)->status(), GS_NONE);
}

TEST_F(EditorAppTest, SwitchingTabsDeactivatesTheOldAndActivatesTheNewAndForwardsTheAction) {
    createArchive(uniqueTempPath("tabs") + ".kdc");
    EXPECT_EQ(app->getCurrentTab(), IMAGES);
    EXPECT_TRUE(checked(IMAGES));
    EXPECT_TRUE(panelShown("Images"));
    EXPECT_EQ(menu()->getButton(206)->getState(), WS_NORMAL);

    clickTab(SpyTab::TAB_ID);
    EXPECT_EQ(app->getCurrentTab(), SpyTab::TAB_ID);
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"activate", "action 240"}));
    EXPECT_TRUE(checked(SpyTab::TAB_ID));
    EXPECT_FALSE(checked(IMAGES));
    EXPECT_TRUE(panelShown("Spy"));
    EXPECT_FALSE(panelShown("Images"));

    // A click on the current tab keeps it checked and current, and still reaches the tab.
    spy->calls.clear();
    clickTab(SpyTab::TAB_ID);
    EXPECT_EQ(app->getCurrentTab(), SpyTab::TAB_ID);
    EXPECT_TRUE(checked(SpyTab::TAB_ID));
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"action 240"}));

    spy->calls.clear();
    clickTab(CURSORS);
    EXPECT_EQ(app->getCurrentTab(), CURSORS);
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"deactivate"}));
    EXPECT_TRUE(checked(CURSORS));
    EXPECT_FALSE(checked(SpyTab::TAB_ID));
    EXPECT_TRUE(panelShown("Cursors"));
    EXPECT_FALSE(panelShown("Spy"));
}

TEST_F(EditorAppTest, WidgetActionsReachOnlyTheCurrentTab) {
    createArchive(uniqueTempPath("actions") + ".kdc");
    Panel* images = kit().guiMgr().getPanel(panelIdOf("Images"));
    Panel* cursors = kit().guiMgr().getPanel(panelIdOf("Cursors"));
    images->getTextEdit(CtrlBase::ID_NAME_FIELD)->setText("typed");
    cursors->getTextEdit(CtrlBase::ID_NAME_FIELD)->setText("kept");
    runFrames(1);
    // The New button of the Images tab empties its name field; the other tab is not told.
    WidgetButton* newItem = images->getButton(CtrlBase::ID_NEW);
    const SDL_FPoint at = centreOf(images, newItem);
    click(at.x, at.y);
    Kestrova::string text;
    images->getTextEdit(CtrlBase::ID_NAME_FIELD)->getText(text);
    EXPECT_TRUE(text.empty());
    cursors->getTextEdit(CtrlBase::ID_NAME_FIELD)->getText(text);
    EXPECT_EQ(text, "kept");
}

// New onto a file the user chose to replace (the chooser asked): after the open archive's own
// question, the file is a new empty archive, open in the editor, whether it held another
// archive or the open one; no file is left beside it. A place where no file can be made is
// said in a box before anything is closed, and the open archive stays.
TEST_F(EditorAppTest, NewOntoAnExistingFileReplacesItOrSaysWhyBeforeClosingAnything) {
    const auto namesIn = [](Archive* archive) {
        std::vector<std::string> names;
        for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
            Archive::Block block;
            if (archive->blockAt(i, block) == 0 && !block.deleted) names.push_back(block.name);
        }
        return names;
    };
    const auto activeBlocks = [&namesIn](const std::string& path) {
        const int id = kit().archiveMgr().load(path.c_str(), AOM_READONLY);
        const std::vector<std::string> names = namesIn(id > 0 ? kit().archiveMgr().get(id) : nullptr);
        if (id > 0) kit().archiveMgr().close(id);
        return id > 0 ? names : std::vector<std::string>{"<not an archive>"};
    };
    const std::string first = uniqueTempPath("first") + ".kdc";
    createArchive(first);
    ASSERT_GE(addRawPicture(*kit().archiveMgr().get(status->archiveId), "kept"), 0);
    const std::string other = uniqueTempPath("other") + ".kdc";
    {
        const int id = kit().archiveMgr().create(other.c_str());
        ASSERT_GT(id, 0);
        ASSERT_GE(addRawPicture(*kit().archiveMgr().get(id), "stale"), 0);
        kit().archiveMgr().close(id);
    }

    for (const std::string& replaced : {other, other}) {  // another archive, then the open one
        SCOPED_TRACE(status->filePath.c_str());
        dialogAnswer() = replaced;
        EXPECT_EQ(answeringBox(SDLK_Y, [this] { return app->createArchive(); }), 0);
        ASSERT_TRUE(status->archiveOpen);
        Archive* made = kit().archiveMgr().get(status->archiveId);
        ASSERT_NE(made, nullptr);
        bool same = false;
        ASSERT_EQ(kit().tool().fileIsSame(made->getName(), replaced.c_str(), same), 0);
        EXPECT_TRUE(same);
        EXPECT_TRUE(namesIn(made).empty()) << "a new archive holds nothing";
        ASSERT_GE(addRawPicture(*made, "fresh"), 0);
        EXPECT_FALSE(std::filesystem::exists(replaced.substr(0, replaced.size() - 4) + ".new.kdc"))
            << "nothing is left beside it";
    }
    EXPECT_EQ(activeBlocks(first), std::vector<std::string>{"kept"}) << "the archive let go is as it was";

    // Under a file, as if it were a folder: nothing can be made there.
    const std::string nowhere = first + "/inner.kdc";
    const int open = status->archiveId;
    std::string said;
    {
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        script.wait(1)
            .then([&said] {
                Panel* box = kit().guiMgr().getPanel(kit().guiMgr().getPanelFocus());
                for (int id = 10; box && id < 60; ++id) {
                    Kestrova::string line;
                    if (id != 11 && box->getLabel(id) && box->getLabel(id)->getText(line)) said += line.c_str();
                }
            })
            .key(SDLK_O);
        dialogAnswer() = nowhere;
        EXPECT_EQ(app->createArchive(), -1);
    }
    EXPECT_NE(said.find("could not be created"), std::string::npos) << said;
    EXPECT_EQ(status->archiveId, open) << "the open archive stays";
    EXPECT_TRUE(status->archiveOpen);
    std::remove(first.c_str());
    std::remove(other.c_str());
}

TEST_F(EditorAppTest, ClosingTheArchiveReturnsTheCaptionsToZeroAndDrawsTheBackground) {
    createArchive(uniqueTempPath("close") + ".kdc");
    Archive* archive = kit().archiveMgr().get(status->archiveId);
    ASSERT_NE(archive, nullptr);
    for (const char* name : {"one", "two"}) ASSERT_GE(addRawPicture(*archive, name), 0);
    status->listsChanged = true;
    app->updateFrame();
    EXPECT_EQ(tabCaption(IMAGES), "Images(2)");
    EXPECT_EQ(tabCaption(CURSORS), "Cursors(0)");
    EXPECT_EQ(driver->screen().getTitle(), ("EditorZov v0.80.0 - " + status->filePath).c_str());

    EXPECT_EQ(answeringBox(SDLK_Y, [this] { return app->closeArchive(); }), 0);
    EXPECT_FALSE(status->archiveOpen);
    EXPECT_EQ(status->archiveId, 0);
    EXPECT_EQ(app->getCurrentTab(), 0);
    EXPECT_EQ(tabCaption(IMAGES), "Images(0)");
    EXPECT_FALSE(checked(IMAGES));
    EXPECT_EQ(menu()->getCheckBox(IMAGES)->getState(), WS_DEACTIVATED);
    EXPECT_FALSE(panelShown("Images"));
    EXPECT_EQ(driver->screen().getTitle(), "EditorZov v0.80.0");

    drawFrameNow();
    // White around the centred background, the background's own middle in the middle.
    Image* background = kit().imageMgr().get(resources->getResource(ResourceManager::kBgDefault));
    ASSERT_NE(background, nullptr);
    const int left = (1400 - background->getWidth()) / 2;
    const SDL_Color outside = driver->pixel(left / 2, 500);
    EXPECT_EQ(outside.r + outside.g + outside.b, 3 * 255);
    const SDL_Color middle = driver->pixel(700, 100);
    SDL_Surface* pixels = background->getSurface();
    Uint8 r = 0, g = 0, b = 0;
    ASSERT_TRUE(SDL_ReadSurfacePixel(pixels, 700 - left, 100 - (1000 - background->getHeight()) / 2, &r, &g, &b,
                                     nullptr));
    EXPECT_EQ(middle.r, r);
    EXPECT_EQ(middle.g, g);
    EXPECT_EQ(middle.b, b);
}

TEST_F(EditorAppTest, ABlockListLeftWithFewerRowsScrollsBackWithinThem) {
    createArchive(uniqueTempPath("scroll") + ".kdc");
    Archive* archive = kit().archiveMgr().get(status->archiveId);
    ASSERT_NE(archive, nullptr);
    constexpr int PICTURES = 30;
    char name[16];
    for (int i = 0; i < PICTURES; ++i) {
        std::snprintf(name, sizeof name, "picture%02d", i);
        ASSERT_GE(addRawPicture(*archive, name), 0);
    }
    status->listsChanged = true;
    app->updateFrame();
    WidgetList* list = kit().guiMgr().getPanel(panelIdOf("Images"))->getList(CtrlBase::ID_LIST);
    int visible = 0;
    int first = 0;
    list->getVisibleItems(&visible);
    ASSERT_LT(visible, PICTURES);
    list->setScroll(PICTURES, nullptr);
    list->getScroll(&first);
    ASSERT_EQ(first, PICTURES - visible);

    // Deleted beside the tab, most pictures go: the few left are all in sight.
    for (int i = 0; i < PICTURES - 3; ++i) {
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "picture%02d", i);
        std::snprintf(block.type, sizeof block.type, "ZOV_IMAGE");
        ASSERT_EQ(archive->blockDelete(block), 0);
    }
    status->listsChanged = true;
    app->updateFrame();
    ASSERT_EQ(list->getItemCount(), 3);
    list->getScroll(&first);
    EXPECT_EQ(first, 0);
}

TEST_F(EditorAppTest, RefusingTheCloseQuestionKeepsTheArchiveAndTheQuit) {
    createArchive(uniqueTempPath("keep") + ".kdc");
    const int id = status->archiveId;
    EXPECT_EQ(answeringBox(SDLK_N, [this] { return app->onQuit(); }), 0);
    EXPECT_EQ(status->archiveId, id);
    EXPECT_EQ(app->getCurrentTab(), IMAGES);
    EXPECT_EQ(answeringBox(SDLK_Y, [this] { return app->onQuit(); }), EditorApp::QUIT);
    EXPECT_EQ(status->archiveId, 0);
}

TEST_F(EditorAppTest, TheAboutBoxsChangeLogOpensTheFileBesideTheProgram) {
    static std::string opened;
    const OpenUrlFunction previous = setOpenUrl([](const char* url) {
        opened = url;
        return true;
    });
    Panel* info = panel(ResourceManager::kInfoPanel);
    const int result = clickingDuringWait([&] { return centreOf(info, info->getButton(4)); },
                                          [this] { return app->showAbout(); });
    setOpenUrl(previous);
    EXPECT_EQ(result, 0);
    const std::string name = "/CHANGELOG.md";
    ASSERT_GE(opened.size(), name.size());
    EXPECT_EQ(opened.substr(opened.size() - name.size()), name);
    EXPECT_NE(info->baseWidget().status(), GS_SHOWN);
}

// The About box's ChangeLog button clicked; the box that answers it, as "title|line|...", or
// "" when none came.
std::string changeLogAnswer(GuiDriver& driver, EditorApp& app) {
    std::string text;
    RunningClock running;
    ModalScript script(driver.screen(), [&app](int ticked) { return app.render(ticked); });
    script.wait(2).click([] { return centreOfWidget(4); }).wait(2).then([&text] {
        Panel* box = frontPanel();
        if (!box || std::string(box->getName().c_str()).rfind("messageBox", 0) != 0) return;
        for (int id = 10; id < 40; ++id) {
            Kestrova::string line;
            WidgetLabel* label = id == 11 ? nullptr : box->getLabel(id);
            if (label && label->getText(line)) text += std::string(text.empty() ? "" : "|") + line.c_str();
        }
    });
    script.key(SDLK_O);
    EXPECT_EQ(app.showAbout(), 0);
    return text;
}

TEST_F(EditorAppTest, WithoutAProgramForDocumentsTheChangeLogsPathIsShownInABox) {
    const OpenUrlFunction previous = setOpenUrl([](const char*) { return SDL_SetError("no program for documents"); });
    const std::string text = changeLogAnswer(*driver, *app);
    setOpenUrl(previous);
    Kestrova::string directory;
    kit().tool().fileGetExePath(directory);
    EXPECT_EQ(text, std::string("Change log|The change log could not be shown: no program for documents.|The change "
                                "log is the file:|") + directory.c_str() + "/CHANGELOG.md");
}

// The desktop's opener starts but cannot show the document (no viewer for it, no desktop):
// the box says so, as when no opener starts at all.
TEST_F(EditorAppTest, AChangeLogOpenerThatFailsIsToldInABox) {
    const std::string bin = uniqueTempPath("bin");
    std::filesystem::create_directories(bin);
    const std::string opener = bin + "/xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nexit 4\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string keptPath = path ? path : "";
    setenv("PATH", bin.c_str(), 1);
    const OpenUrlFunction previous = setOpenUrl(nullptr);
    const std::string text = changeLogAnswer(*driver, *app);
    setOpenUrl(previous);
    setenv("PATH", keptPath.c_str(), 1);
    std::filesystem::remove_all(bin);
    Kestrova::string directory;
    kit().tool().fileGetExePath(directory);
    EXPECT_EQ(text, std::string("Change log|The change log could not be shown: xdg-open could not show it (status "
                                "4).|The change log is the file:|") +
                        directory.c_str() + "/CHANGELOG.md");
}

TEST_F(EditorAppTest, TheKeyPromptGivesTheTypedKeyAndLeavesNoCopyInItsField) {
    Panel* secure = panel(ResourceManager::kSecurePanel);
    char key[33] = {};
    int length = -1;
    const int result = clickingDuringWait(
        [&] {
            secure->getTextEdit(112)->setText("sesame");
            return centreOf(secure, secure->getButton(100));
        },
        [&] { return app->askKey("Enter the key:", key, &length); });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(key, "sesame");
    EXPECT_EQ(length, 6);
    Kestrova::string left;
    secure->getTextEdit(112)->getText(left);
    EXPECT_TRUE(left.empty());
    Kestrova::string prompt;
    secure->getLabel(118)->getText(prompt);
    EXPECT_EQ(prompt, "Enter the key:");
    EXPECT_EQ(secure->getButton(114)->status(), GS_HIDDEN);

    // OK with an empty field counts as a cancel.
    const int empty = clickingDuringWait([&] { return centreOf(secure, secure->getButton(100)); },
                                         [&] { return app->askKey("Enter the key:", key, &length); });
    EXPECT_EQ(empty, 2);
    EXPECT_EQ(length, 0);
}

// The key prompt is the editor's modal panel, asked here from the callback of a button
// numbered as its OK (100): it waits for what the user does to it while it is shown. That
// button's own action, queued before it, is no answer, nor is a click on the panels behind it;
// its own widgets answer it (OK, Return in its field, Cancel) or a quit does, and no action of
// its widgets reaches the editor's queue once it is gone. A script step each frame, ended by a
// quit, so a panel nobody answers fails instead of hanging.
TEST_F(EditorAppTest, AModalPanelIsAnsweredOnlyByItsOwnWidgetsWhileItIsShown) {
    constexpr int KEY_OK = 100, KEY_CANCEL = 101, KEY_FIELD = 112;
    const int askerId = kit().guiMgr().create("asker", GUIMgr::KIND_PANEL);
    Panel* asker = kit().guiMgr().getPanel(askerId);
    ASSERT_NE(asker, nullptr);
    asker->baseWidget().setSize(120, 40);
    asker->baseWidget().setPosition(Position{10, Position::ABSOLUTE}, Position{10, Position::ABSOLUTE});
    asker->baseWidget().show();
    ASSERT_EQ(kit().guiMgr().setPanelFocus(askerId), 0);
    WidgetButton* ask = asker->createButton("ask", KEY_OK);
    ASSERT_NE(ask, nullptr);
    ask->setSize(100, 30);
    ask->setPosition(Position{10, Position::ABSOLUTE}, Position{5, Position::ABSOLUTE});
    const SDL_FPoint behind = centreOf(asker, ask);

    enum class Answer { OK, RETURN, CANCEL, QUIT };
    const struct {
        const char* what;
        Answer answer;
        int result;
    } rows[] = {
        {"OK clicked", Answer::OK, 1},
        {"Return in its field", Answer::RETURN, 1},
        {"Cancel clicked", Answer::CANCEL, 2},
        {"a quit", Answer::QUIT, EditorApp::QUIT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        char key[33] = {};
        int length = -1;
        int result = 0;
        int asked = 0;
        ask->setOnAction([&](Widget&) {
            if (asked++ == 0) result = app->askKey("Enter the key:", key, &length);
        });
        bool stillUp = false;
        {
            RunningClock running;
            ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
            script.wait(2).click(behind).click([] { return centreOfWidget(KEY_FIELD); }).type("sesame");
            switch (row.answer) {
                case Answer::OK: script.click([] { return centreOfWidget(KEY_OK); }); break;
                case Answer::RETURN: script.key(SDLK_RETURN); break;
                case Answer::CANCEL: script.click([] { return centreOfWidget(KEY_CANCEL); }); break;
                case Answer::QUIT: script.quit(); break;
            }
            script.wait(2).then([&stillUp] { stillUp = true; }).wait(30).quit();
            driver->kitEvents.clear();
            click(behind.x, behind.y);
        }
        driver->catchUpWithRunningClock();
        driver->kitEvents.clear();
        driver->runFrames(2);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(result, row.result);
        EXPECT_FALSE(stillUp) << "the panel was still up after its answer";
        if (row.result == 1) {
            EXPECT_STREQ(key, "sesame");
        }
        for (const GuiDriver::KitEvent& event : driver->kitEventsWithCode(KEC_WIDGET_ACTION)) {
            EXPECT_TRUE(event.widgetId != KEY_OK && event.widgetId != KEY_CANCEL)
                << "the panel's " << event.widgetId << " reached the editor";
        }
    }
    EXPECT_EQ(kit().guiMgr().close(askerId), 0);
}

// A long upgrade shows how far it has come, drawing frames while it works.
TEST_F(EditorAppTest, TheUpgradeProgressBoxDrawsWhatTheUpgradeReports) {
    RunningClock running;
    int frames = 0;
    driver->screen().setRenderCallback([&](int ticked) {
        ++frames;
        return app->render(ticked);
    });
    const auto shownText = [] {
        Panel* shown = kit().guiMgr().getPanel(kit().guiMgr().getPanelFocus());
        WidgetLabel* label = shown ? shown->getLabel(1) : nullptr;
        Kestrova::string text;
        if (label) label->getText(text);
        return std::string(text.c_str());
    };
    std::string first, last;
    int framesAtFirst = 0;
    {
        UpgradeProgressView view;
        view.show(1, 4096);
        first = shownText();
        framesAtFirst = frames;
        view.show(4096, 4096);
        last = shownText();
    }
    EXPECT_EQ(first, "Upgrading the KDCv1 file: 1 of 4096 entries");
    EXPECT_EQ(last, "Upgrading the KDCv1 file: 4096 of 4096 entries");
    EXPECT_GE(framesAtFirst, 1);
    EXPECT_GT(frames, framesAtFirst) << "the last report is always drawn";
    EXPECT_NE(shownText(), last) << "the box goes with the view";
}

// The guard's answer shows nothing while it is short; once it has taken half a second, a note
// says how many of the maps are loaded, drawn without running the tab's own per-frame work, and
// the note goes with the answer.
TEST_F(EditorAppTest, TheGuardsNoteShowsOnceAnAnswerTakesHalfASecond) {
    RunningClock running;
    int tabFrames = 0;
    driver->screen().setRenderCallback([&](int ticked) {
        ++tabFrames;
        return app->render(ticked);
    });
    const auto shownText = [] {
        Panel* shown = kit().guiMgr().getPanel(kit().guiMgr().getPanelFocus());
        WidgetLabel* label = shown ? shown->getLabel(1) : nullptr;
        Kestrova::string text;
        if (label) label->getText(text);
        return std::string(text.c_str());
    };
    const std::string before = shownText();
    std::string early, late;
    {
        GuardWorkingNote note;
        const Kestrova::StoredMapsProgress progress = note.progress();
        progress(1, 100);
        early = shownText();
        const uint64_t start = kit().timer().getTicksNow();
        while (kit().timer().getTicksNow() - start < GuardWorkingNote::kShownAfterMs) {
        }
        progress(2, 100);
        late = shownText();
    }
    EXPECT_EQ(early, before) << "a short answer shows nothing";
    EXPECT_EQ(late, "Trying the maps that use it: 2 of 100 loaded");
    EXPECT_EQ(tabFrames, 0) << "the tab's per-frame work ran while the guard worked";
    EXPECT_NE(shownText(), late) << "the note goes with the answer";
    drawFrameNow();
    EXPECT_GT(tabFrames, 0) << "the tab's drawing is back";
}

TEST_F(EditorAppTest, TabCaptionsHaveNoSpaceBeforeTheCount) {
    EXPECT_EQ(EditorApp::tabCaption("Scenes", 3), "Scenes(3)");
    EXPECT_EQ(EditorApp::tabCaption("Images", 12), "Images(12)");
}

}  // namespace
