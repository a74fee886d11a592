// Every kind of block a stored map depends on, by every route that deletes it or stores over it:
// the Delete of the tab that lists it, Delete Full of another map that uses it too, and a store
// under its name (an item replaced, an item saved under a new name, Undelete of an older copy).
// A map stored in an archive is read strictly, whole or not at all, so each route either leaves
// the map loading as a game loads it (the kit's SceneMgr::load, with what the map shows) or
// refuses in a box that names the map, and the levels between it and the block.
//
// What a stored map can name, read from the map, tile set and template readers; the kinds of the
// table below:
//
//   kind                                   block         named by
//   an image layer's picture               ZOV_IMAGE     the image of an imagelayer
//   a tile set's picture                   ZOV_IMAGE     the image of a TSX document
//   a collection tile's picture            ZOV_IMAGE     the image of a TSX tile, named .png or .bmp
//   a picture taken as a tile set          ZOV_IMAGE     a map tileset's source not named .tsx
//   a tile taken as a tile set             ZOV_TILE      a map tileset's source not named .tsx
//   a collection tile's tile               ZOV_TILE      the image of a TSX tile, named otherwise
//   a tile set                             ZOV_XML       a map tileset's source named .tsx
//   a template                             ZOV_XML       an object's template
//   a template of another name (XML tab)   ZOV_XML       an object's template
//   an effect                              ZOV_PARTICLE  a particle object's zovscn_particle
//   an effect a template places            ZOV_PARTICLE  a template object's zovscn_particle
//   a picture of a map's own tile set      ZOV_IMAGE     the image of a tileset inside the map
//
// The routes that delete a block or write over one, and the test of each:
//
//   route                                          blocks it can write or take   test
//   the Delete of the tab that lists it            every kind                    TheTabsDelete...
//   Delete Full of another map                     tile sets, pictures           DeleteFullOfAnotherMap...
//   a store under its name (tab's Save)            pictures, tiles, documents    StoringOverAUsedName...
//   saved under a new name                         (none: the old one stays)     StoringOverAUsedName...
//   Undelete of an older copy                      every kind                    StoringOverAUsedName...
//   Import TSX/TX, Import Full, with its pictures  tile sets, pictures           StoringOverAUsedName...
//   BIX import                                     pictures, tiles               ABIXImportOverAUsedName...
//
// A BIX import's tiles, fonts and sprites keep their pictures under names of their own ("#T_",
// "#F_", "#S_"), and its files, panels, music and sounds are kinds no map names. A map
// made by an import (Tiled, UVTT, a picture, a video, an animation, Add layer) is stored by the
// kit's writer, which takes a stored block of the name it wants when it holds the same bytes,
// writes over only a tile set or picture the map was itself read with, and then only when every
// other stored map that reads it still loads (the kit's own test of a save), and takes a free
// name otherwise. An effect's picture goes under a name of the effect's own.
//
// Some rows name the block as the kit's writer does, by the address of the map's own archive
// ("kdc://<file>.kdc/tiles.tsx"), the others by the plain name a map stored there may use.
// The rows "... a map beside ..." keep the map in another archive of the same folder, of a folder
// beside it or of the folder above it, which names the row's archive by its address relative to
// its own ("kdc://<file>.kdc/sparks", "kdc://../inner/<file>.kdc/sparks",
// "kdc://inner/<file>.kdc/sparks"), as the Scenes tab's "Open external KDC..." stores it; one is
// encrypted under the key the row's archive is open with. The guard looks there too, names the
// map with its archive, and lets through a block of the same name that the map beside takes from
// its own.
// A map names no sprite, font, cursor, sound or video, and an effect's own picture goes with the
// effect (no tab lists it): the last row, a sprite of the name of a map's picture, is deleted
// after the usual question.
#include <Kestrova/Particle.h>
#include <Kestrova/Scene.h>
#include <Kestrova/SceneLayer.h>
#include <Kestrova/SceneObject.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>
#include <Kestrova/WidgetList.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "editors/ctrl_effects.h"
#include "scene_files_fixture.h"
#include "tabs/ctrl_images.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/ctrl_tiles.h"
#include "tabs/ctrl_undelete.h"
#include "tabs/ctrl_xml.h"
#include "scene/stored_map_trial.h"
#include "shell/stored_level_guard.h"

namespace {

using namespace Kestrova;

constexpr int FULL = 4;
constexpr int SINGLE = 8;
constexpr int IMPORT_TILE_SET = 8;
constexpr const char* PASSWORD = "harbour pw";
constexpr const char* MAP = "cove.tmx";
constexpr const char* OTHER_MAP = "other.tmx";
constexpr const char* BROKEN_MAP = "broken.tmx";

class MapDependencyRoutes;

// What becomes of the block when a store is made over it.
enum class Outcome { STORED, REFUSED };

struct Dependency {
    const char* what;
    int tab;
    const char* name;
    const char* type;
    // Stores the block and what stands between it and the map.
    std::function<void(MapDependencyRoutes&)> store;
    // The map's tile sets and layers before its object layer, and the objects in it.
    std::string layers;
    std::string objects;
    // How another map uses the block, in the way its Delete Full could take it along.
    std::string otherLayers;
    std::function<bool(Scene&)> shows;

