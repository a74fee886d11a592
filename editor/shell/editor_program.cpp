// The editor's start-up, event loop and shutdown.
#include "shell/editor_program.h"

#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <Kestrova/Memory.h>
#include <Kestrova/Timer.h>
#include <Kestrova/Tool.h>
#include <Kestrova/Archive.h>
#include <Kestrova/Image.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_video.h>

#include <cstdlib>

#include "shell/audio_fallback.h"
#include "shell/editor_app.h"
#include "shell/editor_log.h"
#include "shell/editor_memory.h"
#include "shell/event_loop.h"
#include "shell/global_status.h"
#include "shell/kdc_file_filter.h"
#include "shell/resource_manager.h"

using namespace Kestrova;

namespace {

enum ExitStatus : int {
    EXIT_NORMAL = 0,
    EXIT_NO_SCREEN = -1,
    EXIT_NO_RESOURCES = -2,
    EXIT_NO_APPLICATION = -3,
    EXIT_UNKNOWN_FILE = -4,
};

// std::atexit takes a plain function without arguments, hence this wrapper around the static call.
void destroyMemoryAccounting() { CMem::destroy(); }

// Has to run before anything else in runEditorZov: the GlobalStatus constructor needs the kit's
// tool, and the later steps write to the log that is opened here.
void setUpKit() {
    CMem::setStatsLevel(CMem::MSL_HIGH);
    CMem::setModuleName(EDITOR_MEMORY_MODULE, "EdZov");
    // Registered once here, so that none of the return paths of runEditorZov has to end the
    // accounting itself.
    std::atexit(destroyMemoryAccounting);
    Main& kit = Main::instance();
    Kestrova::string directory;
    // The log goes into the executable's directory, so its place does not depend on the directory
    // the editor was started from.
    kit.tool().fileGetExePath(directory);
    kit.logMgr().get(0)->init(EditorApp::TITLE, LL_DEBUG, static_cast<eLogMode>(LM_FILE | LM_STDOUT),
                              directory + "/EditorZov.log", "", "", "");
    kit.timer().init(TS_START);
    kit.timer().setRate(60, 30);
    kit.configMgr().setMTFriendly(1);
}

// The file named on the command line: a KDC archive is opened, a BIX file imported. False for
// any other kind, after the user was told.
bool openCommandLineFile(EditorApp& app, const Kestrova::string& path) {
    Tool& tool = Main::instance().tool();
    Kestrova::string extension;
    tool.fileGetExtension(path, extension);
    // The comparison with "xml" below is exact, so "Map.XML" is only recognised because its
    // extension is lowered first. The KDC test works on the untouched path instead.
    tool.strToLowerCase(extension);
    if (hasKdcExtension(path)) {
        app.openArchive(path);
        return true;
    }
    if (extension == "xml") {
        app.importBIX(path);
        return true;
    }
    tool.messageBox("EditorZov", "The given file could not be loaded.\nIs it a KDC or XML file?.", MB_BUTTON_OK,
                    MB_TYPE_ERROR);
    return false;
}

// Keeps the window within the display: a size the display cannot show, or any size but the
// default when the display cannot be measured, goes back to the default. The display is only
// known once SDL's video runs, so it is started here, before the window is made at that size.
void fitResolution(GlobalStatus& status) {
    // Only reports: the GlobalStatus constructor has already kept the default for the refused
    // side. The other side may still be a custom one, so the check goes on. With
    // -resolution:1600x99999 the size here is 1600x1000, and that still has to fit the display.
    if (status.resolutionRefused)
        editorLog().msg(LL_WARNING,
                        " [EditorZov] Warning: the -resolution size is beyond %d pixels a side; the default is used.\n",
                        GlobalStatus::MAX_SCREEN_SIDE);
    // The default size is accepted unmeasured, even on a smaller display, because there is nothing
    // smaller to fall back to.
    if (status.screenWidth == GlobalStatus::MIN_SCREEN_WIDTH && status.screenHeight == GlobalStatus::MIN_SCREEN_HEIGHT)
        return;
    // If video cannot be started, display stays null and the size is treated like one on a display
    // that cannot be measured.
    const bool video = SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO);
    const SDL_DisplayMode* display = video ? SDL_GetDesktopDisplayMode(SDL_GetPrimaryDisplay()) : nullptr;
    // Both sides have to fit. On a 1920x1080 display, 1920x1200 fails by its height alone, and the
    // width goes back to 1400 as well.
    if (display && status.screenWidth <= display->w && status.screenHeight <= display->h) return;
    if (display) {
        editorLog().msg(LL_WARNING,
                        " [EditorZov] Warning: %dx%d does not fit the display (%dx%d); the default %dx%d is used.\n",
                        status.screenWidth, status.screenHeight, display->w, display->h,
                        GlobalStatus::MIN_SCREEN_WIDTH, GlobalStatus::MIN_SCREEN_HEIGHT);
    } else {
        editorLog().msg(LL_WARNING,
                        " [EditorZov] Warning: the display's size is unknown (%s); the default %dx%d is used.\n",
                        SDL_GetError(), GlobalStatus::MIN_SCREEN_WIDTH, GlobalStatus::MIN_SCREEN_HEIGHT);
    }
    // Written back into status, since runEditorZov takes both the window size and its log line
    // from there.
    status.screenWidth = GlobalStatus::MIN_SCREEN_WIDTH;
    status.screenHeight = GlobalStatus::MIN_SCREEN_HEIGHT;
}

