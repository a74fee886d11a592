// A BIX document merged into the open archive, meeting stored items of every kind it carries:
// the merge asks first, naming them. No leaves the archive as it was, the document's new items
// too; Yes replaces them, stores the rest, and keeps what it replaced where the Undelete tab
// finds it, which brings it back once the new item is deleted. Read back with the kit.
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>

#include "bmp_writer.h"
#include "stored_items_fixture.h"

using namespace Kestrova;

namespace {

class BIXMergeReplace;

struct Meeting {
    const char* what;
    // Stores the items the document meets, as their tabs store them.
    std::function<void(BIXMergeReplace&)> store;
    // The document's elements that write over them; "PIC" stands for a 4x4 picture file.
    std::string elements;
    // How the question names what the merge replaces.
    std::string named;
    // "name:type" of the stored items it replaces.
    std::vector<std::string> replaced;
    // The tab that holds the first of them open when the merge comes (0: none), and whether
    // its text was edited there without a save.
    int openIn = 0;
    bool edited = false;
};

class BIXMergeReplace : public StoredItemsTest, public ::testing::WithParamInterface<Meeting> {
public:
    // Every index entry, active or deleted, as "name:type:hash:deleted".
    std::vector<std::string> indexEntries() {
        std::vector<std::string> entries;
        Archive* archive = kit().archiveMgr().get(status->archiveId);
        for (unsigned i = 0; archive && i < archive->getIndexCount(); ++i) {
            Archive::Block block;
            if (archive->blockAt(i, block) == 0)
                entries.push_back(std::string(block.name) + ":" + block.type + ":" + std::to_string(block.hash) +
                                  (block.deleted ? ":deleted" : ""));
        }
        return entries;
    }
    // The active block "name:type" as "name:type:hash"; "" when none is active.
    std::string active(const std::string& block) {
        for (const std::string& entry : indexEntries())
            if (entry.rfind(block + ":", 0) == 0 && entry.find(":deleted") == std::string::npos) return entry;
        return "";
    }
    // The document, written beside the archive with a picture and a file for it to read.
    std::string document(const std::string& elements) {
        const std::string picture = archiveDir + "/pic.bmp";
        std::ofstream(picture, std::ios::binary)
            << bmp_writer::indexed(4, 4, 8, {{200, 40, 40}}, [](int, int) { return 0; });
        std::ofstream(archiveDir + "/notes.txt") << "level notes";
        std::string text = elements + "<file name=\"fresh\" storemethod=\"raw\" source=\"" + archiveDir +
                           "/notes.txt\"/>";
        for (size_t at; (at = text.find("PIC")) != std::string::npos;) text.replace(at, 3, picture);
        for (size_t at; (at = text.find("FONT")) != std::string::npos;) text.replace(at, 4, archiveDir + "/font.png");
        const std::string path = archiveDir + "/merge.xml";
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<BIX version=\"v1\" totalblocks=\"4\">" << text << "</BIX>";
        return path;
    }
    // The import, its boxes answered in turn; the boxes as frontBox gives them.
    std::vector<std::string> import(const std::string& path, std::vector<SDL_Keycode> keys, int expected) {
        std::vector<std::string> boxes;
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        for (SDL_Keycode key : keys) script.then([&] { boxes.push_back(frontBox()); }).key(key);
        EXPECT_EQ(app->importBIX(path.c_str()), expected);
        return boxes;
    }
    // An item that keeps its picture in a hidden image, stored as its tab stores it.
    template <class Manager, class SetUp>
    void storeOwner(Manager& manager, const std::string& name, SetUp setUp) {
        const int picture = unownedPicture("_picture");
        const int id = manager.create(name.c_str(), 10);
        ASSERT_GT(id, 0);
        ASSERT_EQ(manager.get(id)->assignImage(picture, 1), 0);
        setUp(*manager.get(id));
        ASSERT_EQ(manager.get(id)->save(status->archiveId, name.c_str()), 0);
        manager.close(id);
    }
    // A font stored as its tab stores it, and its glyph strip as a file for a document to read.
    void storeFontWithItsStrip(const std::string& name) {
        storeItem(CtrlFonts::TAB_ID, name);
        const int strip = kit().imageMgr().load(status->archiveId, ("#F_" + name).c_str());
        ASSERT_GT(strip, 0);
        EXPECT_TRUE(IMG_SavePNG(kit().imageMgr().get(strip)->getSurface(), (archiveDir + "/font.png").c_str()));
        // The strip is the stored font's, which closes it as its owner.
        kit().imageMgr().closeEx(strip, kit().imageMgr().get(strip)->getOwner());
    }
    // The stored item that "name:type" holds loads with the kit.
    bool loads(const std::string& block) {
        const std::string name = block.substr(0, block.find(':'));
        const std::string type = block.substr(block.find(':') + 1);
        const int archiveId = status->archiveId;
        const auto loaded = [](auto& manager, int id) {
            if (id > 0) manager.close(id);
            return id > 0;
        };
        if (type == "ZOV_IMAGE") return loaded(kit().imageMgr(), kit().imageMgr().load(archiveId, name.c_str()));
        if (type == "ZOV_TILE") return loaded(kit().tileMgr(), kit().tileMgr().load(archiveId, name.c_str()));
        if (type == "ZOV_FONT") return loaded(kit().fontMgr(), kit().fontMgr().load(archiveId, name.c_str()));
        if (type == "ZOV_SPRITE") return loaded(kit().spriteMgr(), kit().spriteMgr().load(archiveId, name.c_str()));
        if (type == "ZOV_AUDIOTRACK")
            return loaded(kit().audioTrackMgr(), kit().audioTrackMgr().load(archiveId, name.c_str()));
        if (type == "ZOV_GUIPANEL") return loaded(kit().guiMgr(), kit().guiMgr().load(archiveId, name.c_str()));
        return !blockBytes(name.c_str(), type.c_str()).empty();
    }
    // Deletes the stored item "name:type" as its tab's delete does.
    int remove(const std::string& block) {
        const std::string name = block.substr(0, block.find(':'));
        const std::string type = block.substr(block.find(':') + 1);
        const int archiveId = status->archiveId;
        if (type == "ZOV_IMAGE") return kit().imageMgr().remove(archiveId, name.c_str());
        if (type == "ZOV_TILE") return kit().tileMgr().remove(archiveId, name.c_str());
        if (type == "ZOV_FONT") return kit().fontMgr().remove(archiveId, name.c_str());
        if (type == "ZOV_SPRITE") return kit().spriteMgr().remove(archiveId, name.c_str());
        if (type == "ZOV_AUDIOTRACK") return kit().audioTrackMgr().remove(archiveId, name.c_str());
        if (type == "ZOV_GUIPANEL") return kit().guiMgr().remove(archiveId, name.c_str());
        Archive::Block stored;
        std::snprintf(stored.name, sizeof stored.name, "%s", name.c_str());
        std::snprintf(stored.type, sizeof stored.type, "%s", type.c_str());
        return kit().archiveMgr().get(archiveId)->blockDelete(stored);
    }
};

void PrintTo(const Meeting& meeting, std::ostream* out) { *out << meeting.what; }

Main& kit() { return Main::instance(); }

// The Files tab's text.
constexpr int kFilesText = 1308;

std::function<void(BIXMergeReplace&)> storing(int tabId, const std::string& name) {
    return [tabId, name](BIXMergeReplace& t) { t.storeItem(tabId, name); };
}

const char* const kWidgetPicture =
    "<guipanel name=\"menu\" xposition=\"0\" yposition=\"0\" width=\"64\" height=\"32\" alphamod=\"128\">"
    "<widget name=\"ok\" type=\"button\" id=\"1\" xposition=\"0\" yposition=\"0\" selectboxRGB=\"0\" key=\"0\" "
    "value=\"0\" range=\"0\"><image state=\"normal\" source=\"PIC\" alphablending=\"none\"/></widget></guipanel>";

std::vector<Meeting> meetings() {
    return {
        {"Image", storing(CtrlImages::TAB_ID, "pic_0000"),
         "<image name=\"pic_0000\" source=\"PIC\" alphablending=\"none\"/>", "the image \"pic_0000\"",
         {"pic_0000:ZOV_IMAGE"}},
        {"Tile",
         [](BIXMergeReplace& t) { t.storeOwner(kit().tileMgr(), "floor", [](Tile&) {}); },
         "<tile name=\"floor\" source=\"PIC\" alphablending=\"none\" xoffset=\"2\" yoffset=\"2\"/>",
         "the tile \"floor\"", {"floor:ZOV_TILE"}},
        {"Font", [](BIXMergeReplace& t) { t.storeFontWithItsStrip("big"); },
         "<font name=\"big\" source=\"FONT\" alphablending=\"none\" kerning=\"2\"/>", "the font \"big\"",
         {"big:ZOV_FONT"}},
        {"Sprite",
         [](BIXMergeReplace& t) {
             t.storeOwner(kit().spriteMgr(), "hero", [](Sprite& sprite) { EXPECT_TRUE(sprite.setOffset(8, 8)); });
         },
         "<sprite name=\"hero\" source=\"PIC\" alphablending=\"none\" xoffset=\"4\" yoffset=\"4\"><animation id=\"0\" "
         "type=\"2\" status=\"0\" frames=\"1\" hotx=\"0\" hoty=\"0\" starframe=\"0\" endframe=\"0\"/></sprite>",
         "the sprite \"hero\"", {"hero:ZOV_SPRITE"}},
        {"Music", storing(CtrlAudioTracks::TAB_ID, "theme"),
         std::string("<music name=\"theme\" source=\"") + kBellOga + "\"/>", "the sound \"theme\"",
         {"theme:ZOV_AUDIOTRACK"}},
        {"Sound", storing(CtrlAudioTracks::TAB_ID, "theme"),
         std::string("<sound name=\"theme\" source=\"") + kBellOga + "\"/>", "the sound \"theme\"",
         {"theme:ZOV_AUDIOTRACK"}},
        {"File", storing(CtrlFiles::TAB_ID, "notes"),
         "<file name=\"notes\" storemethod=\"raw\" source=\"NOTES\"/>", "the file \"notes\"", {"notes:ZOV_FILE"}},
        {"Panel", storing(CtrlGUI::TAB_ID, "hud"),
         "<guipanel name=\"hud\" xposition=\"0\" yposition=\"0\" width=\"64\" height=\"32\" alphamod=\"128\"/>",
         "the panel \"hud\"", {"hud:ZOV_GUIPANEL"}},
        // A panel stores its widgets' pictures as images named after widget and state.
        {"PanelsWidgetPictureOverAnImage", storing(CtrlImages::TAB_ID, "ok_normal"), kWidgetPicture,
         "the image \"ok_normal\"", {"ok_normal:ZOV_IMAGE"}},
        // Held open in its tab: the tab lets it go first, so that the new item takes its name
        // and no old copy is left to be saved back over it.
        {"ImageOpenInItsTab", storing(CtrlImages::TAB_ID, "pic_0000"),
         "<image name=\"pic_0000\" source=\"PIC\" alphablending=\"none\"/>", "the image \"pic_0000\"",
         {"pic_0000:ZOV_IMAGE"}, CtrlImages::TAB_ID},
        {"TileOpenInItsTab", storing(CtrlTiles::TAB_ID, "floor"),
         "<tile name=\"floor\" source=\"PIC\" alphablending=\"none\" xoffset=\"2\" yoffset=\"2\"/>",
         "the tile \"floor\"", {"floor:ZOV_TILE"}, CtrlTiles::TAB_ID},
        {"FontOpenInItsTab", [](BIXMergeReplace& t) { t.storeFontWithItsStrip("big"); },
         "<font name=\"big\" source=\"FONT\" alphablending=\"none\" kerning=\"2\"/>", "the font \"big\"",
         {"big:ZOV_FONT"}, CtrlFonts::TAB_ID},
        {"SpriteOpenInItsTab", storing(CtrlSprites::TAB_ID, "hero"),
         "<sprite name=\"hero\" source=\"PIC\" alphablending=\"none\" xoffset=\"4\" yoffset=\"4\"><animation "
         "id=\"0\" type=\"2\" status=\"0\" frames=\"1\" hotx=\"0\" hoty=\"0\" starframe=\"0\" endframe=\"0\"/>"
         "</sprite>",
         "the sprite \"hero\"", {"hero:ZOV_SPRITE"}, CtrlSprites::TAB_ID},
        {"MusicOpenInItsTab", storing(CtrlAudioTracks::TAB_ID, "theme"),
         std::string("<music name=\"theme\" source=\"") + kBellOga + "\"/>", "the sound \"theme\"",
         {"theme:ZOV_AUDIOTRACK"}, CtrlAudioTracks::TAB_ID},
        {"SoundOpenInItsTab", storing(CtrlAudioTracks::TAB_ID, "theme"),
         std::string("<sound name=\"theme\" source=\"") + kBellOga + "\"/>", "the sound \"theme\"",
         {"theme:ZOV_AUDIOTRACK"}, CtrlAudioTracks::TAB_ID},
        {"FileOpenInItsTab", storing(CtrlFiles::TAB_ID, "notes"),
         "<file name=\"notes\" storemethod=\"raw\" source=\"NOTES\"/>", "the file \"notes\"", {"notes:ZOV_FILE"},
         CtrlFiles::TAB_ID},
        // Yes drops the changes the question names; No keeps them.
        {"FileEditedInItsTab", storing(CtrlFiles::TAB_ID, "notes"),
         "<file name=\"notes\" storemethod=\"raw\" source=\"NOTES\"/>", "the file \"notes\"", {"notes:ZOV_FILE"},
         CtrlFiles::TAB_ID, true},
        {"PanelOpenInItsTab", storing(CtrlGUI::TAB_ID, "hud"),
         "<guipanel name=\"hud\" xposition=\"0\" yposition=\"0\" width=\"64\" height=\"32\" alphamod=\"128\"/>",
         "the panel \"hud\"", {"hud:ZOV_GUIPANEL"}, CtrlGUI::TAB_ID},
        {"PanelsWidgetPictureOpenInTheImagesTab", storing(CtrlImages::TAB_ID, "ok_normal"), kWidgetPicture,
         "the image \"ok_normal\"", {"ok_normal:ZOV_IMAGE"}, CtrlImages::TAB_ID},
        // Two at once, the case: one question names both.
        {"ImageAndFile",
         [](BIXMergeReplace& t) {
             t.storeItem(CtrlImages::TAB_ID, "pic_0000");
             t.storeItem(CtrlFiles::TAB_ID, "notes");
         },
         "<image name=\"pic_0000\" source=\"PIC\" alphablending=\"none\"/>"
         "<file name=\"notes\" storemethod=\"raw\" source=\"NOTES\"/>",
         "the image \"pic_0000\" and the file \"notes\"", {"pic_0000:ZOV_IMAGE", "notes:ZOV_FILE"}},
        // Spaces around a name are no part of it: these are the stored names.
        {"NamesWithSpacesAround",
         [](BIXMergeReplace& t) {
             t.storeItem(CtrlImages::TAB_ID, "pic_0001");
             t.storeItem(CtrlImages::TAB_ID, "pic_0002");
             t.storeItem(CtrlImages::TAB_ID, "ok_normal");
         },
         "<image name=\"pic_0001 \" source=\"PIC\" alphablending=\"none\"/>"
         "<image name=\" pic_0002 \" source=\"PIC\" alphablending=\"none\"/>" +
             std::regex_replace(kWidgetPicture, std::regex("name=\"ok\""), "name=\" ok \""),
         "the image \"pic_0001\", the image \"pic_0002\" and the image \"ok_normal\"",
         {"pic_0001:ZOV_IMAGE", "pic_0002:ZOV_IMAGE", "ok_normal:ZOV_IMAGE"}},
    };
}

// Whether "name:type:hash" is a block of the item "name:type": one of its name (a panel's frame),
// its hidden image or one of its widgets.
bool ofItem(const std::string& entry, const std::string& item) {
    const std::string name = item.substr(0, item.find(':'));
    return entry.rfind(name + ":", 0) == 0 || entry.rfind(name + "/", 0) == 0 ||
           (entry.size() > 3 && entry[0] == '#' && entry.rfind(name + ":ZOV_IMAGE:", 3) == 3);
}

TEST_P(BIXMergeReplace, AsksNamingWhatItReplacesNoKeepsTheArchiveYesKeepsTheOldForUndelete) {
    const Meeting& meeting = GetParam();
    ASSERT_NO_FATAL_FAILURE(meeting.store(*this));
    const std::string opened = meeting.replaced[0].substr(0, meeting.replaced[0].find(':'));
    if (meeting.openIn != 0) {
        app->updateFrame();
        openTab(meeting.openIn);
        clickRow(panelOf(meeting.openIn), opened, SDLK_UNKNOWN);
        ASSERT_EQ(nameShown(panelOf(meeting.openIn)), opened);
        if (meeting.edited) {
            typeText(panelOf(meeting.openIn), kFilesText, "edited ");
            ASSERT_TRUE(tab(meeting.openIn).isModified());
        }
    }
    std::string elements = meeting.elements;
    for (size_t at; (at = elements.find("NOTES")) != std::string::npos;) elements.replace(at, 5, archiveDir + "/notes.txt");
    const std::string path = document(elements);
    const std::vector<std::string> before = indexEntries();
    std::vector<std::string> old;
    for (const std::string& item : meeting.replaced) old.push_back(active(item));

    const std::string question = std::string("Import a Brackwell Interchange XML\nThe archive already holds ") +
                                 meeting.named + ", which the XML resources would replace.";
    const std::vector<std::string> refused = import(path, {SDLK_Y, SDLK_N}, -1);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[1].substr(0, refused[1].find('\n', question.size())), question);
    EXPECT_NE(refused[1].find("No imports nothing and leaves the archive as it was."), std::string::npos) << refused[1];
    EXPECT_EQ(indexEntries(), before) << "No changed the archive";
    const std::string drops = "Yes also drops the unsaved changes in the Files tab (\"notes\").";
    EXPECT_EQ(refused[1].find(drops) != std::string::npos, meeting.edited) << refused[1];
    if (meeting.openIn != 0) {
        EXPECT_EQ(nameShown(panelOf(meeting.openIn)), opened) << "No let the tab's item go";
        EXPECT_EQ(tab(meeting.openIn).isModified(), meeting.edited) << "No dropped the unsaved changes";
    }

