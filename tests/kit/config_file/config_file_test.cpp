// The configuration document: saved from the running kit, loaded back and applied.
#include <Kestrova/Archive.h>
#include <Kestrova/Audio.h>
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "../core/kit_fixture.h"

using namespace Kestrova;

namespace {

// Takes a running kit through save, reset and load, and checks both the text of the configuration
// document and the state that loading it leaves behind. Each test gets its own temporary
// directory. Cases about odd or incomplete input go through apply, which writes literal XML to a
// new file and loads it, while the round trips start from setters and compare what comes back.
// Screens are looked up again by name after a reset, since pointers and ids taken before it need
// not hold.
class ConfigFile : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        dir = uniqueTempPath("config");
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The kit goes down before its directory is deleted, so the files are still there while it
        // shuts down.
        KitTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    ConfigMgr& config() { return Main::instance().configMgr(); }

    Screen* screenNamed(const char* name) {
        // Probes local numbers 0 to 63 under the screen id prefix, so local 5 is asked for as
        // 0x04000005. A screen with a higher local number would be reported as absent.
        for (int local = 0; local < 64; ++local)
            if (Screen* screen = config().get(0x04000000 | local); screen && screen->getName() == name) return screen;
        return nullptr;
    }

    // Writes a configuration document and applies it.
    int apply(const std::string& text) {
        // The counter gives each document its own file, case1.xml, case2.xml and so on, so one
        // test can apply several without overwriting an earlier one.
        std::string file = dir + "/case" + std::to_string(++cases) + ".xml";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before loadFromFile reads it.
        std::ofstream(file) << text;
        return config().loadFromFile(file.c_str());
    }

    std::string dir;
    int cases = 0;
};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves just this function, and
// the calling test carries on.
void setUpEverything(ConfigMgr& config) {
    config.setMTFriendly(7);
    Screen& first = *config.get(0);
    first.setTitle("First window");
    first.setDriver(CRD_SOFTWARE);
    first.setSize(320, 240);
    ASSERT_EQ(first.show(), 0);

    Screen& tools = *config.get(config.create("tools"));
    tools.setTitle("Tools");
    tools.setDriver(CRD_VULKAN);
    tools.setVSync(true);
    tools.setBorder(false);
    tools.setPosition(10, 20);
    tools.setSize(640, 480);
    // The logical size is given as 0 x 0, yet the saved document is expected to hold 640 x 480,
    // the window size set one line earlier.
    tools.setLogicalPresentation(0, 0, SDL_LOGICAL_PRESENTATION_LETTERBOX);

    // Screens outside window mode keep the size they have.
    config.get(config.create("full"))->setMode(CSM_FULLSCREEN);
    // This screen must be left out of the saved document, so it exists here to be missed later.
    config.get(config.create("Zov Setup"))->setTitle("Setup");

    ASSERT_TRUE(config.audioInit(CAF_48000, CAS_F32, CAM_MONO));
    config.audioSetMasterGain(0.5f);
    config.audioSetTagGain(ATT_MUSIC, 0.25f);
    config.audioSetTagGain(ATT_SFX, 1.5f);
    // A gain of zero must survive as a real value and not be taken for a missing one. The gains
    // 1.5 and 2 likewise check that values above 1 are not cut down.
    config.audioSetTagGain(ATT_VOICE, 0.0f);
    config.audioSetTagGain(ATT_CUSTOM, 2.0f);
}

}  // namespace

