// Which stored items use a block: every module answers for its own records (widgets for their
// pictures, sprites and fonts; maps, tile sets and templates for their pictures, tiles, tile sets
// and templates; setup layouts for their icon, cursor, font and sprites), and a kind of item a
// module adds is heard without anything else changing.
#include <Kestrova/Archive.h>

#include "resource_kit_fixture.h"

#include "archive/stored_item_users.h"
#include "gui/record/widget_record.h"

#include <cstring>

using namespace Kestrova;

namespace {

using Bytes = std::vector<uint8_t>;

class StoredItemUsers : public ResourceKitTest {
protected:
    void SetUp() override {
        ResourceKitTest::SetUp();
        path = (uniqueTempPath("users") + ".kdc").c_str();
        archiveId = Main::instance().archiveMgr().create(path, 0);
        ASSERT_GT(archiveId, 0);
    }
    void TearDown() override {
        std::remove(path.c_str());
        std::remove((path + ".lock").c_str());
        ResourceKitTest::TearDown();
    }
    Archive& archive() { return *Main::instance().archiveMgr().get(archiveId); }

    void put(const std::string& name, const char* type, Bytes bytes) {
        Archive::Block block;
        std::snprintf(block.name, sizeof block.name, "%s", name.c_str());
        std::snprintf(block.type, sizeof block.type, "%s", type);
        block.data = bytes.data();
        block.size = bytes.size();
        ASSERT_GE(archive().blockAdd(block), 0) << name;
    }
    void putDocument(const std::string& name, std::string text) {
        for (size_t at; (at = text.find("ARCHIVE")) != std::string::npos;)
            text.replace(at, 7, std::string(path.c_str()).substr(std::string(path.c_str()).find_last_of('/') + 1));
        put(name, "ZOV_XML", Bytes(text.begin(), text.end()));
    }
    // A widget record naming, in state `state`, a background of `kind` and a font; and a
    // tooltip font.
    static Bytes widget(int state, uint8_t kind, const char* background, const char* font, const char* tooltipFont) {
        using namespace WidgetRecord;
        Bytes record(COMMON_SIZE, 0);
        const size_t at = AT_STATES + STATE_SIZE * size_t(state);
        record[at + IN_STATE_BACKGROUND_KIND] = kind;
        std::strncpy(reinterpret_cast<char*>(&record[at + IN_STATE_BACKGROUND_NAME]), background, NAME_FIELD_SIZE - 1);
        std::strncpy(reinterpret_cast<char*>(&record[at + IN_STATE_FONT_NAME]), font, NAME_FIELD_SIZE - 1);
        std::strncpy(reinterpret_cast<char*>(&record[AT_TOOLTIP_FONT]), tooltipFont, NAME_FIELD_SIZE - 1);
        return record;
    }
    std::string users(const std::string& name, const char* type) {
        std::string said;
        for (const StoredItemQuestion::User& user : storedItemsUsing(archive(), name.c_str(), type))
            said += std::string(said.empty() ? "" : ", ") + user.kind.c_str() + " " + user.name.c_str();
        return said;
    }