    const std::vector<std::string> boxes = import(path, {SDLK_Y, SDLK_Y, SDLK_O}, 0);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1], refused[1]);
    EXPECT_EQ(boxes[2].find("Warning"), std::string::npos) << boxes[2];
    EXPECT_NE(active("fresh:ZOV_FILE"), "");
    // Nothing counted as an error, nothing refused after the last count.
    EXPECT_FALSE(std::regex_search(boxes[2], std::regex("\\([1-9][0-9]*\\)"))) << boxes[2];
    EXPECT_EQ(boxes[2].find('\n', boxes[2].find("Widgets - ")), std::string::npos) << boxes[2];
    if (meeting.openIn != 0) {
        // The tab shows the merged item or none, never an old copy that Save writes back.
        const std::string merged = active(meeting.replaced[0]);
        const std::string shown = nameShown(panelOf(meeting.openIn));
        EXPECT_TRUE(shown.empty() || shown == opened) << shown;
        EXPECT_FALSE(tab(meeting.openIn).isModified());
        clickWidget(panelOf(meeting.openIn), CtrlBase::ID_SAVE);
        answering(SDLK_Y, [this] { deliverWidgetEvents(); });
        EXPECT_EQ(active(meeting.replaced[0]), merged) << "Save wrote the tab's copy back";
        if (meeting.replaced[0].find(":ZOV_FILE") != std::string::npos) {
            EXPECT_EQ(blockBytes(opened.c_str(), "ZOV_FILE"), "level notes");
        }
    }
    const std::vector<std::string> after = indexEntries();
    for (size_t i = 0; i < meeting.replaced.size(); ++i) {
        const std::string& item = meeting.replaced[i];
        EXPECT_NE(active(item), "") << item << " is gone";
        EXPECT_NE(active(item), old[i]) << item << " was not replaced";
        EXPECT_TRUE(loads(item)) << "the new " << item;
        EXPECT_NE(std::find(after.begin(), after.end(), old[i] + ":deleted"), after.end())
            << "the old " << item << " cannot be undeleted";
    }
    // Nothing else that was stored changed.
    for (const std::string& entry : before) {
        const bool ofReplaced = std::any_of(meeting.replaced.begin(), meeting.replaced.end(),
                                            [&](const std::string& item) { return ofItem(entry, item); });
        if (!ofReplaced) {
            EXPECT_NE(std::find(after.begin(), after.end(), entry), after.end()) << entry;
        }
    }

    // The old one comes back from the Undelete tab once the new one is deleted.
    for (size_t i = 0; i < meeting.replaced.size(); ++i) {
        const std::string& item = meeting.replaced[i];
        ASSERT_EQ(remove(item), 0) << item;
        const std::string box = undeleteOldest(item);
        EXPECT_EQ(box.rfind("Undelete a block\nBlock was recovered:", 0), 0u) << box;
        EXPECT_EQ(active(item), old[i]) << item << " did not come back as it was";
        EXPECT_TRUE(loads(item)) << "the old " << item;
    }
}