    // The tab's Delete: what stands in the box that refuses ("" for a question answered Yes).
    std::string refusal;
    // Delete Full of the other map reports what it kept.
    bool fullDeleteReports;
    // Whether the tab stores over the block (changeUnderItsName), and what becomes of it.
    bool stores;
    Outcome replaced;
    std::string brokenFrom;
    std::string brokenTo;
    // The Scenes tab imports a tile set over it, with its picture (Import TSX/TX, Import Full).
    bool tileSetImport = false;
    // A document's edit that every map still loads with, which its store lets through.
    std::string harmlessFrom{};
    std::string harmlessTo{};
    // The map is stored in an archive beside the row's, which the refusals name as "<beside>".
    bool beside = false;
    // The folder of that archive, from the row's archive's: "" the same one, "../levels" one
    // beside it, ".." the one above it.
    const char* besideFolder = "";
    // The key the row's archive holds and the archive beside is encrypted under.
    const char* key = nullptr;
};

class MapDependencyRoutes : public SceneFilesTest {
protected:
    void SetUp() override {
        SceneFilesTest::SetUp();
        SDL_Surface* small = SDL_CreateSurface(8, 8, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(small, nullptr);
        SDL_FillSurfaceRect(small, nullptr, 0xFF20C040);
        smallPicture = folder + "/small.bmp";
        ASSERT_TRUE(SDL_SaveBMP(small, smallPicture.c_str()));
        SDL_DestroySurface(small);
        // Modal waits run on a running clock, and the stores inside them read it often: the test
        // keeps to that clock throughout, as going back to the fake one would step time back.
        running.emplace();
    }
    void TearDown() override {
        running.reset();
        SceneFilesTest::TearDown();
    }

public:
    // A row's own archive, made through the archive menu once the open one is closed (the
    // question answered Yes), so that every tab starts afresh.
    void newArchive(const std::string& row) {
        std::string file = row;
        for (char& c : file)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        const std::string path = archiveFolder + "/" + file + ".kdc";
        answeringBox(SDLK_Y, [&] {
            createArchive(path);
            return 0;
        });
        ASSERT_GT(status->archiveId, 0);
        archivePath = path;
        archiveName = std::filesystem::path(path).filename().string();
    }
    static std::string sheetFile() { return std::string(KESTROVA_TEST_DATA) + "/scene/tile_sheet.png"; }
    void picture(const std::string& name, const char* file = "tile_sheet.png") {
        storePicture(std::string(KESTROVA_TEST_DATA) + "/scene/" + file, name);
    }
    // The 16x16 sheet as a tile, cut into 8x8 cells or whole.
    void tile(const std::string& name, bool cut) {
        const int image = kit().imageMgr().loadFromFile(sheetFile().c_str(), "");
        ASSERT_GT(image, 0);
        const int id = kit().tileMgr().create(name.c_str());
        ASSERT_GT(id, 0);
        Tile* made = kit().tileMgr().get(id);
        ASSERT_EQ(made->assignImage(image, 1), 0);
        if (cut) {
            ASSERT_TRUE(made->setOffset(1, 8, 8));
        }
        ASSERT_EQ(made->save(status->archiveId, ""), 0);
        kit().tileMgr().close(id);
    }
    // An effect of the row's archive, or of the archive beside it.
    void effect(const std::string& name, bool inBeside = false) {
        const int emitter = kit().particleMgr().create(name.c_str());
        ASSERT_GT(emitter, 0);
        ASSERT_TRUE(kit().particleMgr().get(emitter)->applyPreset(PEP_SMOKE));
        ASSERT_EQ(kit().particleMgr().get(emitter)->save(inBeside ? besideId : status->archiveId, name.c_str()), 0);
        kit().particleMgr().close(emitter);
    }
    // An effect drawing the 16x16 sheet, kept as its own picture beside its record.
    void pictureEffect(const std::string& name) {
        const int emitter = kit().particleMgr().create(name.c_str());
        ASSERT_GT(emitter, 0);
        const int image = kit().imageMgr().loadFromFile(sheetFile().c_str(), "");
        ASSERT_GT(image, 0);
        ASSERT_TRUE(kit().particleMgr().get(emitter)->setVisual(PV_IMAGE, image, 0));
        ASSERT_EQ(kit().particleMgr().get(emitter)->save(status->archiveId, name.c_str()), 0);
        kit().particleMgr().close(emitter);
        kit().imageMgr().close(image);
    }
    void sprite(const std::string& name) {
        const int image = kit().imageMgr().loadFromFile(sheetFile().c_str(), "");
        ASSERT_GT(image, 0);
        const int id = kit().spriteMgr().create(name.c_str());
        ASSERT_GT(id, 0);
        ASSERT_EQ(kit().spriteMgr().get(id)->assignImage(image, 1), 0);
        ASSERT_TRUE(kit().spriteMgr().get(id)->setOffset(8, 8));
        ASSERT_EQ(kit().spriteMgr().get(id)->save(status->archiveId, ""), 0);
        kit().spriteMgr().close(id);
    }
    void document(const std::string& name, const std::string& text) { storeBlock(name, "ZOV_XML", ownArchive(text)); }
    // The text with "kdc://SELF/" naming the row's archive by its file name, as the kit's writer
    // names blocks of the archive a level is stored in.
    std::string ownArchive(const std::string& text) const { return namingTheRowArchive(text, archiveName); }
    // The text of a level of the archive beside, "kdc://SELF/" naming the row's archive as "Open
    // external KDC..." writes it there.
    std::string fromBeside(const std::string& text) const { return namingTheRowArchive(text, besideAddress); }
    static std::string namingTheRowArchive(std::string text, const std::string& address) {
        for (size_t at; (at = text.find("kdc://SELF/")) != std::string::npos;)
            text.replace(at, 11, "kdc://" + address + "/");
        return text;
    }
    // A tile set of four 8x8 tiles cut from the picture `sheet`.
    static std::string tileSetOn(const std::string& sheet) { return tileSetText("tiles", {sheet}); }

protected:
    static std::string mapText(const std::string& layers, const std::string& objects) {
        return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"4\" height=\"4\" "
               "tilewidth=\"8\" tileheight=\"8\">\n" + layers +
               " <objectgroup id=\"9\" name=\"things\">\n"
               "  <object id=\"1\" name=\"marker\" x=\"4\" y=\"4\"><point/></object>\n" +
               objects + " </objectgroup>\n</map>\n";
    }
    // The row's archive: the block, what stands between it and the map, and the map. With
    // `records`, the map is one the kit wrote, and also shows blocks whose records name
    // pictures a trial must carry along: a tile taken as a tile set, and an effect drawing a
    // picture of its own.
    void storeRow(const Dependency& row, const std::string& route, bool records = false) {
        ASSERT_NO_FATAL_FAILURE(newArchive(std::string(row.what) + " " + route));
        besideKey = row.key ? row.key : "";
        if (!besideKey.empty()) {
            ASSERT_EQ(archive()->setKey(keyBytes(), unsigned(besideKey.size())), 0);
        }
        if (row.beside) {
            besidePath = std::filesystem::path(archiveFolder + "/" + row.besideFolder + "/beside" +
                                               std::to_string(++besideCount) + ".kdc")
                             .lexically_normal()
                             .string();
            besideId = kit().archiveMgr().create(besidePath.c_str());
            ASSERT_GT(besideId, 0) << besidePath;
            Kestrova::string address;
            ASSERT_TRUE(CtrlScenes::makeRelativeKdcPath(besidePath.c_str(), archivePath.c_str(), address));
            besideAddress = address.c_str();
        }
        ASSERT_NO_FATAL_FAILURE(row.store(*this));
        std::string layers = row.layers, objects = row.objects;
        if (records) {
            ASSERT_NO_FATAL_FAILURE(tile("stone", true));
            ASSERT_NO_FATAL_FAILURE(pictureEffect("glow"));
            // Read strictly, as a map the kit wrote is: one that lost either would not load.
            const std::string own = row.beside ? "kdc://SELF/" : "";
            layers = " <properties><property name=\"zovscn_version\" type=\"int\" value=\"40\"/></properties>\n"
                     " <tileset firstgid=\"101\" source=\"" + own + "stone\"/>\n" + layers;
            objects += "  <object id=\"7\" name=\"glowing\" type=\"ZovParticle\" x=\"2\" y=\"2\">\n"
                       "   <properties><property name=\"zovscn_particle\" value=\"" + own +
                       "glow\"/></properties><point/>\n  </object>\n";
        }
        if (row.beside) {
            ASSERT_NO_FATAL_FAILURE(storeBeside(MAP, fromBeside(mapText(layers, objects))));
        } else {
            storeBlock(MAP, "ZOV_XML", ownArchive(mapText(layers, objects)));
        }
        status->listsChanged = true;
        app->updateFrame();
        ASSERT_TRUE(mapLoads(row)) << "the map loads before the route";
    }
    const uint8_t* keyBytes() const { return reinterpret_cast<const uint8_t*>(besideKey.data()); }
    // The archive beside, opened with the row's key when it has one.
    int openBeside(eArchiveOpenMode mode) {
        const unsigned keyLength = unsigned(besideKey.size());
        return kit().archiveMgr().load(besidePath.c_str(), mode, keyLength > 0 ? keyBytes() : nullptr, keyLength);
    }
    // Stores the document `text` as `name` in the archive beside (encrypted under the row's key
    // when it has one) and closes it before the route, as another run of the editor leaves it.
    void storeBeside(const char* name, const std::string& text) {
        if (besideId <= 0) besideId = openBeside(AOM_READWRITE);
        ASSERT_GT(besideId, 0) << besidePath;
        Archive& beside = *kit().archiveMgr().get(besideId);
        if (!besideKey.empty() && !beside.isEncrypted()) {
            ASSERT_EQ(beside.setKey(keyBytes(), unsigned(besideKey.size())), 0);
            ASSERT_EQ(beside.encrypt(), 0);
        }
        Archive::Block block;
        kit().tool().szCopy(block.name, name, sizeof block.name);
        kit().tool().szCopy(block.type, "ZOV_XML", sizeof block.type);
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
        block.size = text.size();
        EXPECT_EQ(beside.blockAdd(block), 0);
        kit().archiveMgr().close(besideId);
        besideId = 0;
    }
    // The map as a game loads it from its archive, showing what the block gives it.
    bool mapLoads(const Dependency& row) {
        const int archiveId = row.beside ? openBeside(AOM_READONLY) : status->archiveId;
        EXPECT_GT(archiveId, 0) << besidePath;
        const int id = kit().sceneMgr().load(archiveId, MAP, nullptr);
        Scene* map = id > 0 ? kit().sceneMgr().get(id) : nullptr;
        const bool shown = map && row.shows(*map);
        if (id > 0) kit().sceneMgr().close(id);
        if (row.beside) kit().archiveMgr().close(archiveId);
        EXPECT_TRUE(shown) << (map ? "the map does not show it" : kit().sceneMgr().getLoadError().c_str());
        return shown;
    }

    CtrlBase* tabOf(int tabId) {
        for (CtrlBase* controller : app->getControllers())
            if (controller->getTabId() == tabId) return controller;
        return nullptr;
    }
    // A tab's panel bears the tab's name.
    Panel* panelOf(int tabId) { return panelNamed(tabOf(tabId)->getName().c_str()); }
    // Shows the tab and clicks its list's entry that shows `name` (followed by nothing, or by a
    // note after a blank in the Undelete tab).
    void openIn(int tabId, const std::string& name) {
        clickTab(tabId);
        ASSERT_EQ(app->getCurrentTab(), tabId);
        WidgetList* list = panelOf(tabId)->getList(CtrlBase::ID_LIST);
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            const std::string entry = text.c_str();
            if (entry == name || entry.rfind(name + " ", 0) == 0) {
                list->setSelectedIndex(i);
                app->onAction(CtrlBase::ID_LIST, i);
                return;
            }
        }
        std::string rows;
        for (int i = 1; i <= list->getItemCount(); ++i) {
            Kestrova::string text;
            list->getItemText(i, &text);
            rows += std::string(" [") + text.c_str() + "]";
        }
        ADD_FAILURE() << name << " is not listed in tab " << tabId << ":" << rows;
    }
    // Clicks a widget of the tab; the boxes it opens are answered in turn, and what they said is
    // returned.
    std::vector<std::string> clickAnswering(int tabId, int widgetId, const std::vector<Answer>& answers) {
        Widget* widget = panelOf(tabId)->getWidgetByID(widgetId);
        EXPECT_NE(widget, nullptr) << widgetId;
        std::vector<std::string> said;
        if (!widget) return said;
        const SDL_FPoint at = centreOf(panelOf(tabId), widget);
        driver->click(at.x, at.y);
        answering(answers, said, [this] {
            deliverWidgetEvents();
            return 0;
        });
        return said;
    }
    // What the row's tab changes under the block's name, as a user does: an 8x8 picture imported
    // into a new item named so (the save asks before it replaces the stored one), the tile cut
    // into 16x16 cells, the effect "spare" saved under the name (asked too), or the document's
    // text edited from `brokenFrom` to `brokenTo`. The answers the save's questions get.
    std::vector<Answer> changeUnderItsName(const Dependency& row) {
        if (row.tab == CtrlImages::TAB_ID) {
            clickTab(row.tab);
            clickWidget(panelOf(row.tab), CtrlBase::ID_NEW);
            dialogAnswer() = smallPicture;
            clickWidget(panelOf(row.tab), CtrlImages::ID_IMPORT);
            typeInto(panelOf(row.tab), CtrlBase::ID_NAME_FIELD, row.name);
            return {key(SDLK_Y)};
        }
        if (row.tab == CtrlTiles::TAB_ID) {
            openIn(row.tab, row.name);
            typeInto(panelOf(row.tab), CtrlTiles::ID_TILE_WIDTH, "16");
            typeInto(panelOf(row.tab), CtrlTiles::ID_TILE_HEIGHT, "16");
            return {};
        }
        if (row.tab == CtrlEffects::TAB_ID) {
            openIn(row.tab, "spare");
            typeInto(panelOf(row.tab), CtrlBase::ID_NAME_FIELD, row.name);
            return {key(SDLK_Y)};
        }
        editDocument(row, row.brokenFrom, row.brokenTo);
        return {};
    }
    // Opens the row's document in its tab and edits its text from `from` to `to`.
    void editDocument(const Dependency& row, const std::string& from, const std::string& to) {
        openIn(row.tab, row.name);
        const int textId = row.tab == CtrlXML::TAB_ID ? CtrlXML::DESCRIPTOR.textEditId : CtrlScenes::ID_TEXT;
        WidgetTextEdit* edit = panelOf(row.tab)->getTextEdit(textId);
        for (int line = 1; edit && line <= edit->getLineCount(); ++line) {
            std::string text = edit->getLine(line).c_str();
            const size_t at = text.find(from);
            if (at == std::string::npos) continue;
            edit->setLine(line, text.replace(at, from.size(), to).c_str());
            app->onAction(textId, 0);
            return;
        }
        ADD_FAILURE() << from << " is not in the text";
    }
    // Files to import beside each other under `folder`/`directory`: tiles.tsx on "sheet.png",
    // and sheet.png, the picture `picture` (a PNG, as an import reads it).
    std::string tileSetFiles(const std::string& directory, const std::string& picture) {
        const std::string files = folder + "/" + directory;
        std::filesystem::create_directories(files);
        std::ofstream(files + "/tiles.tsx") << tileSetOn("sheet.png");
        const int image = kit().imageMgr().loadFromFile(picture.c_str(), "");
        EXPECT_GT(image, 0);
        if (image > 0) {
            EXPECT_TRUE(kit().imageMgr().get(image)->saveToPNG((files + "/sheet.png").c_str()));
            kit().imageMgr().close(image);
        }
        return files + "/tiles.tsx";
    }
    // The map as the boxes name it.
    std::string theMap(const Dependency& row) const {
        return "the map \"cove.tmx\"" + (row.beside ? " of the archive \"" + besideName() + "\"" : std::string());
    }
    // As the boxes name it: its path from the row's archive's folder.
    std::string besideName() const {
        return std::filesystem::path(besidePath).lexically_relative(archiveFolder).generic_string();
    }
    // How the box that refuses a store over the block begins.
    std::string storeRefusal(const Dependency& row) const {
        const std::string name = row.name;
        const char* noun = row.tab == CtrlImages::TAB_ID  ? "Image"
                           : row.tab == CtrlTiles::TAB_ID ? "Tile"
                           : row.tab == CtrlXML::TAB_ID   ? "XML"
                           : name.ends_with(".tsx")       ? "TileSet"
                                                          : "Template";
        std::string box = noun;
        box += ": save to KDC|\"";
        box += row.name;
        box += "\" was not stored: " + theMap(row) + " uses it and would no longer load with the new one";
        return box;
    }
    std::string refusalBox(const Dependency& row, const std::string& title) const {
        // The Scenes tab edits no object's template: what takes one out of a map is its text.
        const std::string remedy = std::string(row.what).starts_with("a template")
                                       ? "In the Scenes tab, take the objects placed from it out of the text of those "
                                         "maps (or delete the maps) first; nothing was deleted."
                                       : "Remove it from there in the Scenes tab first; nothing was deleted.";
        std::string refusal = row.refusal;
        if (const size_t at = refusal.find("<beside>"); at != std::string::npos) refusal.replace(at, 8, besideName());
        return title + "|\"" + row.name + "\" cannot be deleted: it is " + refusal +
               ", which would no longer load without it.\n" + remedy;
    }
    // A map beside the row's, in the same archive, that needs the block as that one does, but
    // does not load for a reason of its own: it places an effect of an archive that is not there.
    // Where the row's map lives in the archive beside, so does this one.
    void storeMapBrokenBeside(const Dependency& row) {
        const std::string gone =
            "  <object id=\"5\" name=\"ember\" type=\"ZovParticle\" x=\"2\" y=\"2\">\n"
            "   <properties><property name=\"zovscn_particle\" value=\"kdc://gone.kdc/ember\"/></properties><point/>\n"
            "  </object>\n";
        const std::string map = mapText(row.layers, row.objects + gone);
        const std::string text = row.beside ? fromBeside(map) : ownArchive(map);
        if (row.beside) {
            ASSERT_NO_FATAL_FAILURE(storeBeside(BROKEN_MAP, text));
        } else {
            storeBlock(BROKEN_MAP, "ZOV_XML", text);
        }
        status->listsChanged = true;
        app->updateFrame();
        const int archiveId = row.beside ? openBeside(AOM_READONLY) : status->archiveId;
        const int id = kit().sceneMgr().load(archiveId, BROKEN_MAP, nullptr);
        if (id > 0) kit().sceneMgr().close(id);
        if (row.beside) kit().archiveMgr().close(archiveId);
        ASSERT_LE(id, 0) << "the map beside does not load";
    }
    // The line a box adds about the map beside, which does not count against the change.
    std::string brokenNote(const Dependency& row) const {
        return "\nThe map \"broken.tmx\"" + (row.beside ? " of the archive \"" + besideName() + "\"" : std::string()) +
               " does not load already, with it or without it: ";
    }
    // The line a delete's question adds when only the map beside, which does not load, needs the block.
    std::string unloadableNote(const Dependency& row) const {
        return "\nThe map \"broken.tmx\"" + (row.beside ? " of the archive \"" + besideName() + "\"" : std::string()) +
               ", which uses it, does not load now, with it or without it: ";
    }
    // The block's stored bytes, "" when it is not stored.
    std::string stored(const Dependency& row) {
        const std::string bytes = loadBlock(row.name, row.type);
        return bytes == "<missing>" ? std::string() : bytes;
    }

