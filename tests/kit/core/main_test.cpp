/*
 * Checks the life of the Main singleton: built on first use, shared until terminate, then built
 * afresh, with its modules destroyed in a fixed order. It also covers the version, key and focus
 * queries, and what happens when the memory accounting ends before or after the kit. Tests about
 * starting or ending the kit are plain TESTs that call Main::terminate themselves, while the
 * others rely on the fixture. Those that end the accounting run in a child process through
 * EXPECT_EXIT, so that the tests after them still have it.
 */
#include <Kestrova/Kestrova.h>

#include "core/framework/pimpl_manager.h"
#include "kit_fixture.h"

#include <SDL3/SDL_init.h>
#include <SDL3/SDL_keycode.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Kestrova;

TEST(MainLifecycle, InstanceIsSharedUntilTerminateAndThenBuiltAfresh) {
    Main::terminate();  // nothing to do without an instance
    EXPECT_FALSE(Main::isInit());
    Main& first = Main::instance();
    EXPECT_TRUE(Main::isInit());
    EXPECT_EQ(&Main::instance(), &first);
    // Log ids serve to tell the two instances apart. Within one kit the numbering moves on past
    // closed logs, from 0x03000001 to 0x03000002, while a new kit starts at 0x03000001 again.
    // Comparing addresses would prove nothing, as the second Main may be placed where the first
    // one was.
    int extra = first.logMgr().create("extra");
    EXPECT_EQ(extra, 0x03000001);
    EXPECT_EQ(first.logMgr().close(extra), 0);
    EXPECT_EQ(first.logMgr().create("again"), 0x03000002);
    Main::terminate();
    EXPECT_FALSE(Main::isInit());

    Main& second = Main::instance();
    EXPECT_EQ(second.logMgr().get(0)->getID(), 0x03000000);
    EXPECT_EQ(second.logMgr().create("extra"), 0x03000001);
    Main::terminate();
    // A repeated terminate finds no instance and must change nothing.
    Main::terminate();
    EXPECT_FALSE(Main::isInit());
}

TEST(MainLifecycle, TheDefaultConsoleIsTheGuiManagersFirstObject) {
    Main& kit = Main::instance();
    Console* console = kit.guiMgr().getConsole(0x44000000);
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->getName(), "Kestrova GDK Console");
    EXPECT_EQ(kit.guiMgr().getCount(), 1);
    // No fixture ends the kit here, and the next test would otherwise start with this one.
    Main::terminate();
}

class MainTest : public KitTest {};

TEST_F(MainTest, VersionAndReports) {
    Main& kit = Main::instance();
    EXPECT_EQ(kit.getVersion(), "Kestrova GDK v0.80.0 (build 2753) Linux64");
    EXPECT_FALSE(kit.getCopyright().empty());
    EXPECT_TRUE(kit.info(0));
    kit.printVersion();
    std::string text = logText();
    EXPECT_NE(text.find("\n[Main Module] Info:\n|  - Kestrova GDK v0.80.0 (build 2753) Linux64\n\n"), std::string::npos)
        << text;
    // The match stops at "Compiled on" because the text after it depends on the build.
    EXPECT_NE(text.find("\n[Kestrova] Info: Kestrova GDK v0.80.0 (build 2753) Linux64 - " +
                        std::string(kit.getCopyright().c_str()) + " - Compiled on "),
              std::string::npos);
}

TEST_F(MainTest, RequireVersion) {
    Main& kit = Main::instance();
    EXPECT_TRUE(kit.requireVersion(0, 80));
    // Major and minor are compared as whole numbers: 0.5 is older than 0.80 because 5 is less than
    // 80, although 0.5 would be larger as a decimal fraction.
    EXPECT_TRUE(kit.requireVersion(0, 5));
    EXPECT_FALSE(kit.requireVersion(0, 81));
    EXPECT_FALSE(kit.requireVersion(1, 0));
    std::string text = logText();
    EXPECT_NE(text.find("\n[Kestrova] Error: found v0.80.0 and minimum v0.81 is required.\n\n"), std::string::npos);
    EXPECT_NE(text.find("\n[Kestrova] Error: found v0.80.0 and minimum v1.0 is required.\n\n"), std::string::npos);
    // A requirement that is met must leave no line in the log.
    EXPECT_EQ(text.find("minimum v0.80"), std::string::npos);
}