// A track the editor holds open under the name outside any tab is no sound of the document's:
// the merge says so, counts it as an error, leaves the stored one and the open one as they were.
TEST_F(BIXMergeReplace, SoundOpenOutsideTheTabsIsRefusedNotStoredAgainNorClosed) {
    ASSERT_NO_FATAL_FAILURE(storeItem(CtrlAudioTracks::TAB_ID, "theme"));
    const int held = kit().audioTrackMgr().loadFromFile(kAlsaWav, "theme", ATT_MUSIC);
    ASSERT_GT(held, 0);
    const std::string stored = active("theme:ZOV_AUDIOTRACK");
    const std::string path = document(std::string("<sound name=\"theme\" source=\"") + kBellOga + "\"/>");
    const std::vector<std::string> boxes = import(path, {SDLK_Y, SDLK_Y, SDLK_O}, 0);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[2].find("Sounds (Errors) - 0 (1)"), std::string::npos) << boxes[2];
    EXPECT_NE(boxes[2].find("The sound \"theme\" is open elsewhere in the editor, so it was not replaced."),
              std::string::npos)
        << boxes[2];
    EXPECT_EQ(active("theme:ZOV_AUDIOTRACK"), stored);
    EXPECT_NE(kit().audioTrackMgr().get(held), nullptr) << "the holder's track was closed";
    kit().audioTrackMgr().close(held);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BIXMergeReplace, ::testing::ValuesIn(meetings()),
                         [](const ::testing::TestParamInfo<Meeting>& info) { return std::string(info.param.what); });

}  // namespace