    // Makes the row's archive ready to ship as a user does: the menu's Lk, the password typed and
    // "Encrypt index" clicked; or "Set key" clicked (the panel then left with Cancel) and a file
    // stored encrypted under the key, as the Files tab stores one it is told to encrypt.
    void encryptAsAUser(int button) {
        ASSERT_NO_FATAL_FAILURE(pressEncryptionButton(PASSWORD, button));
        if (button == INDEX_LOCK) {
            EXPECT_TRUE(archive()->isEncrypted());
            return;
        }
        const std::string text = "a note for the game";
        Archive::Block block;
        kit().tool().szCopy(block.name, "notes.txt", sizeof block.name);
        kit().tool().szCopy(block.type, "ZOV_FILE", sizeof block.type);
        block.store = ABS_ENCRYPTED;
        block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()));
        block.size = text.size();
        ASSERT_EQ(archive()->blockAdd(block), 0);
        EXPECT_TRUE(archive()->isEncryptedBlocks());
    }
    // The tab's Delete of the row's block, as a user clicks it (a tile set deleted alone), the
    // refusal closed: what the boxes said.
    std::vector<std::string> deleteInItsTab(const Dependency& row) {
        openIn(row.tab, row.name);
        std::vector<Answer> answers;
        if (row.tab == CtrlScenes::TAB_ID && std::string(row.name).ends_with(".tsx")) answers.push_back(this->row(SINGLE));
        answers.push_back(key(SDLK_O));
        return clickAnswering(row.tab, CtrlBase::ID_DELETE, answers);
    }
    // The map as a game loads it once it has opened the row's archive with the password: from
    // the archive it is stored in, by that archive's id or by its path.
    bool gameLoads(const Dependency& row, bool byPath) {
        ArchiveMgr& archives = kit().archiveMgr();
        const int game = archives.load(archivePath.c_str(), AOM_READONLY, reinterpret_cast<const uint8_t*>(PASSWORD),
                                       unsigned(std::strlen(PASSWORD)));
        EXPECT_GT(game, 0) << "the password opens the archive";
        const std::string from = row.beside ? besidePath : archivePath;
        // An archive beside under a key of its own is opened with it, as the game that ships it does.
        const uint8_t* besideBytes = besideKey.empty() ? nullptr : keyBytes();
        const int fromId =
            row.beside ? archives.load(besidePath.c_str(), AOM_READONLY, besideBytes, unsigned(besideKey.size())) : game;
        const int id = byPath ? kit().sceneMgr().load(from.c_str(), MAP, nullptr) : kit().sceneMgr().load(fromId, MAP, nullptr);
        Scene* map = id > 0 ? kit().sceneMgr().get(id) : nullptr;
        const bool shown = map && row.shows(*map);
        EXPECT_TRUE(shown) << (map ? "the map does not show it" : kit().sceneMgr().getLoadError().c_str());
        if (id > 0) kit().sceneMgr().close(id);
        if (row.beside) archives.close(fromId);
        if (game > 0) archives.close(game);
        return shown;
    }

    std::string smallPicture;
    std::optional<RunningClock> running;
    // The archive beside the row's, open while the row is stored; how its levels name the row's
    // archive, and the row's key.
    std::string besidePath;
    int besideId = 0;
    int besideCount = 0;
    std::string besideAddress;
    std::string besideKey;
};

bool showsImageLayer(Scene& map) { return map.accessLayerImage(2) && map.accessLayerImage(2)->getImageID() > 0; }
bool showsTiles(Scene& map) { return map.getTileResourceID(1) > 0; }
bool placesEffect(Scene& map) {
    SceneObject* fire = map.accessLayerObject(9) ? map.accessLayerObject(9)->findFirstByName("fire") : nullptr;
    return fire && fire->getParticleEmitter();
}
bool holdsTheChest(Scene& map) {
    SceneObject* box = map.accessLayerObject(9) ? map.accessLayerObject(9)->findFirstByName("box") : nullptr;
    return box && box->getPropertyInt("gold", 0) == 5;
}

const std::string FOUR_TILES =
    " <layer id=\"2\" name=\"ground\" width=\"4\" height=\"4\">\n"
    "  <data encoding=\"csv\">1,2,3,4,4,3,2,1,1,2,3,4,4,3,2,1</data>\n </layer>\n";
const std::string ONE_TILE =
    " <layer id=\"2\" name=\"ground\" width=\"4\" height=\"4\">\n"
    "  <data encoding=\"csv\">1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1</data>\n </layer>\n";
