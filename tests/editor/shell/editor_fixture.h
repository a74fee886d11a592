#pragma once
// The editor as its program builds it (resource manager, application object, render callback)
// in a window of the editor's size, driven like a user on the fake clock. Widget events the
// driver collects are handed to the application as the program's loop does.
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>
#include <SDL3/SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "../../kit/core/kit_fixture.h"
#include "../modal_script.h"
#include "core/tool/file_dialog.h"
#include "gui_driver.h"
#include "running_clock.h"
#include "shell/editor_app.h"
#include "shell/editor_memory.h"
#include "shell/global_status.h"
#include "shell/resource_manager.h"

class EditorTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        driver = std::make_unique<GuiDriver>();
        ASSERT_EQ(driver->screen().setSize(1400, 1000), 0);
        char program[] = "EditorZov";
        char* argv[] = {program};
        status = std::make_unique<GlobalStatus>(1, argv);
        resources = newInEditorModule<ResourceManager>();
        ASSERT_EQ(resources->init(), 0);
        app = newInEditorModule<EditorApp>(status.get(), resources);
        driver->screen().setRenderCallback([this](int ticked) { return app->render(ticked); });
        app->updateFrame();
        previousDialog = Kestrova::setFileDialogShow(&answerDialog);
    }
    void TearDown() override {
        Kestrova::setFileDialogShow(previousDialog);
        deleteInEditorModule(app);
        deleteInEditorModule(resources);
        if (status && status->archiveId > 0) kit().archiveMgr().close(status->archiveId);
        status.reset();
        driver.reset();
        KitTest::TearDown();
    }

    static Kestrova::Main& kit() { return Kestrova::Main::instance(); }
    Kestrova::Panel* panel(int code) { return kit().guiMgr().getPanel(resources->getResource(code)); }
    Kestrova::Panel* menu() { return panel(ResourceManager::kMenuPanel); }
    // The panel of that name among those the editor made (a tab's panel is named like the tab).
    static Kestrova::Panel* panelNamed(const std::string& name) {
        for (int id = 0x42000000; id < 0x42000400; ++id) {
            Kestrova::Panel* candidate = kit().guiMgr().getPanel(id);
            if (candidate && candidate->getName() == name.c_str()) return candidate;
        }
        return nullptr;
    }
    // The application's tab of that class, or null.
    template <class Tab>
    Tab* controller() {
        for (CtrlBase* each : app->getControllers())
            if (Tab* tab = dynamic_cast<Tab*>(each)) return tab;
        return nullptr;
    }

    // Runs frames, then hands the widget events of those frames to the application.
    void runFrames(int count) {
        driver->runFrames(count);
        deliverWidgetEvents();
    }
    void click(float x, float y) {
        driver->click(x, y);
        deliverWidgetEvents();
    }
    void deliverWidgetEvents() {
        const auto events = driver->kitEvents;
        driver->kitEvents.clear();
        for (const auto& event : events) {
            if (event.code == 3 || (event.code >= 6 && event.code <= 9)) app->onAction(event.widgetId, event.value);
        }
    }
    // The middle of a widget of a panel on the screen.
    static SDL_FPoint centreOf(Kestrova::Panel* owner, Kestrova::Widget* child) {
        return {static_cast<float>(owner->baseWidget().getX() + child->getX() + child->getWidth() / 2),
                static_cast<float>(owner->baseWidget().getY() + child->getY() + child->getHeight() / 2)};
    }
    // Clicks a widget of a panel where a user would.
    void clickWidget(Kestrova::Panel* owner, int id) {
        Kestrova::Widget* widget = owner ? owner->getWidgetByID(id) : nullptr;
        ASSERT_NE(widget, nullptr) << id;
        const SDL_FPoint at = centreOf(owner, widget);
        click(at.x, at.y);
    }
    // Opens a combo box of a panel with a click and picks entry `entry` (from 1) by key.
    void pickEntry(Kestrova::Panel* owner, int id, int entry) {
        clickWidget(owner, id);
        driver->pressKey(SDLK_HOME);
        for (int down = 1; down < entry; ++down) driver->pressKey(SDLK_DOWN);
        driver->pressKey(SDLK_RETURN);
        deliverWidgetEvents();
    }
    // Clicks into a field, replaces its text by typing and presses Return.
    void typeInto(Kestrova::Panel* owner, int id, const std::string& text) {
        clickWidget(owner, id);
        driver->pressKey(SDLK_A, SDL_KMOD_CTRL);
        driver->pressKey(SDLK_DELETE);
        driver->typeText(text);
        driver->runFrames(1);
        driver->pressKey(SDLK_RETURN);
        deliverWidgetEvents();
    }
    void clickTab(int tabId) {
        Kestrova::WidgetCheckBox* box = menu()->getCheckBox(tabId);
        ASSERT_NE(box, nullptr) << tabId;
        const SDL_FPoint at = centreOf(menu(), box);
        click(at.x, at.y);
    }
    // Draws one frame on a running clock, for after a modal wait has moved the time on.
    void drawFrameNow() {
        RunningClock running;
        for (int call = 0; call < 100000; ++call) {
            SDL_Event event{};
            kit().update(&event);
            if (event.type == Kestrova::KIT_EVENT && event.user.code == Kestrova::KEC_FRAME_DRAWN) return;
        }
        ADD_FAILURE() << "no frame was drawn";
    }

    // Runs `call`, clicking during the modal wait it runs at the point `where` gives once the
    // wait's first frame is drawn (the panel is placed by then); the clock runs meanwhile.
    template <class Where, class Call>
    auto clickingDuringWait(Where where, Call call) {
        RunningClock running;
        SDL_Window* window = driver->screen().getWindow();
        const SDL_WindowID windowId = SDL_GetWindowID(window);
        driver->screen().setRenderCallback([=, this, frame = 0, point = SDL_FPoint{}](int ticked) mutable {
            ++frame;
            if (frame == 2) {
                point = where();
                SDL_WarpMouseInWindow(window, point.x, point.y);
            }
            if (frame == 5 || frame == 7) {
                SDL_Event event{};
                event.type = frame == 5 ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
                event.button.windowID = windowId;
                event.button.button = SDL_BUTTON_LEFT;
                event.button.down = frame == 5;
                event.button.clicks = 1;
                event.button.x = point.x;
                event.button.y = point.y;
                SDL_PushEvent(&event);
            }
            return app->render(ticked);
        });
        const auto result = call();
        driver->screen().setRenderCallback([this](int ticked) { return app->render(ticked); });
        return result;
    }

    // Runs `call`, answering the modal box it waits on with a shortcut key pressed on the
    // box's first frame; the clock runs meanwhile.
    template <class Call>
    auto answeringBox(SDL_Keycode key, Call call) {
        RunningClock running;
        driver->screen().setRenderCallback([this, key, pushed = false](int ticked) mutable {
            if (!pushed) {
                pushed = true;
                driver->keyDown(key);
                driver->keyUp(key);
            }
            return app->render(ticked);
        });
        const auto result = call();
        driver->screen().setRenderCallback([this](int ticked) { return app->render(ticked); });
        return result;
    }

    // A new archive through the menu's create command, the file dialog answered with `path`.
    void createArchive(const std::string& path) {
        std::remove(path.c_str());
        dialogAnswer() = path;
        ASSERT_EQ(app->createArchive(), 0);
    }
    // The Lk panel's buttons.
    static constexpr int SET_KEY = 100, INDEX_LOCK = 114;
    // The menu's Lk, the password typed into the panel's field and one of its buttons clicked,
    // as a user makes an archive ready to ship; after "Set key" the panel, which stays, is
    // left with Cancel.
    void pressEncryptionButton(const std::string& password, int button) {
        constexpr int SECURE_CANCEL = 101, KEY_FIELD = 112;
        Kestrova::Widget* lock = menu()->getWidgetByID(EditorApp::ID_LOCK_KDC);
        ASSERT_NE(lock, nullptr);
        const SDL_FPoint at = centreOf(menu(), lock);
        // The panel's loop runs when the click's event is handed over, the script already set.
        driver->click(at.x, at.y);
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        // The field shows the key the editor holds already, which the typing replaces.
        script.click([] { return centreOfWidget(KEY_FIELD); }).key(SDLK_A, SDL_KMOD_LCTRL).type(password);
        script.click([button] { return centreOfWidget(button); });
        if (button == SET_KEY) script.click([] { return centreOfWidget(SECURE_CANCEL); });
        deliverWidgetEvents();
        Kestrova::Archive* archive = kit().archiveMgr().get(status->archiveId);
        EXPECT_TRUE(archive && archive->hasKey()) << "the button took no key";
    }
    static std::string& dialogAnswer() {
        static std::string answer;
        return answer;
    }
    static void answerDialog(SDL_FileDialogType, SDL_DialogFileCallback callback, void* userdata,
                             SDL_PropertiesID) {
        const char* files[] = {dialogAnswer().c_str(), nullptr};
        callback(userdata, dialogAnswer().empty() ? files + 1 : files, 0);
    }

    std::string tabCaption(int tabId) {
        Kestrova::string text;
        if (Kestrova::WidgetCheckBox* box = menu()->getCheckBox(tabId)) box->getText(text);
        return text.c_str();
    }

    std::unique_ptr<GuiDriver> driver;
    std::unique_ptr<GlobalStatus> status;
    ResourceManager* resources = nullptr;
    EditorApp* app = nullptr;
    Kestrova::FileDialogShow previousDialog = nullptr;
};