// A missing icon costs a warning only; start-up goes on without it.
void setWindowIcon(Screen& screen, const ResourceManager& resources) {
    const int iconId = resources.getResource(ResourceManager::kEditorIcon);
    Image* icon = iconId > 0 ? Main::instance().imageMgr().get(iconId) : nullptr;
    if (icon) {
        screen.setIcon(icon->getSurface());
        return;
    }
    editorLog().msg(LL_WARNING, " [EditorZov] Warning: application icon resource is not available.\n");
}

}  // namespace

// Builds in the order kit, status, window, audio, resources, application. Each early return
// releases just what exists by then, and the application goes before the resource manager whose
// pointer it was given.
int runEditorZov(int argc, char** argv) {
    setUpKit();
    Main& kit = Main::instance();
    // A local of this function, so it outlives the application that gets its address, and its
    // destructor wipes the key on every return path.
    GlobalStatus status(argc, argv);

    // Must come before setSize, which takes the corrected size.
    fitResolution(status);
    Screen* screen = kit.configMgr().get(0);
    screen->setDriver(CRD_SOFTWARE);
    screen->setSize(status.screenWidth, status.screenHeight);
    if (screen->show() < 0) {
        Main::terminate();
        return EXIT_NO_SCREEN;
    }
    openAudioOrDummy(kit.configMgr());
    kit.audioTrackMgr().setKeepSourceData(true);
    editorLog().msg(LL_INFO,
                    " [EditorZov] Resolution set to %dx%d.\n             Can be changed using -resolution:WxH "
                    "parameter (minimum resolution %dx%d).\n",
                    status.screenWidth, status.screenHeight, GlobalStatus::MIN_SCREEN_WIDTH,
                    GlobalStatus::MIN_SCREEN_HEIGHT);

    ResourceManager* resources = newInEditorModule<ResourceManager>();
    if (!resources) {
        kit.configMgr().audioClose();
        Main::terminate();
        return EXIT_NO_RESOURCES;
    }
    // The object exists even though init failed, so unlike the branch above this one has to delete
    // it. Both report the same exit status.
    if (resources->init() != 0) {
        kit.configMgr().audioClose();
        deleteInEditorModule(resources);
        Main::terminate();
        return EXIT_NO_RESOURCES;
    }
    setWindowIcon(*screen, *resources);

    EditorApp* app = newInEditorModule<EditorApp>(&status, resources);
    if (!app) {
        kit.configMgr().audioClose();
        deleteInEditorModule(resources);
        Main::terminate();
        return EXIT_NO_APPLICATION;
    }
    // Without a file on the command line the editor starts empty. A false result means that
    // neither an archive was opened nor an import begun, so there is no archive to close here.
    if (!status.filePath.empty() && !openCommandLineFile(*app, status.filePath)) {
        kit.configMgr().audioClose();
        deleteInEditorModule(app);
        deleteInEditorModule(resources);
        Main::terminate();
        return EXIT_UNKNOWN_FILE;
    }
    // Installed only after the last early return, so none of those leaves the screen with a
    // callback to a deleted application.
    screen->setRenderCallback([app](int ticked) { return app->render(ticked); });

    runEventLoop(*app);

    // Copied first, so that the id is the one the event loop left, whatever deleting the
    // application does to status.
    const int archiveId = status.archiveId;
    deleteInEditorModule(app);
    deleteInEditorModule(resources);
    // The archive is closed once the application and the resource manager are gone, but while the
    // kit still runs. An id of 0 means none is open.
    if (archiveId > 0) kit.archiveMgr().close(archiveId);
    kit.configMgr().audioClose();
    Main::terminate();
    return EXIT_NORMAL;
}