std::string tileSet(const char* source) {
    return " <tileset firstgid=\"1\" source=\"" + std::string(source) + "\"/>\n";
}
std::string imageLayer(const char* source) {
    return " <imagelayer id=\"2\" name=\"sign\">\n  <image source=\"" + std::string(source) + "\"/>\n </imagelayer>\n";
}
const std::string CHEST =
    "<?xml version=\"1.0\"?>\n<template>\n"
    " <object name=\"chest\" width=\"8\" height=\"8\"><properties><property name=\"gold\" type=\"int\" value=\"5\"/>"
    "</properties></object>\n</template>\n";
const std::string EFFECT_OBJECT =
    "  <object id=\"2\" name=\"fire\" type=\"ZovParticle\" x=\"8\" y=\"8\">\n"
    "   <properties><property name=\"zovscn_particle\" value=\"kdc://SELF/sparks\"/></properties><point/>\n"
    "  </object>\n";
// The effect "sparks" of the archive the map is stored in, by its plain name.
const std::string OWN_EFFECT_OBJECT =
    "  <object id=\"2\" name=\"fire\" type=\"ZovParticle\" x=\"8\" y=\"8\">\n"
    "   <properties><property name=\"zovscn_particle\" value=\"sparks\"/></properties><point/>\n"
    "  </object>\n";
const std::string COLLECTION_HEAD =
    "<?xml version=\"1.0\"?>\n<tileset version=\"1.10\" name=\"set\" tilewidth=\"16\" tileheight=\"16\">\n";
// A collection of one tile showing `source`.
std::string collection(const char* source) {
    return COLLECTION_HEAD + " <tile id=\"0\">\n  <image source=\"" + source + "\"/>\n </tile>\n</tileset>\n";
}

// The effect "sparks" of the row's archive placed by a map of an archive beside, in `folder` from
// the row's archive's, encrypted under `key` when one is given.
Dependency effectPlacedBeside(const char* what, const char* folder, const char* key = nullptr) {
    return {what, CtrlEffects::TAB_ID, "sparks", "ZOV_PARTICLE",
            [](MapDependencyRoutes& t) {
                t.effect("sparks");
                t.effect("spare");
            },
            "", EFFECT_OBJECT, "", placesEffect, "placed by the map \"cove.tmx\" of the archive \"<beside>\"", false,
            true, Outcome::STORED, "", "", false, "", "", true, folder, key};
}

// The same with the map beside placing an effect "sparks" of its own archive instead.
Dependency effectOfItsOwnBeside(const char* what, const char* folder) {
    Dependency row = effectPlacedBeside(what, folder);
    row.store = [](MapDependencyRoutes& t) {
        t.effect("sparks");
        t.effect("spare");
        t.effect("sparks", true);
    };
    row.objects = OWN_EFFECT_OBJECT;
    row.refusal = "";
    return row;
}

std::vector<Dependency> dependencies() {
    return {
        {"an image layer's picture", CtrlImages::TAB_ID, "cove.tmx_sign.png", "ZOV_IMAGE",
         [](MapDependencyRoutes& t) { t.picture("cove.tmx_sign.png", "background.png"); },
         imageLayer("cove.tmx_sign.png"), "", imageLayer("cove.tmx_sign.png"), showsImageLayer,
         "used by the map \"cove.tmx\"", true, true, Outcome::STORED, "", ""},
        {"a tile set's picture", CtrlImages::TAB_ID, "sheet.png", "ZOV_IMAGE",
         [](MapDependencyRoutes& t) {
             t.picture("sheet.png");
             t.document("tiles.tsx", t.tileSetOn("kdc://SELF/sheet.png"));
         },
         tileSet("kdc://SELF/tiles.tsx") + FOUR_TILES, "", imageLayer("sheet.png"), showsTiles,
         "used by the tile set \"tiles.tsx\" and the map \"cove.tmx\"", true, true, Outcome::REFUSED, "", "", true},
        {"a collection tile's picture", CtrlImages::TAB_ID, "gem.png", "ZOV_IMAGE",
         [](MapDependencyRoutes& t) {
             t.picture("gem.png");
             t.document("gems.tsx", collection("gem.png"));
         },
         tileSet("gems.tsx") + ONE_TILE, "", imageLayer("gem.png"), showsTiles,
         "used by the tile set \"gems.tsx\" and the map \"cove.tmx\"", true, true, Outcome::STORED, "", ""},
        {"a picture taken as a tile set", CtrlImages::TAB_ID, "bg", "ZOV_IMAGE",
         [](MapDependencyRoutes& t) { t.picture("bg"); }, tileSet("bg") + ONE_TILE, "", imageLayer("bg"), showsTiles,
         "used by the map \"cove.tmx\"", true, true, Outcome::STORED, "", ""},
        {"a tile taken as a tile set", CtrlTiles::TAB_ID, "wall", "ZOV_TILE",
         [](MapDependencyRoutes& t) { t.tile("wall", true); }, tileSet("wall") + FOUR_TILES, "",
         tileSet("wall") + ONE_TILE, showsTiles, "used by the map \"cove.tmx\"", true, true, Outcome::REFUSED, "", ""},
        {"a collection tile's tile", CtrlTiles::TAB_ID, "brick", "ZOV_TILE",
         [](MapDependencyRoutes& t) {
             t.tile("brick", false);
             t.document("bricks.tsx", collection("brick"));
         },
         tileSet("bricks.tsx") + ONE_TILE, "", tileSet("bricks.tsx") + ONE_TILE, showsTiles,
         "used by the tile set \"bricks.tsx\" and the map \"cove.tmx\"", true, true, Outcome::STORED, "", ""},
        {"a tile set", CtrlScenes::TAB_ID, "tiles.tsx", "ZOV_XML",
         [](MapDependencyRoutes& t) {
             t.picture("sheet.png");
             t.document("tiles.tsx", t.tileSetOn("sheet.png"));
         },
         tileSet("kdc://SELF/tiles.tsx") + FOUR_TILES, "", tileSet("tiles.tsx") + ONE_TILE, showsTiles,
         "used by the map \"cove.tmx\"", true, true, Outcome::REFUSED, "tilewidth=\"8\" tileheight=\"8\"",
         "tilewidth=\"16\" tileheight=\"16\"", true, "name=\"tiles\"", "name=\"stones\""},
        {"a template", CtrlScenes::TAB_ID, "chest.tx", "ZOV_XML",
         [](MapDependencyRoutes& t) { t.document("chest.tx", CHEST); }, "",
         "  <object id=\"2\" name=\"box\" template=\"chest.tx\" x=\"8\" y=\"8\"/>\n", "", holdsTheChest,
         "used by the map \"cove.tmx\"", false, true, Outcome::REFUSED, "width=\"8\"", "width=\"-8\"", false,
         "name=\"chest\"", "name=\"coffer\""},
        {"a template of another name", CtrlXML::TAB_ID, "crate", "ZOV_XML",
         [](MapDependencyRoutes& t) { t.document("crate", CHEST); }, "",
         "  <object id=\"2\" name=\"box\" template=\"crate\" x=\"8\" y=\"8\"/>\n", "", holdsTheChest,
         "used by the map \"cove.tmx\"", false, true, Outcome::REFUSED, "width=\"8\"", "width=\"-8\"", false,
         "name=\"chest\"", "name=\"coffer\""},
        {"an effect", CtrlEffects::TAB_ID, "sparks", "ZOV_PARTICLE",
         [](MapDependencyRoutes& t) {
             t.effect("sparks");
             t.effect("spare");
         },
         "", EFFECT_OBJECT, "", placesEffect, "placed by the map \"cove.tmx\"", false, true, Outcome::STORED, "", ""},
        {"an effect a template places", CtrlEffects::TAB_ID, "embers", "ZOV_PARTICLE",
         [](MapDependencyRoutes& t) {
             t.effect("embers");
             t.effect("spare");
             t.document("torch.tx", "<?xml version=\"1.0\"?>\n<template>\n <object name=\"torch\" type=\"ZovParticle\">"
                                    "<properties><property name=\"zovscn_particle\" value=\"embers\"/></properties>"
                                    "<point/></object>\n</template>\n");
         },
         "", "  <object id=\"2\" name=\"fire\" template=\"torch.tx\" x=\"8\" y=\"8\"/>\n", "", placesEffect,
         "placed by the template \"torch.tx\" and the map \"cove.tmx\"", false, true, Outcome::STORED, "", ""},
        {"a picture of a map's own tile set", CtrlImages::TAB_ID, "emb.png", "ZOV_IMAGE",
         [](MapDependencyRoutes& t) { t.picture("emb.png"); },
         " <tileset firstgid=\"1\" name=\"emb\" tilewidth=\"8\" tileheight=\"8\">\n"
         "  <image source=\"emb.png\" width=\"16\" height=\"16\"/>\n </tileset>\n" + FOUR_TILES,
         "", imageLayer("emb.png"), showsTiles, "used by the map \"cove.tmx\"", true, true, Outcome::REFUSED, "", ""},
        {"a sprite of the name of a map's picture", CtrlSprites::TAB_ID, "cove.tmx_sign.png", "ZOV_SPRITE",
         [](MapDependencyRoutes& t) {
             t.picture("cove.tmx_sign.png", "background.png");
             t.sprite("cove.tmx_sign.png");
         },
         imageLayer("cove.tmx_sign.png"), "", imageLayer("cove.tmx_sign.png"), showsImageLayer, "", true, false,
         Outcome::STORED, "", ""},
        effectPlacedBeside("an effect a map beside places", ""),
        effectPlacedBeside("an effect a map of a folder beside places", "../levels"),
        effectPlacedBeside("an effect a map of the folder above places", ".."),
        effectPlacedBeside("an effect a map beside encrypted under the archive's key places", "", "pw"),
        {"an image layer's picture a map beside shows", CtrlImages::TAB_ID, "cove.tmx_sign.png", "ZOV_IMAGE",
         [](MapDependencyRoutes& t) { t.picture("cove.tmx_sign.png", "background.png"); },
         imageLayer("kdc://SELF/cove.tmx_sign.png"), "", imageLayer("cove.tmx_sign.png"), showsImageLayer,
         "used by the map \"cove.tmx\" of the archive \"<beside>\"", true, true, Outcome::STORED, "", "", false, "",
         "", true},
        {"a tile set a map beside reads", CtrlScenes::TAB_ID, "tiles.tsx", "ZOV_XML",
         [](MapDependencyRoutes& t) {
             t.picture("sheet.png");
             t.document("tiles.tsx", t.tileSetOn("sheet.png"));
         },
         tileSet("kdc://SELF/tiles.tsx") + FOUR_TILES, "", tileSet("tiles.tsx") + ONE_TILE, showsTiles,
         "used by the map \"cove.tmx\" of the archive \"<beside>\"", true, true, Outcome::REFUSED,
         "tilewidth=\"8\" tileheight=\"8\"", "tilewidth=\"16\" tileheight=\"16\"", true, "name=\"tiles\"",
         "name=\"stones\"", true},
        {"the picture of a tile set a map beside reads", CtrlImages::TAB_ID, "sheet.png", "ZOV_IMAGE",
         [](MapDependencyRoutes& t) {
             t.picture("sheet.png");
             t.document("tiles.tsx", t.tileSetOn("kdc://SELF/sheet.png"));
         },
         tileSet("kdc://SELF/tiles.tsx") + FOUR_TILES, "", imageLayer("sheet.png"), showsTiles,
         "used by the tile set \"tiles.tsx\" and the map \"cove.tmx\" of the archive \"<beside>\"", true, true,
         Outcome::REFUSED, "", "", true, "", "", true},
        {"a tile a map beside takes as a tile set", CtrlTiles::TAB_ID, "wall", "ZOV_TILE",
         [](MapDependencyRoutes& t) { t.tile("wall", true); }, tileSet("kdc://SELF/wall") + FOUR_TILES, "",
         tileSet("wall") + ONE_TILE, showsTiles, "used by the map \"cove.tmx\" of the archive \"<beside>\"", true,
         true, Outcome::REFUSED, "", "", false, "", "", true},
        // The map beside places an effect of that name of its own archive: the row's goes.
        effectOfItsOwnBeside("an effect of the name a map beside places from its own archive", ""),
        effectOfItsOwnBeside("an effect of the name a map of a folder beside places from its own archive", "../levels"),
    };
}