    Kestrova::string path;
    int archiveId = 0;
};

TEST_F(StoredItemUsers, EachKindOfStoredItemNamesWhatItUses) {
    using WidgetRecord::BK_IMAGE;
    using WidgetRecord::BK_SPRITE;
    put("Hud", "ZOV_GUIWIDGET", widget(0, 0, "", "", "tip"));
    put("Hud/Play", "ZOV_GUIWIDGET", widget(0, BK_IMAGE, "pic", "big", ""));
    put("Hud/Quit", "ZOV_GUIWIDGET", widget(4, BK_IMAGE, "pic", "", ""));
    put("Hud/Walk", "ZOV_GUIWIDGET", widget(1, BK_SPRITE, "walker", "", ""));
    // A record cut short names nothing past its end.
    Bytes cut = widget(4, BK_IMAGE, "short", "", "");
    cut.resize(WidgetRecord::AT_STATES + WidgetRecord::STATE_SIZE * 4 + 30);
    put("Bar/Cut", "ZOV_GUIWIDGET", cut);
    putDocument("a.tmx", "<map><tileset firstgid=\"1\" source=\"set.tsx\"/><tileset firstgid=\"9\" source=\"wall\"/>"
                         "<tileset firstgid=\"20\" source=\"bg\"/><group><tileset source=\"deep.tsx\"/>"
                         "<imagelayer><image source=\"kdc://ARCHIVE/sky\"/></imagelayer></group>"
                         "<objectgroup><object id=\"1\" template=\"crate.tx\"/></objectgroup></map>");
    putDocument("other.tmx", "<map><imagelayer><image source=\"kdc://other.kdc/sky\"/></imagelayer></map>");
    putDocument("set.tsx", "<tileset name=\"t\"><image source=\"sheet\"/></tileset>");
    putDocument("coll.tsx", "<tileset name=\"c\"><tile id=\"0\"><image source=\"brick\"/></tile><tile id=\"1\">"
                            "<image source=\"gem.png\"/><animation><frame tileid=\"0\" duration=\"5\"/></animation>"
                            "</tile></tileset>");
    putDocument("crate.tx", "<template><tileset firstgid=\"1\" source=\"set.tsx\"/><object/></template>");
    putDocument("look.xml", "<zov_setup icon_img=\"icon\" cursor=\"arrow\" font=\"big\"><main name=\"walker\">"
                            "<wgOK name=\"default\"/></main></zov_setup>");
    putDocument("notes.xml", "<notes><image source=\"sheet\"/><tileset source=\"set.tsx\"/></notes>");
    putDocument("broken.tmx", "<map><imagelayer><image source=\"sheet\"/>");
    putDocument("gone.tmx", "<map><imagelayer><image source=\"sheet\"/></imagelayer></map>");
    Archive::Block gone;
    std::strcpy(gone.name, "gone.tmx");
    std::strcpy(gone.type, "ZOV_XML");
    ASSERT_EQ(archive().blockDelete(gone), 0);

    const struct {
        const char* name;
        const char* type;
        const char* users;
    } cases[] = {
        {"pic", "ZOV_IMAGE", "panel Hud"},
        {"pic", "ZOV_SPRITE", ""},
        {"short", "ZOV_IMAGE", ""},
        {"walker", "ZOV_SPRITE", "panel Hud, setup layout look.xml"},
        {"walker", "ZOV_IMAGE", ""},
        {"big", "ZOV_FONT", "panel Hud, setup layout look.xml"},
        {"tip", "ZOV_FONT", "panel Hud"},
        {"arrow", "ZOV_CURSOR", "setup layout look.xml"},
        {"icon", "ZOV_IMAGE", "setup layout look.xml"},
        {"default", "ZOV_SPRITE", ""},
        {"sky", "ZOV_IMAGE", "map a.tmx"},
        {"sheet", "ZOV_IMAGE", "tile set set.tsx"},
        // A tile set's sheet is a picture only.
        {"sheet", "ZOV_TILE", ""},
        // A tile set that is no TSX document is a Tile block, or a picture when there is none.
        {"wall", "ZOV_TILE", "map a.tmx"},
        {"wall", "ZOV_IMAGE", "map a.tmx"},
        {"bg", "ZOV_IMAGE", "map a.tmx"},
        {"set.tsx", "ZOV_TILE", ""},
        // So is a collection tile's picture named neither PNG nor BMP.
        {"brick", "ZOV_TILE", "tile set coll.tsx"},
        {"brick", "ZOV_IMAGE", "tile set coll.tsx"},
        {"gem.png", "ZOV_IMAGE", "tile set coll.tsx"},
        {"gem.png", "ZOV_TILE", ""},
        {"set.tsx", "ZOV_XML", "map a.tmx, template crate.tx"},
        {"deep.tsx", "ZOV_XML", ""},
        {"crate.tx", "ZOV_XML", "map a.tmx"},
        {"plank", "ZOV_TILE", ""},
        {"", "ZOV_IMAGE", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(users(c.name, c.type), c.users) << c.name << " " << c.type;
}

// A module that stores a new kind of item adds its reader, and the question hears it until it
// is removed again.
TEST_F(StoredItemUsers, AReaderAModuleAddsIsAskedUntilItGoes) {
    put("note", "TEST_NOTE", Bytes{'p', 'i', 'c'});
    const auto readNotes = [](StoredRecord& record, StoredItemQuestion& question) {
        const Archive::Block* block = record.isType("TEST_NOTE") ? record.data() : nullptr;
        if (block && question.names("ZOV_IMAGE", string(reinterpret_cast<const char*>(block->data), block->size)))
            question.add("note", record.name());
    };
    void (*reader)(StoredRecord&, StoredItemQuestion&) = readNotes;
    storedItemReaders().add(reader);
    EXPECT_EQ(users("pic", "ZOV_IMAGE"), "note note");
    storedItemReaders().remove(reader);
    EXPECT_EQ(users("pic", "ZOV_IMAGE"), "");
}

}  // namespace