TEST_F(ConfigFile, SaveThenLoadRestoresEverySetting) {
    setUpEverything(config());
    // The name has no extension, so the file becomes settings.xml, while the log line repeats the
    // name as it was passed.
    ASSERT_EQ(config().save((dir + "/settings").c_str(), ""), 0);
    EXPECT_NE(logText().find("[ConfigMgr] Info: configuration saved to '" + dir + "/settings'.\n"), std::string::npos);

    std::string text = readWholeFile(dir + "/settings.xml");
    EXPECT_EQ(text.find("Zov Setup"), std::string::npos) << text;
    EXPECT_NE(text.find("<zov_config version=\"10\" last_update=\""), std::string::npos) << text;
    EXPECT_NE(text.find("    <!-- Kestrova GDK configuration"), std::string::npos) << text;
    // The whole element is matched as one string, so attribute order and number format count too.
    // Status is 0 because tools was never shown.
    EXPECT_NE(text.find("<screen name=\"tools\" title=\"Tools\" status=\"0\" driver=\"4\" mode=\"0\" vsync=\"1\" "
                        "border=\"0\" position_x=\"10\" position_y=\"20\" width=\"640\" height=\"480\" "
                        "logical_presentation_mode=\"2\" logical_width=\"640\" logical_height=\"480\"/>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<audio status=\"1\" driver=\"0\" frequency=\"48000\" sampling=\"33056\" mode=\"1\" "
                        "master_volume=\"0.5\" music_volume=\"0.25\" sfx_volume=\"1.5\" voice_volume=\"0\" "
                        "custom_volume=\"2\"/>"),
              std::string::npos)
        << text;
    // Three are counted: default, tools and full. The setup screen is missing from the count as
    // well as from the elements.
    EXPECT_NE(text.find("number_of_screens=\"3\""), std::string::npos);

    // Without the reset the checks below could pass on settings still in force. The zero asserted
    // next proves that the 7 found later comes from the file.
    config().reset(0);
    ASSERT_EQ(config().getMTFriendly(), 0);
    ASSERT_EQ(config().loadFromFile((dir + "/settings.xml").c_str()), 0);
    EXPECT_NE(logText().find("[ConfigMgr] Info: configuration loaded from '" + dir + "/settings.xml'.\n"),
              std::string::npos);
    // Loading must not leave its XML document open in the manager.
    EXPECT_EQ(Main::instance().xmlMgr().getCount(), 0);

    EXPECT_EQ(config().getMTFriendly(), 7);
    EXPECT_EQ(screenNamed("Zov Setup"), nullptr);
    Screen* first = screenNamed("default");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->status(), GS_SHOWN);
    EXPECT_EQ(first->getTitle(), "First window");
    EXPECT_EQ(first->getDriver(), CRD_SOFTWARE);
    EXPECT_EQ(first->getWidth(), 320);
    EXPECT_EQ(first->getHeight(), 240);

    Screen* tools = screenNamed("tools");
    ASSERT_NE(tools, nullptr);
    EXPECT_NE(tools->status(), GS_SHOWN);
    EXPECT_EQ(tools->getTitle(), "Tools");
    EXPECT_EQ(tools->getDriver(), CRD_VULKAN);
    ASSERT_NE(screenNamed("full"), nullptr);
    EXPECT_EQ(screenNamed("full")->getMode(), CSM_FULLSCREEN);
    EXPECT_TRUE(tools->getVSync());
    EXPECT_FALSE(tools->getBorder());
    EXPECT_EQ(tools->getX(), 10);
    EXPECT_EQ(tools->getY(), 20);
    EXPECT_EQ(tools->getWidth(), 640);
    EXPECT_EQ(tools->getHeight(), 480);
    // Starts at a value other than the expected one, so a getter that wrote nothing would fail the
    // check.
    SDL_RendererLogicalPresentation presentation = SDL_LOGICAL_PRESENTATION_DISABLED;
    tools->getLogicalPresentation(nullptr, nullptr, &presentation);
    EXPECT_EQ(presentation, SDL_LOGICAL_PRESENTATION_LETTERBOX);

    eConfigAudioFreq frequency = CAF_DEFAULT;
    eConfigAudioSample sample = CAS_DEFAULT;
    eConfigAudioMode mode = CAM_DEFAULT;
    ASSERT_TRUE(config().audioIsReady(&frequency, &sample, &mode));
    EXPECT_EQ(config().audioGetDriver(), CAD_DEFAULT);
    EXPECT_FLOAT_EQ(config().audioGetMasterGain(), 0.5f);
    EXPECT_FLOAT_EQ(config().audioGetTagGain(ATT_MUSIC), 0.25f);
    EXPECT_FLOAT_EQ(config().audioGetTagGain(ATT_SFX), 1.5f);
    EXPECT_FLOAT_EQ(config().audioGetTagGain(ATT_VOICE), 0.0f);
    EXPECT_FLOAT_EQ(config().audioGetTagGain(ATT_CUSTOM), 2.0f);

    // Saved again, the settings give the same lines but for the time stamp (screens follow the
    // manager's own order, which need not be the same after the reset).
    ASSERT_EQ(config().save((dir + "/again.xml").c_str(), ""), 0);
    // Cutting at the general element drops the header with its time stamp. A multiset ignores the
    // order of lines but still notices one that is doubled or lost.
    auto settingLines = [](const std::string& doc) {
        std::multiset<std::string> lines;
        std::istringstream in(doc.substr(doc.find("<general")));
        for (std::string line; std::getline(in, line);) lines.insert(line);
        return lines;
    };
    EXPECT_EQ(settingLines(readWholeFile(dir + "/again.xml")), settingLines(text));
}