// The title of the box that refuses the Delete of the tab.
std::string deleteTitle(const Dependency& row) {
    switch (row.tab) {
        case CtrlImages::TAB_ID: return "Delete Image";
        case CtrlTiles::TAB_ID: return "Delete Tile";
        case CtrlXML::TAB_ID: return "Delete File";
        case CtrlEffects::TAB_ID: return "Delete Particle";
        case CtrlSprites::TAB_ID: return "Delete Sprite";
        default: return std::string(row.name).ends_with(".tsx") ? "Delete Tiled TileSet" : "Delete Tiled Template";
    }
}

TEST_F(MapDependencyRoutes, TheTabsDeleteRefusesWhatAStoredMapNeeds) {
    for (const Dependency& row : dependencies()) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(storeRow(row, "delete"));
        openIn(row.tab, row.name);
        const bool tileSet = row.tab == CtrlScenes::TAB_ID && std::string(row.name).ends_with(".tsx");
        std::vector<Answer> answers;
        if (tileSet) answers.push_back(this->row(SINGLE));
        answers.push_back(key(row.refusal.empty() ? SDLK_Y : SDLK_O));
        const std::vector<std::string> said = clickAnswering(row.tab, CtrlBase::ID_DELETE, answers);
        if (row.refusal.empty()) {
            EXPECT_EQ(stored(row), "") << "a block no map needs goes after the question";
        } else {
            ASSERT_FALSE(said.empty());
            EXPECT_EQ(said.back(), refusalBox(row, deleteTitle(row)));
            EXPECT_NE(stored(row), "") << "nothing was deleted";
        }
        EXPECT_TRUE(mapLoads(row));
    }
}

TEST_F(MapDependencyRoutes, DeleteFullOfAnotherMapKeepsWhatAStoredMapNeeds) {
    for (const Dependency& row : dependencies()) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(storeRow(row, "full delete"));
        storeBlock(OTHER_MAP, "ZOV_XML", ownArchive(mapText(row.otherLayers, row.objects)));
        status->listsChanged = true;
        app->updateFrame();
        const std::string before = stored(row);
        openIn(CtrlScenes::TAB_ID, OTHER_MAP);
        std::vector<Answer> answers{this->row(FULL)};
        if (row.fullDeleteReports) answers.push_back(key(SDLK_O));
        const std::vector<std::string> said = clickAnswering(CtrlScenes::TAB_ID, CtrlBase::ID_DELETE, answers);
        if (row.fullDeleteReports) {
            ASSERT_EQ(said.size(), 2u);
            EXPECT_EQ(said[1].rfind("Full delete: resources kept|", 0), 0u) << said[1];
        }
        EXPECT_EQ(loadBlock(OTHER_MAP), "<missing>") << "the other map went";
        EXPECT_TRUE(stored(row) == before) << "what the map needs stayed as it was";
        EXPECT_TRUE(mapLoads(row));
    }
}

TEST_F(MapDependencyRoutes, StoringOverAUsedNameKeepsEveryMapLoadable) {
    for (const Dependency& row : dependencies()) {
        if (!row.stores) continue;
        SCOPED_TRACE(row.what);
        {
            SCOPED_TRACE("replaced");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "replace", true));
            const std::string before = stored(row);
            std::vector<Answer> answers = changeUnderItsName(row);
            if (row.replaced == Outcome::REFUSED) answers.push_back(key(SDLK_O));
            const std::vector<std::string> said = clickAnswering(row.tab, CtrlBase::ID_SAVE, answers);
            if (row.replaced == Outcome::REFUSED) {
                const std::string box = said.empty() ? std::string() : said.back();
                EXPECT_EQ(box.rfind(storeRefusal(row), 0), 0u) << box;
                EXPECT_TRUE(box.ends_with("\nNothing was written.")) << box;
                EXPECT_TRUE(stored(row) == before) << "the stored block stays as it was";
                // The tab's unsaved item goes, as a game holds no such item of that name open.
                clickAnswering(row.tab, CtrlBase::ID_NEW, {key(SDLK_Y)});
            } else {
                EXPECT_FALSE(stored(row) == before) << "the new one is stored";
            }
            EXPECT_TRUE(mapLoads(row));
        }
        if (row.tileSetImport) {
            SCOPED_TRACE("a tile set imported over it with its picture");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "tile set import", true));
            const std::string before = stored(row);
            // tiles.tsx of 8x8 tiles on an 8x8 sheet.png: one tile where the map shows four.
            const std::string tileSetFile = tileSetFiles("import", smallPicture);
            clickTab(CtrlScenes::TAB_ID);
            dialogAnswer() = tileSetFile;
            // Import TSX/TX, Import Full, the tile set and the picture written over: Yes, Yes.
            const std::vector<std::string> said =
                clickAnswering(CtrlScenes::TAB_ID, CtrlScenes::ID_IMPORT,
                               {this->row(IMPORT_TILE_SET), this->row(FULL), key(SDLK_Y), key(SDLK_Y), key(SDLK_O)});
            ASSERT_FALSE(said.empty());
            EXPECT_NE(said.back().find("was not stored: " + theMap(row) + " uses it and would no longer load"),
                      std::string::npos)
                << said.back();
            EXPECT_TRUE(stored(row) == before) << "the stored block stays as it was";
            EXPECT_TRUE(mapLoads(row));
        }
        {
            SCOPED_TRACE("saved under a new name");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "rename"));
            const std::string before = stored(row);
            const std::string extension = std::string(row.name).ends_with(".tsx")  ? ".tsx"
                                          : std::string(row.name).ends_with(".tx") ? ".tx"
                                                                                    : "";
            openIn(row.tab, row.name);
            typeInto(panelOf(row.tab), CtrlBase::ID_NAME_FIELD, "renamed" + extension);
            clickAnswering(row.tab, CtrlBase::ID_SAVE, {});
            EXPECT_NE(loadBlock("renamed" + extension, row.type), "<missing>") << "stored under the new name";
            EXPECT_TRUE(stored(row) == before) << "the stored block stays";
            EXPECT_TRUE(mapLoads(row));
        }
        {
            SCOPED_TRACE("an older copy undeleted");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "undelete"));
            // A copy deleted and stored again: an older entry of the same name.
            const std::string before = stored(row);
            Archive::Block older;
            kit().tool().szCopy(older.name, row.name, sizeof older.name);
            kit().tool().szCopy(older.type, row.type, sizeof older.type);
            ASSERT_EQ(archive()->blockDelete(older), 0);
            storeBlock(row.name, row.type, before);
            status->listsChanged = true;
            app->updateFrame();
            openIn(CtrlUndelete::TAB_ID, row.name);
            clickAnswering(CtrlUndelete::TAB_ID, CtrlUndelete::ID_UNDELETE, {key(SDLK_O)});
            EXPECT_TRUE(stored(row) == before) << "the active block stays as it was";
            EXPECT_TRUE(mapLoads(row));
        }
    }
}

