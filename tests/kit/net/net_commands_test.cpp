// The "net" console group on a kit whose networking module is idle.
#include <Kestrova/NetTCP.h>

#include "../console/console_fixture.h"

namespace {

class NetCommands : public ConsoleTest {
protected:
    Kestrova::NetTCP& net() { return kit->netTCP(); }
    // What one command line printed.
    std::string answer(const char* line, int expected) {
        // The fixture's output keeps growing, so the length before the run marks where this
        // command's own text starts.
        const size_t before = printed().size();
        EXPECT_EQ(run(line), expected) << line;
        return printed().substr(before);
    }
};

TEST_F(NetCommands, TimeoutAndDelayAreShownAndSetWithinTheirRanges) {
    // The console refuses an out-of-range value and leaves the setting at 2000; it does not clamp
    // it as setTimeout does, which turns 100 into 500.
    EXPECT_EQ(answer("net timeout 100", -511).find(" timeout:"), std::string::npos);
    EXPECT_EQ(net().getTimeout(), 2000);
    EXPECT_EQ(answer("net timeout 750", 0), " timeout: 750 ms\n");
    EXPECT_EQ(net().getTimeout(), 750);
    EXPECT_EQ(answer("net timeout", 0), " timeout: 750 ms\n");
    answer("net delay 3000", -511);
    answer("net delay -1", -511);
    answer("net delay x", -511);
    // Still 0 after three refusals. 2500 is accepted and 3000 is not.
    EXPECT_EQ(answer("net delay", 0), " delay: 0 ms\n");
    EXPECT_EQ(answer("net delay 2500", 0), " delay: 2500 ms\n");
    answer("net delay 1 2", -511);
    answer("net ping", -511);
}

TEST_F(NetCommands, StatusClientsAndInfoOfAnIdleModule) {
    EXPECT_EQ(answer("net status", 0), " Server no; client no; pending writes 0 bytes (query -65541)\n");
    EXPECT_EQ(answer("net clients", Kestrova::NR_NOT_INITIALIZED).find(" - "), std::string::npos);
    // Finding it at position 0 means that the hint is the first thing printed.
    EXPECT_EQ(answer("net info", -2047).find(" The network module is not started: NetTCP::init starts it\n"), 0u);
    // Initialised but without server or client, the same two commands succeed.
    ASSERT_EQ(net().init(Kestrova::LM_NULL), Kestrova::NR_OK);
    answer("net clients", 0);
    EXPECT_EQ(answer("net info", 0).find("not started"), std::string::npos);
    EXPECT_EQ(net().close(), Kestrova::NR_OK);
}

}  // namespace
