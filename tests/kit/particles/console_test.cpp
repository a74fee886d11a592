// The "particle" console group: its help, commands, listings, completion and reports.
#include <Kestrova/Particle.h>

#include <algorithm>
#include <string>

#include "../console/console_fixture.h"

namespace {

using namespace Kestrova;

// Runs console lines against a real particle manager and checks both the return code and the
// printed text.
class ParticleConsoleTest : public ConsoleTest {
protected:
    std::string runPrinting(const char* line, int expected) {
        // Remembers how long the output already is, so that the result holds only what this line
        // printed.
        const size_t before = printed().size();
        EXPECT_EQ(run(line), expected) << line;
        return printed().substr(before);
    }
    ParticleMgr& mgr() { return kit->particleMgr(); }
    ParticleEmitter& emitter(const char* name) { return *mgr().get(mgr().create(name, 10)); }
};

TEST_F(ParticleConsoleTest, HelpAndUsageErrors) {
    const std::string help = runPrinting("particle", 0);
    EXPECT_EQ(help.substr(0, 26), " Particle emitter controls");
    EXPECT_NE(help.find("\n  particle list - List IDs and names"), std::string::npos);
    EXPECT_NE(help.find("\n  particle status <id> - Show status and live particle count"), std::string::npos);
    // A missing argument or an unknown subcommand gives -511, while a well-formed line that names
    // no existing emitter gives -1791.
    EXPECT_EQ(run("particle play"), -511);
    EXPECT_EQ(run("particle play ghost"), -1791);
    EXPECT_EQ(run("particle dance 1"), -511);
}

TEST_F(ParticleConsoleTest, CommandsDriveEmitters) {
    ParticleEmitter& e = emitter("fx");
    EXPECT_EQ(runPrinting("particle status fx", 0), " Status 0; live 0 / 128; emission 0.00/s\n");
    // Negative, unreadable and infinite numbers are usage errors, -511. The value 2000000 reads
    // well but lies above the emitter's limit of 1000000, so it gives -2047 instead.
    EXPECT_EQ(run("particle rate fx -5"), -511);
    EXPECT_EQ(run("particle rate fx abc"), -511);
    EXPECT_EQ(run("particle rate fx inf"), -511);
    EXPECT_EQ(run("particle rate fx 2000000"), -2047);
    // Emitters can be addressed by name or by short number; 0 is the one with id 0x16000000.
    EXPECT_EQ(run("particle rate 0 12.5"), 0);
    EXPECT_EQ(e.getEmissionRate(), 12.5f);
    EXPECT_EQ(run("particle scale fx 2"), 0);
    EXPECT_EQ(e.getSimulationScale(), 2.0f);
    EXPECT_EQ(run("particle position fx -10 20"), 0);
    EXPECT_EQ(e.getX(), -10.0f);
    EXPECT_EQ(e.getY(), 20.0f);
    EXPECT_EQ(run("particle position fx nan 0"), -511);
    EXPECT_EQ(run("particle play fx"), 0);
    EXPECT_EQ(e.status(), GS_ENABLED);
    EXPECT_EQ(run("particle pause fx"), 0);
    EXPECT_EQ(e.status(), GS_PAUSED);
    // Preset names are case-sensitive, and applying one takes the paused emitter back to GS_NONE.
    EXPECT_EQ(run("particle preset fx FIRE"), 0);
    EXPECT_EQ(e.getPreset(), PEP_FIRE);
    EXPECT_EQ(e.status(), GS_NONE);
    EXPECT_EQ(run("particle preset fx fire"), -511);
    EXPECT_EQ(run("particle stop fx"), 0);
}

TEST_F(ParticleConsoleTest, ListingsAndCompletion) {
    const std::string presets = runPrinting("particle presets", 0);
    // One line per preset, numbered 0 to 38, so a new preset changes this count and the one for
    // completions below.
    EXPECT_EQ(std::count(presets.begin(), presets.end(), '\n'), 39);
    EXPECT_EQ(presets.rfind(" BLANK - Empty emitter state.\n", 0), 0u);
    EXPECT_NE(presets.find(" FIREWORK_ROCKET - Rising rocket that triggers a firework burst on death.\n"),
              std::string::npos);
    for (int i = 0; i < 11; ++i) mgr().create(std::string("e").append(std::to_string(i)).c_str(), 10);
    // Closes all but e2, e9 and e10. The listing then shows text order, in which "10" comes before
    // "2".
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8}) mgr().close(0x16000000 + i);
    EXPECT_EQ(runPrinting("particle list", 0), " 10 - e10\n 2 - e2\n 9 - e9\n");

    vector<Console::Completion> out;
    // The second argument is the cursor position, here the full length of the line, 18 characters.
    console->getCmdCompletions("particle preset 2 ", 18, out);
    ASSERT_EQ(out.size(), 39u);  // sorted by the console
    EXPECT_EQ(std::string(out[0].text.c_str()), "BLANK");
    out.clear();
    console->getCmdCompletions("particle play ", 14, out);
    ASSERT_EQ(out.size(), 3u);
    // The same text order as in the listing puts e10 first.
    EXPECT_EQ(std::string(out[0].description.c_str()), "e10");
}

TEST_F(ParticleConsoleTest, ReportsShowInTheConsole) {
    emitter("fx");
    const std::string report = runPrinting("particle info", 0);
    EXPECT_NE(report.find("ParticleMgr: total=1 now=1 max=1"), std::string::npos);
    EXPECT_NE(report.find("  frame: live=0 spawned=0 killed=0 draws=0 collisions=0"), std::string::npos);
    EXPECT_NE(report.find("  workers: configured=2 available="), std::string::npos);
    // The report prints the full id in decimal: 369098752 is 0x16000000.
    EXPECT_NE(report.find("ParticleEmitter 'fx' id=369098752 status=0 visual=0 live=0 max=128"), std::string::npos);
    EXPECT_EQ(report.find("pos=("), std::string::npos);
}

}  // namespace
