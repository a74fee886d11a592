// Which groups every console receives, in which order, and what a failed registration does.
#include <SDL3/SDL_events.h>

#include <vector>

#include "console_fixture.h"
#include "core/commands/kit_command_groups.h"
#include "core/main/main_pimpl.h"
#include "gui/manager/gui_mgr_pimpl.h"

namespace {

using Kestrova::Console;

// Registers nothing and returns a code that no other step here expects, so a -509 from create()
// shows that the registrar's own result came through unchanged.
int refuseRegistration(Console*) { return -509; }

bool hasGroup(Console* console, const char* group) {
    return Kestrova::partOf<Console::PIMPL>(*console).commands.find(group) != nullptr;
}

TEST(KitCommandGroups, ComeInTheKitsFixedOrder) {
    std::vector<std::string> names;
    for (const auto& registrar : Kestrova::kitCommandGroups()) names.emplace_back(registrar.group);
    EXPECT_EQ(names, (std::vector<std::string>{"sys", "mem", "gui", "cur", "config", "screen", "audio", "timer", "scene",
                                               "particle", "sprite", "video", "image", "font", "tile", "archive", "xml",
                                               "log", "physics"}));
}

TEST_F(ConsoleTest, EveryConsoleReceivesEveryGroup) {
    for (const auto& registrar : Kestrova::kitCommandGroups()) EXPECT_TRUE(hasGroup(console, registrar.group));
    Console* defaultConsole = kit->guiMgr().getConsole(0x44000000);
    ASSERT_NE(defaultConsole, nullptr);
    EXPECT_EQ(defaultConsole->getName(), "Kestrova GDK Console");
    EXPECT_TRUE(hasGroup(defaultConsole, "log"));
}

TEST_F(ConsoleTest, RegistrationStopsAtTheFirstFailure) {
    auto& commands = Kestrova::partOf<Console::PIMPL>(*console).commands;
    // The fixture's console already has all its groups, so the registry is emptied first. A
    // handler then takes the name "timer", which makes the kit's own timer group fail when its
    // turn comes.
    commands = Kestrova::CommandRegistry();
    ASSERT_EQ(console->addCmdHandler("timer", "Taken", [](Kestrova::vector<Kestrova::string>*, Console*) { return 0; },
                                     {}),
              0);
    EXPECT_EQ(Kestrova::Main::PIMPL::registerAllCommands(kit, console), -2047);
    // Groups registered ahead of the failure stay; nothing is rolled back. timer is in neither
    // list, because the handler added above keeps that name present in any case.
    for (const char* before : {"sys", "mem", "gui", "config", "screen", "audio"}) EXPECT_TRUE(hasGroup(console, before)) << before;
    for (const char* after : {"scene", "particle", "xml", "log", "physics"}) EXPECT_FALSE(hasGroup(console, after)) << after;
}

TEST_F(ConsoleTest, AConsoleWhoseRegistrationFailsIsDestroyedAndTheKitRunsOn) {
    auto& groups = Kestrova::partOf<Kestrova::Main::PIMPL>(*kit).commandGroups;
    // Index 3 puts the broken registrar behind sys, mem and gui, so the console is already partly
    // filled when it fails.
    groups.insert(groups.begin() + 3, Kestrova::CommandGroupRegistrar{"broken", refuseRegistration});
    const int consoles = kit->guiMgr().getCount();
    EXPECT_EQ(kit->guiMgr().create("doomed", Kestrova::GUIMgr::KIND_CONSOLE), -509);
    EXPECT_EQ(kit->guiMgr().getCount(), consoles);

    // The default console is made the same way: without it the kit runs on, and the
    // grave key has nothing to toggle. The manager refuses to close it, so it goes from
    // the registry directly.
    EXPECT_EQ(kit->guiMgr().close(0x44000000), -2047);
    // The entry is erased first and the flag set before rebuildLists(), so that the lists are made
    // again from a registry without the console.
    auto& gui = Kestrova::partOf<Kestrova::GUIMgr::PIMPL>(kit->guiMgr());
    gui.erase(gui.registry.find(0x44000000));
    gui.listsDirty = 1;
    gui.rebuildLists();
    // The broken registrar is still in the list, so this creation fails as well and the count
    // stays one lower.
    Kestrova::partOf<Kestrova::Main::PIMPL>(*kit).createDefaultConsole();
    EXPECT_EQ(kit->guiMgr().getCount(), consoles - 1);
    SDL_Event grave{};
    grave.type = SDL_EVENT_KEY_UP;
    grave.key.key = SDLK_GRAVE;
    ASSERT_TRUE(SDL_PushEvent(&grave));
    SDL_Event event{};
    // Other events may be queued ahead of the key, so up to four updates are allowed for it to
    // come out. Reaching the caller shows that update() got past the grave key with no default
    // console there.
    for (int call = 0; call < 4 && event.type != SDL_EVENT_KEY_UP; ++call) kit->update(&event);
    EXPECT_EQ(event.type, static_cast<uint32_t>(SDL_EVENT_KEY_UP));
}

}  // namespace