// What a store over a used name lets through, as every map still loads with it: the same tile set
// imported again with its picture (Import Full), or as text and saved over the stored one (Import
// TSX), and a document saved with an edit no map feels. The Scenes tab holds the document open
// under the name the map reads while it stores it.
TEST_F(MapDependencyRoutes, AStoreEveryMapStillLoadsWithGoesIn) {
    const auto noRefusal = [](const std::vector<std::string>& said) {
        for (const std::string& box : said) EXPECT_EQ(box.find("was not stored"), std::string::npos) << box;
    };
    for (const Dependency& row : dependencies()) {
        SCOPED_TRACE(row.what);
        if (row.tileSetImport) {
            SCOPED_TRACE("the same tile set imported with its picture");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "same tile set import", true));
            clickTab(CtrlScenes::TAB_ID);
            dialogAnswer() = tileSetFiles("same", sheetFile());
            // Import TSX/TX, Import Full, the tile set and the picture written over: Yes, Yes.
            noRefusal(clickAnswering(CtrlScenes::TAB_ID, CtrlScenes::ID_IMPORT,
                                     {this->row(IMPORT_TILE_SET), this->row(FULL), key(SDLK_Y), key(SDLK_Y)}));
            EXPECT_NE(loadBlock("tiles.tsx").find(kdc("sheet.png")), std::string::npos) << "the import is stored";
            EXPECT_TRUE(mapLoads(row));
        }
        if (row.tileSetImport) {
            SCOPED_TRACE("the same tile set imported as text and saved over it");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "same tile set text", true));
            const std::string stored = loadBlock("tiles.tsx");
            clickTab(CtrlScenes::TAB_ID);
            dialogAnswer() = tileSetFiles("text", sheetFile());
            clickAnswering(CtrlScenes::TAB_ID, CtrlScenes::ID_IMPORT, {this->row(IMPORT_TILE_SET), this->row(SINGLE)});
            // The save asks before it replaces the stored tile set: Yes.
            noRefusal(clickAnswering(CtrlScenes::TAB_ID, CtrlBase::ID_SAVE, {key(SDLK_Y)}));
            EXPECT_EQ(loadBlock("tiles.tsx"), tileSetOn("sheet.png")) << "the import is stored";
            EXPECT_TRUE(mapLoads(row));
        }
        if (!row.harmlessFrom.empty()) {
            SCOPED_TRACE("saved with an edit no map feels");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "harmless edit", true));
            editDocument(row, row.harmlessFrom, row.harmlessTo);
            noRefusal(clickAnswering(row.tab, CtrlBase::ID_SAVE, {}));
            EXPECT_NE(stored(row).find(row.harmlessTo), std::string::npos) << "the edit is stored";
            EXPECT_TRUE(mapLoads(row));
        }
    }
}

// The trial runs in a scratch archive beside the user's, which is no name of the user's: a
// refusal whose reason names the archive names the user's KDC.
TEST_F(MapDependencyRoutes, ARefusalNamesTheArchiveAsTheUserKnowsIt) {
    for (const Dependency& row : dependencies()) {
        if (std::string(row.name) != "tiles.tsx") continue;
        ASSERT_NO_FATAL_FAILURE(storeRow(row, "names the archive"));
        // The tile set stored naming a picture the archive does not hold.
        editDocument(row, "source=\"sheet.png\"", "source=\"gone.png\"");
        const std::vector<std::string> said = clickAnswering(row.tab, CtrlBase::ID_SAVE, {key(SDLK_O)});
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("Could not load image 'gone.png'"), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("'" + archivePath + "'"), std::string::npos) << said[0];
        EXPECT_EQ(said[0].find("trial"), std::string::npos) << said[0];
    }
}

// A BIX import stores pictures and tiles under the names its document gives: the 8x8 picture,
// or the sheet cut into 16x16 tiles, as the tab's own store of the row does, behind a picture of
// a name nothing uses. A document that would leave a map unloadable is refused whole before
// anything is written, in a box that names the block and the map; one that keeps it loading
// (a picture of another size on an image layer, a tile the collection shows whole) goes in.
TEST_F(MapDependencyRoutes, ABIXImportOverAUsedNameKeepsEveryMapLoadable) {
    for (const Dependency& row : dependencies()) {
        const std::string type = row.type;
        if (!row.stores || (type != "ZOV_IMAGE" && type != "ZOV_TILE")) continue;
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(storeRow(row, "bix import", true));
        const std::string before = stored(row);
        const std::string element =
            type == "ZOV_IMAGE"
                ? "<image name=\"" + std::string(row.name) + "\" source=\"" + smallPicture + "\" alphablending=\"none\"/>"
                : "<tile name=\"" + std::string(row.name) + "\" source=\"" + sheetFile() +
                      "\" alphablending=\"none\" xoffset=\"16\" yoffset=\"16\"/>";
        const std::string document = folder + "/import.xml";
        std::ofstream(document) << "<?xml version=\"1.0\"?>\n<BIX version=\"v1\" source=\"game.dat\" totalblocks=\"2\">\n"
                                << " <image name=\"fresh.png\" source=\"" << smallPicture
                                << "\" alphablending=\"none\"/>\n " << element << "\n</BIX>\n";
        std::vector<std::string> said;
        // Into the open archive: Yes; over the stored name it meets: Yes; then the summary or the refusal.
        answering({key(SDLK_Y), key(SDLK_Y), key(SDLK_O)}, said, [&] { return app->importBIX(document.c_str()); });
        ASSERT_EQ(said.size(), 3u);
        EXPECT_NE(said[1].find("Do you want to replace"), std::string::npos) << said[1];
        if (row.replaced == Outcome::REFUSED) {
            const std::string kind = type == "ZOV_IMAGE" ? "image" : "tile";
            const std::string box = "Import a Brackwell Interchange XML|Nothing was imported: the document would store "
                                    "the " + kind + " \"" + row.name +
                                    "\" over the one " + theMap(row) + " uses, and that map would no longer load: ";
            EXPECT_EQ(said[2].rfind(box, 0), 0u) << said[2];
            EXPECT_TRUE(stored(row) == before) << "the stored block stays as it was";
            EXPECT_TRUE(loadBlock("fresh.png", "ZOV_IMAGE") == "<missing>") << "nothing of the document was written";
        } else {
            EXPECT_EQ(said[2].rfind("Import a Brackwell Interchange XML|BIXv1\nImported / Total - 2 / 2", 0), 0u)
                << said[2];
            EXPECT_FALSE(stored(row) == before) << "the new one is stored";
            EXPECT_FALSE(loadBlock("fresh.png", "ZOV_IMAGE") == "<missing>") << "the rest of the document was written";
        }
        EXPECT_TRUE(mapLoads(row));
    }
}

// A map that does not load for a reason of its own counts against no change: beside it, every
// store a map that uses the block still loads with goes in (a tab's store over the name, a
// document's edit saved in the Scenes or XML tab, a BIX import, a map's Save in the Scenes tab
// and the kit's save with its tile sets), and a delete is refused only for the map it would
// break, the box saying the other does not load already, and why. Where only the map that does
// not load needs the block, the delete's question says that map uses it and does not load now.
TEST_F(MapDependencyRoutes, AMapThatDoesNotLoadAlreadyCountsAgainstNoChange) {
    const auto noRefusal = [](const std::vector<std::string>& said) {
        for (const std::string& box : said) EXPECT_EQ(box.find("was not stored"), std::string::npos) << box;
    };
    for (const Dependency& row : dependencies()) {
        SCOPED_TRACE(row.what);
        if (row.stores && row.replaced == Outcome::STORED) {
            SCOPED_TRACE("stored over its name");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "beside a broken map, replaced", true));
            ASSERT_NO_FATAL_FAILURE(storeMapBrokenBeside(row));
            const std::string before = stored(row);
            noRefusal(clickAnswering(row.tab, CtrlBase::ID_SAVE, changeUnderItsName(row)));
            EXPECT_FALSE(stored(row) == before) << "the new one is stored";
            EXPECT_TRUE(mapLoads(row));
        }
        if (!row.harmlessFrom.empty()) {
            SCOPED_TRACE("saved with an edit no map feels");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "beside a broken map, harmless edit", true));
            ASSERT_NO_FATAL_FAILURE(storeMapBrokenBeside(row));
            editDocument(row, row.harmlessFrom, row.harmlessTo);
            noRefusal(clickAnswering(row.tab, CtrlBase::ID_SAVE, {}));
            EXPECT_NE(stored(row).find(row.harmlessTo), std::string::npos) << "the edit is stored";
            EXPECT_TRUE(mapLoads(row));
        }
        const std::string type = row.type;
        if (row.stores && row.replaced == Outcome::STORED && (type == "ZOV_IMAGE" || type == "ZOV_TILE")) {
            SCOPED_TRACE("a BIX import");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "beside a broken map, bix", true));
            ASSERT_NO_FATAL_FAILURE(storeMapBrokenBeside(row));
            const std::string before = stored(row);
            const std::string document = folder + "/beside.xml";
            std::ofstream(document) << "<?xml version=\"1.0\"?>\n<BIX version=\"v1\" source=\"game.dat\" totalblocks=\"1\">\n"
                                    << (type == "ZOV_IMAGE" ? " <image name=\"" + std::string(row.name) + "\" source=\"" +
                                                                  smallPicture + "\" alphablending=\"none\"/>\n"
                                                            : " <tile name=\"" + std::string(row.name) + "\" source=\"" +
                                                                  sheetFile() +
                                                                  "\" alphablending=\"none\" xoffset=\"16\" yoffset=\"16\"/>\n")
                                    << "</BIX>\n";
            std::vector<std::string> said;
            answering({key(SDLK_Y), key(SDLK_Y), key(SDLK_O)}, said, [&] { return app->importBIX(document.c_str()); });
            ASSERT_EQ(said.size(), 3u);
            EXPECT_NE(said[1].find("Do you want to replace"), std::string::npos) << said[1];
            EXPECT_EQ(said[2].rfind("Import a Brackwell Interchange XML|BIXv1\nImported / Total - 1 / 1", 0), 0u)
                << said[2];
            EXPECT_FALSE(stored(row) == before) << "the new one is stored";
            EXPECT_TRUE(mapLoads(row));
        }
        if (!row.refusal.empty()) {
            SCOPED_TRACE("deleted");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "beside a broken map, delete"));
            ASSERT_NO_FATAL_FAILURE(storeMapBrokenBeside(row));
            const std::vector<std::string> said = deleteInItsTab(row);
            ASSERT_FALSE(said.empty());
            EXPECT_EQ(said.back().rfind(refusalBox(row, deleteTitle(row)) + brokenNote(row), 0), 0u) << said.back();
            EXPECT_NE(stored(row), "") << "nothing was deleted";
            EXPECT_TRUE(mapLoads(row));
        }
        if (row.refusal.find(" by the map ") != std::string::npos && row.refusal.find(" and ") == std::string::npos) {
            SCOPED_TRACE("deleted when only the map that does not load needs it");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "only a broken map, delete"));
            ASSERT_NO_FATAL_FAILURE(storeMapBrokenBeside(row));
            // The map that loads no longer uses the block.
            if (row.beside) {
                ASSERT_NO_FATAL_FAILURE(storeBeside(MAP, mapText("", "")));
            } else {
                storeBlock(MAP, "ZOV_XML", mapText("", ""));
            }
            openIn(row.tab, row.name);
            const bool tileSet = row.tab == CtrlScenes::TAB_ID && std::string(row.name).ends_with(".tsx");
            for (const SDL_Keycode answer : {SDLK_N, SDLK_Y}) {
                std::vector<Answer> answers;
                if (tileSet) answers.push_back(this->row(SINGLE));
                answers.push_back(key(answer));
                const std::vector<std::string> said = clickAnswering(row.tab, CtrlBase::ID_DELETE, answers);
                ASSERT_FALSE(said.empty());
                EXPECT_EQ(said.back().rfind(deleteTitle(row) + "|Are you sure you want to delete \"" + row.name + "\"", 0),
                          0u)
                    << said.back();
                EXPECT_NE(said.back().find(unloadableNote(row)), std::string::npos) << said.back();
                EXPECT_EQ(stored(row).empty(), answer == SDLK_Y);
            }
        }
    }
}