TEST_F(ConfigFile, ArchiveBlockRoundTrip) {
    config().setMTFriendly(3);
    config().get(0)->setTitle("Stored");
    const std::string archive = dir + "/setup.kdc";
    // With an archive given, the first argument names a block inside it instead of a file. Load
    // takes the two the other way round, archive first.
    ASSERT_EQ(config().save("game", archive.c_str()), 0);
    EXPECT_NE(logText().find("[ConfigMgr] Info: configuration saved to '" + archive + "|game'.\n"), std::string::npos);
    // Saving closes the archive it opened, so none stays registered.
    EXPECT_EQ(Main::instance().archiveMgr().getCount(), 0);

    config().reset(0);
    ASSERT_EQ(config().load(archive.c_str(), "game"), 0);
    EXPECT_NE(logText().find("[ConfigMgr] Info: configuration loaded from '" + archive + "|game'.\n"),
              std::string::npos);
    EXPECT_EQ(config().getMTFriendly(), 3);
    EXPECT_EQ(screenNamed("default")->getTitle(), "Stored");

    // Here the test opens the archive itself and loads by id, so it also has to close it.
    int archiveId = Main::instance().archiveMgr().load(archive.c_str(), AOM_READONLY);
    // Moves the value away from 3, so the next check can pass just through the load by id.
    config().setMTFriendly(0);
    ASSERT_EQ(config().load(archiveId, "game"), 0);
    EXPECT_EQ(config().getMTFriendly(), 3);
    EXPECT_EQ(config().load(archiveId, "absent"), -1756);
    Main::instance().archiveMgr().close(archiveId);
}

TEST_F(ConfigFile, MissingSectionsAndWrongRoots) {
    config().setMTFriendly(9);
    // The sections are complete here, so the refusal comes from the root name alone, and the value
    // 9 stays.
    EXPECT_EQ(apply("<other><general mtfriendly=\"2\"/><video/><audio/></other>"), EC_NO_DATA);
    EXPECT_EQ(config().getMTFriendly(), 9);
    EXPECT_EQ(apply("<zov_config><video/><audio/></zov_config>"), EC_NO_DATA);
    EXPECT_EQ(config().getMTFriendly(), 9);

    // What comes before the missing part stays applied.
    EXPECT_EQ(apply("<zov_config><general mtfriendly=\"4\"/><audio/></zov_config>"), EC_NO_DATA);
    EXPECT_EQ(config().getMTFriendly(), 4);
    // A general element without the attribute sets 1, not the previous 4. The screen is applied
    // before the missing audio section is noticed, and without a status it is shown.
    EXPECT_EQ(apply("<zov_config><general/><video><screen name=\"late\"/></video></zov_config>"), EC_NO_DATA);
    EXPECT_EQ(config().getMTFriendly(), 1);
    ASSERT_NE(screenNamed("late"), nullptr);
    EXPECT_EQ(screenNamed("late")->status(), GS_SHOWN);

    // A file that does not exist gives the same code as a missing section, while an empty name is
    // refused as a bad argument.
    EXPECT_EQ(config().loadFromFile((dir + "/missing.xml").c_str()), EC_NO_DATA);
    EXPECT_EQ(config().loadFromFile(""), EC_BAD_ARGUMENT);
    EXPECT_EQ(Main::instance().xmlMgr().getCount(), 0);
}

