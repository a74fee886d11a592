/*
 * Compares the info reports of managers and modules with their exact text, and checks when a
 * manager that leaves objects behind adds its report to the warning. Each test triggers the
 * reports first and then searches the collected log text.
 */
#include <Kestrova/Kestrova.h>

#include "core/framework/pimpl_manager.h"
#include "kit_fixture.h"

using namespace Kestrova;

class Reports : public KitTest {};

TEST_F(Reports, ManagersWriteTheirCountersUnderThePrefix) {
    Main& kit = Main::instance();
    EXPECT_TRUE(kit.archiveMgr().info(0));
    EXPECT_TRUE(kit.sceneMgr().info(-1));
    EXPECT_TRUE(kit.guiMgr().info(0));
    std::string text = logText();
    const char* expected[] = {
        "\n[Archive Manager] Info:\n"
        "|  Total unique elements opened: 0\n"
        "|  Maximum unique elements opened: 0\n"
        "|  Current unique elements opened: 0\n"
        "|  Shared elements: opened 0 and closed 0\n"
        "|  \n- There is not any KDC opened.\n"
        "\n",
        "\n[Scene Manager] Info:\n"
        "|  Total unique elements opened: 0\n"
        "|  Maximum unique elements opened : 0\n"
        "|  Current unique elements opened : 0\n"
        "\n",
        // The default console is the GUI manager's first object.
        "\n[GUI Manager] Info:\n"
        "|  Total elements opened: 1\n"
        "|  Maximum elements opened: 1\n"
        "|  Current elements opened : 1\n"
        "|  \n- Console id 0x44000000 'Kestrova GDK Console': \n",
    };
    // Each report is searched from the start of the text, so their order is not checked. Printing
    // the whole log on failure shows differences in spacing, such as "opened :" against "opened:".
    for (const char* report : expected) EXPECT_NE(text.find(report), std::string::npos) << report << "\n---\n" << text;
}

TEST_F(Reports, ModulesDescribeThemselves) {
    Main& kit = Main::instance();
    EXPECT_TRUE(kit.tool().info(0));
    EXPECT_TRUE(kit.timer().info(0));
    EXPECT_TRUE(kit.physics().info(0));
    // This module refuses the report, and the last check of the test makes sure that it wrote
    // nothing either.
    EXPECT_FALSE(kit.netTCP().info(0));
    std::string text = logText();
    EXPECT_NE(text.find("\n[Tool Module] Info:\n|  - Nothing to display\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n[Timer Module] Info:\n|  - Timer is not initialized.\n\n"), std::string::npos);
    EXPECT_NE(text.find("\n[Physics Module] Info:\n|  Mode: stateless helpers (fixed-step friendly)\n"
                        "|  Collision sets: 0\n\n"),
              std::string::npos);
    EXPECT_EQ(text.find("Network Module"), std::string::npos);
}

// Above the info level, a manager that leaves objects behind also writes its full report.
TEST(LeftOpenWarning, AtDebugLevelTheReportFollows) {
    Main& kit = Main::instance();
    std::string path = uniqueTempPath("debug.log");
    ASSERT_TRUE(kit.logMgr().get(0)->init("Debug", LL_DEBUG, LM_FILE, path.c_str(), "", "", ""));
    // An object placed directly in the registry counts as left open, without loading an image.
    PIMPL_M& images = partOf<PIMPL_M>(kit.imageMgr());
    ASSERT_EQ(images.add(images.nextObjectId(), new (std::nothrow) PlainObject(0x10000000, "left"), -1), 0);
    // The leftovers are reported while the managers are destroyed, so the file is complete only
    // after this call.
    Main::terminate();
    std::string text = readWholeFile(path);
    size_t warning = text.find("\n[ImageMgr] Warning: your application has left 1 elements opened.\n");
    ASSERT_NE(warning, std::string::npos) << text;
    // Starting at the warning's position proves that the report comes after it; a report written
    // earlier would not be found.
    EXPECT_NE(text.find("\n[Image Manager] Info:\n|  Total elements opened: 1\n", warning), std::string::npos);
}