// An archive beside under a key the row's archive does not hold (a game's levels made ready to
// ship beside its effects and pictures) could not be searched: each kind's tab, on a block no map
// it can read uses, asks before a save replaces it under its name and before its Delete, saying
// that archive's maps may still use it, and the answer stands. A sprite, which no map names, and
// a template, which a map reads from its own archive only, get the usual questions.
TEST_F(MapDependencyRoutes, TheTabsQuestionsSayAnArchiveBesideUnderAnotherKeyMayStillUseTheBlock) {
    const std::string shipped = archiveFolder + "/shipped.kdc";
    ASSERT_NO_FATAL_FAILURE(storeLockedArchive(shipped));
    const std::string note = "\nIt may still be used by the maps of the archive \"shipped.kdc\": they are encrypted "
                             "under a key this archive does not hold, so they could not be searched.";
    for (const Dependency& row : dependencies()) {
        // A map of another archive names no sprite, and reads its templates from its own archive.
        const std::string type = row.type;
        const bool mapsNameIt =
            type != "ZOV_SPRITE" && (type != "ZOV_XML" || std::string(row.name).ends_with(".tsx"));
        // Rows whose block only the map needs: a tile set or template between them still would.
        const bool onlyTheMapNeedsIt =
            row.refusal.find(" by the map ") != std::string::npos && row.refusal.find(" and ") == std::string::npos;
        if (row.beside || (mapsNameIt && !onlyTheMapNeedsIt)) continue;
        SCOPED_TRACE(row.what);
        // The row's archive, whose map no longer uses the block: what the shipped archive's maps
        // do is not known.
        const auto prepare = [&](const char* route) {
            storeRow(row, route);
            storeBlock(MAP, "ZOV_XML", mapText("", ""));
        };
        const auto says = [&](const std::string& box, const std::string& tail) {
            if (mapsNameIt) {
                EXPECT_TRUE(box.ends_with(note + tail)) << box;
            } else {
                EXPECT_EQ(box.find("could not be searched"), std::string::npos) << box;
            }
        };
        std::vector<Answer> replacing;
        {
            SCOPED_TRACE("replaced under its name, declined");
            ASSERT_NO_FATAL_FAILURE(prepare("locked beside, replace"));
            const std::string before = stored(row);
            if (row.tab == CtrlImages::TAB_ID || row.tab == CtrlEffects::TAB_ID) {
                // A new picture, or the effect "spare", saved under the name.
                replacing = changeUnderItsName(row);
            } else if (type == "ZOV_XML") {
                // Another document saved under the name.
                const std::string spare = "spare_" + std::string(row.name);
                document(spare, before);
                status->listsChanged = true;
                app->updateFrame();
                openIn(row.tab, spare);
                typeInto(panelOf(row.tab), CtrlBase::ID_NAME_FIELD, row.name);
                replacing = {key(SDLK_Y)};
            }
            if (!replacing.empty()) {
                replacing.back() = key(SDLK_N);
                const std::vector<std::string> said = clickAnswering(row.tab, CtrlBase::ID_SAVE, replacing);
                ASSERT_FALSE(said.empty());
                EXPECT_EQ(said.back().find("|The archive already holds "), said.back().find('|')) << said.back();
                says(said.back(), "\nDo you want to replace it?");
                EXPECT_TRUE(stored(row) == before) << "No replaced it";
            }
        }
        ASSERT_NO_FATAL_FAILURE(prepare("locked beside, delete"));
        openIn(row.tab, row.name);
        const bool tileSet = row.tab == CtrlScenes::TAB_ID && std::string(row.name).ends_with(".tsx");
        for (const SDL_Keycode answer : {SDLK_N, SDLK_Y}) {
            SCOPED_TRACE(answer == SDLK_N ? "deleted, declined" : "deleted");
            std::vector<Answer> answers;
            if (tileSet) answers.push_back(this->row(SINGLE));
            answers.push_back(key(answer));
            const std::vector<std::string> said = clickAnswering(row.tab, CtrlBase::ID_DELETE, answers);
            ASSERT_FALSE(said.empty());
            EXPECT_EQ(said.back().rfind(deleteTitle(row) + "|Are you sure you want to delete \"" + row.name + "\"", 0), 0u)
                << said.back();
            says(said.back(), "");
            EXPECT_EQ(stored(row).empty(), answer == SDLK_Y);
        }
    }
    std::filesystem::remove(shipped);
}

// An archive made ready to ship with either of the Lk panel's buttons: every map of it, and every
// map beside that names its blocks, loads in a game that opens it with the password, by the
// archive's id and by its path, showing what the block gives it (the map naming it by its own
// archive's address, by a plain name, through a tile set or a template); so it does in the
// editor that holds the archive open, whose Delete still refuses what a map needs.
TEST_F(MapDependencyRoutes, EveryMapLoadsWithThePasswordOnceEitherButtonEncryptsTheArchive) {
    for (const int button : {SET_KEY, INDEX_LOCK}) {
        SCOPED_TRACE(button == SET_KEY ? "Set key" : "Encrypt index");
        for (const Dependency& row : dependencies()) {
            SCOPED_TRACE(row.what);
            ASSERT_NO_FATAL_FAILURE(storeRow(row, button == SET_KEY ? "set key" : "encrypt index", true));
            ASSERT_NO_FATAL_FAILURE(encryptAsAUser(button));
            EXPECT_TRUE(gameLoads(row, false)) << "by the archive's id";
            EXPECT_TRUE(gameLoads(row, true)) << "by the archive's path";
            EXPECT_TRUE(mapLoads(row)) << "in the editor";
            if (row.refusal.empty()) continue;
            if (row.key) {
                // The password now differs from the key of the archive beside: its maps cannot be
                // searched, and the delete's question says so.
                openIn(row.tab, row.name);
                const std::vector<std::string> asked = clickAnswering(row.tab, CtrlBase::ID_DELETE, {key(SDLK_N)});
                ASSERT_FALSE(asked.empty());
                const std::string& question = asked.back();
                EXPECT_NE(question.find("\"" + besideName() + "\""),
                          std::string::npos)
                    << question;
                EXPECT_NE(question.find("encrypted under a key this archive does not hold"), std::string::npos)
                    << question;
                EXPECT_NE(stored(row), "") << "No deleted it";
                continue;
            }
            const std::vector<std::string> said = deleteInItsTab(row);
            ASSERT_FALSE(said.empty());
            EXPECT_EQ(said.back(), refusalBox(row, deleteTitle(row)));
            EXPECT_NE(stored(row), "") << "nothing was deleted";
        }
    }
}