TEST_F(ConfigFile, ValuesAreClampedAndValidated) {
    // Out-of-range numbers are pulled to the nearest limit and the load still succeeds: 300
    // becomes 255 and -4 becomes 0.
    EXPECT_EQ(apply("<zov_config><general mtfriendly=\"300\"/><video/><audio/></zov_config>"), 0);
    EXPECT_EQ(config().getMTFriendly(), 255);
    EXPECT_EQ(apply("<zov_config><general mtfriendly=\"-4\"/><video/><audio/></zov_config>"), 0);
    EXPECT_EQ(config().getMTFriendly(), 0);

    // Unsupported driver and mode numbers fall back to the default driver and window mode without
    // failing the load. Status 0 leaves the new screen unshown.
    EXPECT_EQ(apply("<zov_config><general/><video>"
                    "<screen name=\"odd\" driver=\"3\" mode=\"7\" logical_presentation_mode=\"9\" status=\"0\"/>"
                    "</video><audio/></zov_config>"),
              0);
    Screen* odd = screenNamed("odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getDriver(), CRD_DEFAULT);
    EXPECT_EQ(odd->getMode(), CSM_WINDOW);
    EXPECT_EQ(odd->status(), GS_NONE);

    // An unsupported frequency opens the device with the manager's default.
    EXPECT_EQ(apply("<zov_config><general/><video/>"
                    "<audio status=\"1\" frequency=\"32000\" sampling=\"7\" mode=\"4\" driver=\"9\"/></zov_config>"),
              0);
    eConfigAudioFreq frequency = CAF_DEFAULT;
    ASSERT_TRUE(config().audioIsReady(&frequency, nullptr, nullptr));
    EXPECT_EQ(config().audioGetDriver(), CAD_DEFAULT);
    // The element carries no master_volume, and the gain is then 1.
    EXPECT_EQ(Main::instance().configMgr().audioGetMasterGain(), 1.0f);

    // Status 0 leaves the open device alone.
    MIX_Mixer* mixer = config().audioGetMixer();
    EXPECT_EQ(apply("<zov_config><general/><video/><audio status=\"0\" frequency=\"22050\"/></zov_config>"), 0);
    EXPECT_EQ(config().audioGetMixer(), mixer);
}

TEST_F(ConfigFile, ScreensAreShownHiddenAndResizedAsTold) {
    Screen& shown = *config().get(0);
    shown.setDriver(CRD_SOFTWARE);
    shown.setSize(300, 200);
    ASSERT_EQ(shown.show(), 0);
    // Elements are matched to screens by name: the first changes the existing default screen, the
    // second creates one, and the third has an empty name and adds nothing, which leaves two
    // screens.
    EXPECT_EQ(apply("<zov_config><general/><video>"
                    "<screen name=\"default\" status=\"5\" width=\"500\"/>"
                    "<screen name=\"fresh\" driver=\"1\"/>"
                    "<screen name=\"\"/>"
                    "</video><audio/></zov_config>"),
              0);
    EXPECT_EQ(shown.status(), GS_HIDDEN);
    EXPECT_EQ(shown.getWidth(), 300);  // a width without a height changes nothing
    ASSERT_NE(screenNamed("fresh"), nullptr);
    EXPECT_EQ(screenNamed("fresh")->status(), GS_SHOWN);
    EXPECT_EQ(config().getCount(), 2);
}

TEST_F(ConfigFile, SaveNamesAndRefusals) {
    // A name that already has an extension is kept as it is, so .xml is not added behind .tmx.
    ASSERT_EQ(config().save((dir + "/map.tmx").c_str(), ""), 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/map.tmx"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/map.tmx.xml"));

    // An open document already called zov_config makes saving fail. It is closed again below so
    // that the later refusals have their own causes.
    int busy = Main::instance().xmlMgr().create("zov_config");
    ASSERT_GT(busy, 0);
    EXPECT_EQ(config().save((dir + "/x").c_str(), ""), EC_UNKNOWN_ID);
    Main::instance().xmlMgr().close(busy);
    EXPECT_EQ(config().save("@bad", (dir + "/a.kdc").c_str()), -502);
    EXPECT_EQ(config().save("", ""), EC_BAD_ARGUMENT);
    // Neither the failed saves nor the successful one leave a document behind.
    EXPECT_EQ(Main::instance().xmlMgr().getCount(), 0);
}
