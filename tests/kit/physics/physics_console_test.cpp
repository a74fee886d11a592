// The "physics" console group: the module's report, its sets and their colliders.
#include <Kestrova/Console.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Physics.h>

#include <string>

#include "../console/console_fixture.h"

namespace {

// Types console commands and checks both their result codes and the text they print. The sets and
// colliders are made through the Physics module of the same kit, so the commands must show the
// module's present state.
class PhysicsConsoleTest : public ConsoleTest {
protected:
    std::string runPrinting(const char* line, int expected) {
        // printed() keeps everything since the test began, so the length before the command marks
        // where its own output starts.
        const size_t before = printed().size();
        EXPECT_EQ(run(line), expected) << line;
        return printed().substr(before);
    }
    Kestrova::Physics& physics() { return kit->physics(); }
};

TEST_F(PhysicsConsoleTest, ListsSetsAndTheirColliders) {
    // With no sets open the command still succeeds and prints nothing.
    EXPECT_EQ(runPrinting("physics list", 0), "");
    ASSERT_EQ(physics().createCollisionSet("walls"), 1);
    ASSERT_EQ(physics().createCollisionSet("gone"), 2);
    ASSERT_EQ(physics().createCollisionSet("props"), 3);
    ASSERT_EQ(physics().closeCollisionSet(2), 0);
    ASSERT_EQ(physics().addColliderRectangle(1, 0, 0, 10, 10), 1);
    ASSERT_EQ(physics().addColliderCircle(1, 50, 50, 5), 2);
    const float xs[] = {0, 10, 0}, ys[] = {0, 0, 10};
    ASSERT_EQ(physics().addColliderPolygon(1, xs, ys, 3), 3);
    ASSERT_EQ(physics().removeCollider(1, 2), 0);
    ASSERT_EQ(physics().addColliderSegment(1, 0, 0, 5, 5), 4);
    // Closed set 2 is left out and the others keep their ids. Four colliders were added to "walls"
    // and one was removed, which leaves 3.
    EXPECT_EQ(runPrinting("physics list", 0), " 1 - walls (3 colliders)\n 3 - props (0 colliders)\n");
    // The removed collider 2 leaves a gap in the numbers. The shape is printed as a number: 0 for
    // the rectangle, 4 for the polygon, 3 for the segment.
    EXPECT_EQ(runPrinting("physics colliders 1", 0), " Collider 1; shape 0\n Collider 3; shape 4\n Collider 4; shape 3\n");
    EXPECT_EQ(runPrinting("physics colliders 3", 0), "");
    // Zero, a word and a missing argument are bad input, -511. An id that is well formed but
    // closed or never given out is an unknown set, -1791.
    EXPECT_EQ(run("physics colliders 0"), -511);
    EXPECT_EQ(run("physics colliders x"), -511);
    EXPECT_EQ(run("physics colliders 2"), -1791);
    EXPECT_EQ(run("physics colliders 9"), -1791);
    EXPECT_EQ(run("physics colliders"), -511);
}

TEST_F(PhysicsConsoleTest, InfoReportsTheOpenSetsIntoTheConsole) {
    physics().createCollisionSet("a");
    physics().createCollisionSet("b");
    const std::string report = runPrinting("physics info", 0);
    // Only these parts of the report are looked for, so other lines may change without breaking
    // the test.
    EXPECT_NE(report.find("[Physics Module] Info:"), std::string::npos) << report;
    EXPECT_NE(report.find("Mode: stateless helpers (fixed-step friendly)"), std::string::npos) << report;
    EXPECT_NE(report.find("Collision sets: 2"), std::string::npos) << report;
}

TEST_F(PhysicsConsoleTest, CollidersCompleteWithOpenSets) {
    physics().createCollisionSet("walls");
    physics().createCollisionSet("gone");
    physics().createCollisionSet("props");
    physics().closeCollisionSet(2);
    Kestrova::vector<Kestrova::Console::Completion> out;
    // 18 is the length of the text, which puts the cursor at its end, where the set id is
    // expected.
    console->getCmdCompletions("physics colliders ", 18, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(std::string(out[0].text.c_str()), "1");
    EXPECT_EQ(std::string(out[0].description.c_str()), "walls");
    EXPECT_EQ(std::string(out[1].text.c_str()), "3");
    // Emptied so that the 3 below counts the group's commands alone, without the two ids from
    // before.
    out.clear();
    console->getCmdCompletions("physics ", 8, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(std::string(out[0].text.c_str()), "colliders");
}

}  // namespace