// A map's save that writes over a tile set the map was read with, which the map beside reads
// too: the Scenes tab's Save of an edit, and the kit's save with its tile sets. Where the row's
// map and the map that does not load are of the archive beside, the map saved is another of the
// row's archive that reads the tile set.
TEST_F(MapDependencyRoutes, AMapThatDoesNotLoadAlreadyLetsAMapSaveThrough) {
    for (const Dependency& row : dependencies()) {
        if (std::string(row.name) != "tiles.tsx") continue;
        SCOPED_TRACE(row.what);
        const char* saved = row.beside ? OTHER_MAP : MAP;
        const auto storeSaved = [&] {
            if (!row.beside) return;
            storeBlock(OTHER_MAP, "ZOV_XML", ownArchive(mapText(row.layers, row.objects)));
            status->listsChanged = true;
            app->updateFrame();
        };
        {
            SCOPED_TRACE("the Scenes tab's Save");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "beside a broken map, map save"));
            ASSERT_NO_FATAL_FAILURE(storeMapBrokenBeside(row));
            storeSaved();
            Dependency map = row;
            map.tab = CtrlScenes::TAB_ID;
            map.name = saved;
            editDocument(map, "name=\"marker\"", "name=\"flag\"");
            const std::vector<std::string> said = clickAnswering(CtrlScenes::TAB_ID, CtrlBase::ID_SAVE, {});
            for (const std::string& box : said) ADD_FAILURE() << box;
            EXPECT_NE(loadBlock(saved).find("flag"), std::string::npos) << "the edit is stored";
            EXPECT_TRUE(mapLoads(row));
        }
        {
            SCOPED_TRACE("the kit's save with its tile sets");
            ASSERT_NO_FATAL_FAILURE(storeRow(row, "beside a broken map, kit save"));
            ASSERT_NO_FATAL_FAILURE(storeMapBrokenBeside(row));
            storeSaved();
            const std::string tileSet = loadBlock("tiles.tsx");
            const int id = kit().sceneMgr().load(status->archiveId, saved, nullptr);
            ASSERT_GT(id, 0);
            EXPECT_EQ(kit().sceneMgr().get(id)->save(saved, saved, archivePath.c_str(), true), 0);
            kit().sceneMgr().close(id);
            EXPECT_NE(loadBlock("tiles.tsx"), tileSet) << "the save wrote the tile set over";
            EXPECT_TRUE(mapLoads(row));
        }
    }
}

// A map saved back unchanged with its tile sets writes them back byte for byte as stored: no
// write-over, so no other map is tried, however many share them.
TEST_F(MapDependencyRoutes, AMapSavedBackUnchangedTriesNoOtherMap) {
    constexpr int MAPS = 12;
    ASSERT_NO_FATAL_FAILURE(newArchive("many maps"));
    picture("sheet.png");
    document("tiles.tsx", tileSetOn("sheet.png"));
    storeBlock(MAP, "ZOV_XML", ownArchive(mapText(tileSet("tiles.tsx") + FOUR_TILES, "")));
    // Every map as the kit writes it, sharing the tile set the first save writes.
    const auto save = [&](const std::string& from, const std::string& as) {
        const int id = kit().sceneMgr().load(status->archiveId, from.c_str(), nullptr);
        if (id <= 0) return id;
        const int saved = kit().sceneMgr().get(id)->save(as.c_str(), as.c_str(), archivePath.c_str(), true);
        kit().sceneMgr().close(id);
        return saved;
    };
    const auto named = [](int i) {
        std::string name = i == 0 ? std::string(MAP) : "m";
        if (i > 0) name += std::to_string(i) + ".tmx";
        return name;
    };
    for (int i = 0; i < MAPS; ++i) ASSERT_EQ(save(MAP, named(i)), 0);
    const std::vector<std::string> before = activeBlocks();

    const unsigned trials = storedMapTrialCount();
    ASSERT_EQ(save("m5.tmx", "m5.tmx"), 0);
    EXPECT_EQ(storedMapTrialCount() - trials, 0u) << "other maps were tried";
    for (int i = 0; i < MAPS; ++i) {
        const std::string name = named(i);
        const int id = kit().sceneMgr().load(status->archiveId, name.c_str(), nullptr);
        EXPECT_GT(id, 0) << name << ": " << kit().sceneMgr().getLoadError().c_str();
        if (id > 0) {
            EXPECT_GT(kit().sceneMgr().get(id)->getTileResourceID(1), 0) << name;
            kit().sceneMgr().close(id);
        }
    }
    EXPECT_EQ(activeBlocks(), before) << "nothing new was stored";
}

// A BIX refusal names only what breaks the maps: the map's image-layer picture, which takes a
// picture of any size, goes unnamed beside its tile set's picture, which breaks it.
TEST_F(MapDependencyRoutes, ABIXRefusalNamesOnlyWhatBreaksTheMaps) {
    for (const Dependency& row : dependencies()) {
        if (std::string(row.name) != "sheet.png") continue;
        SCOPED_TRACE(row.what);
        Dependency signed_ = row;
        const std::string own = row.beside ? "kdc://SELF/" : "";
        signed_.layers = row.layers + " <imagelayer id=\"3\" name=\"sign\">\n  <image source=\"" + own +
                         "sign.png\"/>\n </imagelayer>\n";
        signed_.store = [&row](MapDependencyRoutes& t) {
            row.store(t);
            t.picture("sign.png", "background.png");
        };
        ASSERT_NO_FATAL_FAILURE(storeRow(signed_, "bix names what breaks"));
        const std::string document = folder + "/two.xml";
        std::ofstream(document) << "<?xml version=\"1.0\"?>\n<BIX version=\"v1\" source=\"game.dat\" totalblocks=\"2\">\n"
                                << " <image name=\"sign.png\" source=\"" << smallPicture << "\" alphablending=\"none\"/>\n"
                                << " <image name=\"sheet.png\" source=\"" << smallPicture << "\" alphablending=\"none\"/>\n"
                                << "</BIX>\n";
        std::vector<std::string> said;
        answering({key(SDLK_Y), key(SDLK_Y), key(SDLK_O)}, said, [&] { return app->importBIX(document.c_str()); });
        ASSERT_EQ(said.size(), 3u);
        EXPECT_NE(said[1].find("Do you want to replace"), std::string::npos) << said[1];
        EXPECT_EQ(said[2].rfind("Import a Brackwell Interchange XML|Nothing was imported: the document would store the "
                                "image \"sheet.png\" over the one " + theMap(row) + " uses",
                                0),
                  0u)
            << said[2];
        EXPECT_EQ(said[2].find("sign.png"), std::string::npos) << said[2];
    }
}

// Saving another picture under the name of a tile sheet two maps of the archive use asks first,
// naming what reads it.
TEST_F(MapDependencyRoutes, AReplaceQuestionNamesWhatReadsTheStoredPicture) {
    for (const Dependency& row : dependencies()) {
        if (std::string(row.name) != "sheet.png" || row.beside) continue;
        ASSERT_NO_FATAL_FAILURE(storeRow(row, "replace names the maps"));
        storeBlock(OTHER_MAP, "ZOV_XML", ownArchive(mapText(row.layers, row.objects)));
        status->listsChanged = true;
        app->updateFrame();
        const std::string before = stored(row);
        std::vector<Answer> answers = changeUnderItsName(row);
        answers.back() = key(SDLK_N);
        const std::vector<std::string> said = clickAnswering(row.tab, CtrlBase::ID_SAVE, answers);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0],
                  "Replace image|The archive already holds an image named \"sheet.png\", used by the tile set "
                  "\"tiles.tsx\", the map \"cove.tmx\" and the map \"other.tmx\", which will read the new one.\n"
                  "Do you want to replace it?");
        EXPECT_TRUE(stored(row) == before) << "No keeps the stored picture";
    }
}

// Many maps place the effect or show the picture, and ten backup copies of the archive lie beside
// it, whose maps name the block by the archive's address: the Delete, refused, loads each map
// that needs the block once, where it is stored, as a game does, copying no archive; a store over
// the picture's name writes the new one once, into one scratch archive every map is tried
// against, and loads each map once.
TEST_F(MapDependencyRoutes, ManyMapsAndCopiesBesideAreJudgedWithoutAnArchiveCopiedPerMap) {
    constexpr int MAPS = 20;
    constexpr int COPIES = 10;
    for (const Dependency& row : dependencies()) {
        const std::string what = row.what;
        if (what != "an effect" && what != "an image layer's picture") continue;
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(storeRow(row, "many maps"));
        const std::string byAddress = row.tab == CtrlImages::TAB_ID ? imageLayer("kdc://SELF/cove.tmx_sign.png") : "";
        // Appended, not prefixed: GCC 12 warns of a prefix to a number's string.
        const auto named = [](std::string stem, int number, const char* extension) {
            return stem.append(std::to_string(number)).append(extension);
        };
        for (int i = 1; i < MAPS; ++i)
            storeBlock(named("m", i, ".tmx"), "ZOV_XML", ownArchive(mapText(byAddress, row.objects)));
        for (int c = 0; c < COPIES; ++c)
            std::filesystem::copy_file(archivePath, named(archivePath.substr(0, archivePath.size() - 4) + " backup ", c,
                                                          ".kdc"));
        status->listsChanged = true;
        app->updateFrame();
        unsigned judged = 0;
        for (const StoredItemQuestion::User& level : levelsNeeding(status->archiveId, row.name, row.type))
            judged += level.kind == "map" ? 1 : 0;
        ASSERT_GE(judged, unsigned(MAPS * COPIES)) << "the copies' maps need it too";
        {
            SCOPED_TRACE("deleted");
            const unsigned loads = storedMapTrialCount(), scratches = scratchArchivesMadeCount();
            openIn(row.tab, row.name);
            const std::vector<std::string> said = clickAnswering(row.tab, CtrlBase::ID_DELETE, {key(SDLK_O)});
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].rfind(deleteTitle(row) + "|\"" + row.name + "\" cannot be deleted", 0), 0u) << said[0];
            EXPECT_NE(stored(row), "") << "nothing was deleted";
            EXPECT_EQ(storedMapTrialCount() - loads, judged);
            EXPECT_EQ(scratchArchivesMadeCount() - scratches, 0u);
        }
        if (row.tab == CtrlImages::TAB_ID) {
            SCOPED_TRACE("stored over its name");
            const std::string before = stored(row);
            const unsigned loads = storedMapTrialCount(), scratches = scratchArchivesMadeCount();
            for (const std::string& box : clickAnswering(row.tab, CtrlBase::ID_SAVE, changeUnderItsName(row)))
                EXPECT_EQ(box.find("was not stored"), std::string::npos) << box;
            EXPECT_FALSE(stored(row) == before) << "the new one is stored";
            EXPECT_EQ(storedMapTrialCount() - loads, judged);
            EXPECT_EQ(scratchArchivesMadeCount() - scratches, 1u);
        }
        EXPECT_TRUE(mapLoads(row));
    }
}

}  // namespace