TEST_F(MainTest, KeyAndTimingQueriesBeforeTheLoopRuns) {
    Main& kit = Main::instance();
    EXPECT_FALSE(kit.getKeyState(SDLK_A));
    EXPECT_STREQ(kit.getKeyName(SDLK_A), "A");
    // No window has been shown yet, so no screen has the focus; a focused window from outside the
    // kit gives a different code, as the next test shows.
    EXPECT_EQ(kit.getKeyboardFocus(), -1);
    EXPECT_EQ(kit.getDeltaTime(), 0.0f);
    EXPECT_EQ(kit.getLogicDeltaTime(), 0.0f);
    EXPECT_EQ(kit.getInterpolationFactor(), 0.0f);
}

// The offscreen video driver gives each new window the keyboard focus.
TEST_F(MainTest, KeyboardFocusNamesTheKitsScreenOrNoneOfThem) {
    Main& kit = Main::instance();
    const int screen = kit.configMgr().create("focused");
    ASSERT_EQ(kit.configMgr().get(screen)->show(), 0);
    EXPECT_EQ(kit.getKeyboardFocus(), screen);

    // SDL counts the initialisations of a subsystem, so this call and the quit at the end form a
    // pair and leave the kit's own use of video running.
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO));
    SDL_Window* foreign = SDL_CreateWindow("not the kit's", 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(foreign, nullptr) << SDL_GetError();
    SDL_ShowWindow(foreign);
    // Checked first because the next line says nothing about foreign windows unless this one
    // really has the focus.
    ASSERT_EQ(SDL_GetKeyboardFocus(), foreign);
    EXPECT_EQ(kit.getKeyboardFocus(), EC_UNKNOWN_ID);
    SDL_DestroyWindow(foreign);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Managers still holding objects warn as they go, so the order of the warnings in the log
// is the order in which Main destroys its modules.
TEST(MainShutdown, ModulesGoInTheirFixedOrder) {
    Main& kit = Main::instance();
    std::string path = uniqueTempPath("shutdown.log");
    ASSERT_TRUE(kit.logMgr().get(0)->init("Shutdown", LL_INFO, LM_FILE, path.c_str(), "", "", ""));
    struct Leak {
        ManagerBase& manager;
        int objects;
    } leaks[] = {
        // The configuration manager already holds its "default" screen, which it does not count.
        {kit.configMgr(), 2},   {kit.archiveMgr(), 1}, {kit.xmlMgr(), 1},   {kit.audioTrackMgr(), 1},
        {kit.imageMgr(), 1},    {kit.cursorMgr(), 1},  {kit.tileMgr(), 1},  {kit.spriteMgr(), 1},
        {kit.fontMgr(), 1},     {kit.videoMgr(), 1},   {kit.particleMgr(), 1}, {kit.sceneMgr(), 1},
    };
    for (Leak& leak : leaks) {
        // Plain objects go straight into each manager's registry, so the test needs no image,
        // sound or font to leave something open.
        PIMPL_M& registry = partOf<PIMPL_M>(leak.manager);
        for (int i = 0; i < leak.objects; ++i) {
            int id = registry.nextObjectId();
            std::string name = "leak" + std::to_string(i);
            ASSERT_EQ(registry.add(id, new (std::nothrow) PlainObject(static_cast<uint32_t>(id), name.c_str()), -1), 0);
        }
    }
    // Unlike the managers above, this one is given a base for its ids. The three panels are what
    // the warning counts; the default console, which the GUI manager also holds, is left out of
    // the number.
    PIMPL_M& gui = partOf<PIMPL_M>(kit.guiMgr());
    for (int i = 0; i < 3; ++i) {
        int id = gui.nextObjectId(0x42000000);
        ASSERT_EQ(gui.add(id, new (std::nothrow) PlainObject(static_cast<uint32_t>(id), "panel"), -1), 0);
        (void)i;
    }
    // Gives the log manager something to warn about too. Its warning is expected after "GDK
    // closed", so the log outlives the other modules and can record their warnings; the default
    // log is not counted.
    kit.logMgr().create("left open");
    Main::terminate();

    std::string text = readWholeFile(path);
    const char* expected[] = {
        "[SceneMgr] Warning: your application has left 1 elements opened.\n",
        "\n[GUIMgr] Warning: your application has left 3 elements opened.\n",
        "\n[FontMgr] Warning: your application has left 1 elements opened.\n",
        "\n[SpriteMgr] Warning: your application has left 1 elements opened.\n",
        "\n[TileMgr] Warning: your application has left 1 elements opened.\n",
        "\n[CursorMgr] Warning: your application has left 1 elements opened.\n",
        "\n[ImageMgr] Warning: your application has left 1 elements opened.\n",
        "\n[AudioTrackMgr] Warning: your application has left 1 elements opened.\n",
        "\n[XMLMgr] Warning: your application has left 1 elements opened.\n",
        "\n[ArchiveMgr] Warning: your application has left 1 elements opened.\n",
        "\n[ConfigMgr] Warning: your application has left 2 elements opened.\n",
        "\n[Kestrova] Info: GDK closed.\n",
        "\n[LogMgr] Warning: your application has left 1 elements opened.\n",
    };
    // Each search starts just after the beginning of the previous match, so a warning written too
    // early counts as missing. Moving on by one character, not by the whole line, lets the line
    // feed that ends one entry also begin the next.
    size_t at = 0;
    for (const char* line : expected) {
        size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << text;
        at = found + 1;
    }
    // An object was registered with the particle manager as well, but it must go without a
    // warning.
    EXPECT_EQ(text.find("ParticleMgr"), std::string::npos);
    EXPECT_EQ(text.find("VideoMgr"), std::string::npos) << "videos left open are closed silently";
}

// The particle workers wait on memory of their own while the kit runs: an early shutdown of
// the accounting must warn, keep that memory served, and end only after Main::terminate.
TEST(MainShutdown, MemoryShutdownWhileTheKitRunsWarnsAndKeepsTheKitsMemory) {
    // The child exits with 7 only if three things hold: the warning appears exactly once despite
    // two early destroy calls, an allocation between them and terminate succeeds, and one after
    // the final destroy returns null. The 200 updates of 1/60 second, about 3.3 seconds of effect
    // time, make the particle code work on after the early calls. Leaving through _Exit skips the
    // destructors of static objects.
    const std::string path = uniqueTempPath("early_shutdown.log");
    EXPECT_EXIT(
        {
            Main& kit = Main::instance();
            kit.logMgr().get(0)->init("EarlyShutdown", LL_INFO, LM_FILE, path.c_str(), "", "", "");
            ParticleMgr& particles = kit.particleMgr();
            const int emitterId = particles.create("sparks");
            particles.get(emitterId)->applyPreset(PEP_FIRE);
            particles.get(emitterId)->play();
            CMem::destroy();
            CMem::destroy();  // a second early call adds nothing
            for (int frame = 0; frame < 200; ++frame) particles.update(1.0f / 60);
            void* stillServed = CMem::alloc(64, MM_ZOV);
            CMem::free(stillServed);
            std::FILE* file = std::fopen(path.c_str(), "r");
            std::string text;
            for (int c; file && (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
            if (file) std::fclose(file);
            const std::string warning = "CMem::destroy() was invoked before Main::terminate().";
            const size_t first = text.find(warning);
            const bool warnedOnce = first != std::string::npos && text.find(warning, first + 1) == std::string::npos;
            Main::terminate();
            CMem::destroy();
            const bool endedAfterTerminate = CMem::alloc(64, MM_ZOV) == nullptr;
            std::_Exit(warnedOnce && stillServed && endedAfterTerminate ? 7 : 1);
        },
        testing::ExitedWithCode(7), "");
}

// A game's own strings and vectors die at main's closing brace, after the accounting has
// ended: their memory must still be there to be read while they go, and a new kit after the
// end must say why it cannot be built.
TEST(MainShutdown, ObjectsOutlivingTheMemoryShutdownDieQuietlyAndNoKitFollows) {
    // The exit code tells how far the child came: 2 if the string was no longer readable, 3 if a
    // second kit was built, and the expected 1 if Main::instance itself ended the process with its
    // message.
    const auto gameEndingItsMain = [] {
        Main::instance();
        bool intact = false;
        {
            const char* const texts[] = {"a long enough name to leave the small-string buffer",
                                         "and a second one, also past that buffer's size"};
            // Lives in an inner block so that its destructor runs after CMem::destroy and before
            // the next Main::instance, as it would for a local object of a game's main.
            Kestrova::vector<Kestrova::string> names(std::begin(texts), std::end(texts));
            Main::terminate();
            CMem::destroy();
            // Reads the characters after the accounting has ended; they must still be there until
            // the vector itself goes.
            intact = names[1] == texts[1];
        }
        if (!intact) std::_Exit(2);
        // Not expected to return.
        Main::instance();
        std::_Exit(3);
    };
    EXPECT_EXIT(gameEndingItsMain(), testing::ExitedWithCode(1),
                "the memory accounting was ended by CMem::destroy\\(\\)");
}
