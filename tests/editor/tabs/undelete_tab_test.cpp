// The Undelete tab: which deleted entries it lists, restoring an entry with its companion
// image, under a new name when its own is taken, and the refusals, which leave the archive's
// index exactly as it was.
#include <Kestrova/Image.h>
#include <Kestrova/Particle.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/WidgetComboBox.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "../text_fit_faults.h"
#include "editors/ctrl_effects.h"
#include "editors/effects_ids.h"
#include "tab_test_fixture.h"
#include "scenes/ctrl_scenes.h"
#include "tabs/ctrl_images.h"
#include "tabs/ctrl_undelete.h"
#include "tabs/ctrl_xml.h"

using namespace Kestrova;

namespace {

// The Undelete tab with its last change failing, as an index write error would.
class FailingCommitUndelete : public CtrlUndelete {
public:
    FailingCommitUndelete(ResourceManager* resources, GlobalStatus* status)
        : CtrlUndelete("UndeleteProbe", 242, resources, status) {}
    int commits = 0;

protected:
    int commitUndelete(Archive&, unsigned, const char*) override {
        ++commits;
        return -1;
    }
};

class UndeleteTab : public TabTest {
protected:
    void SetUp() override {
        TabTest::SetUp();
        undelete = tab<CtrlUndelete>(CtrlUndelete::TAB_ID);
        ASSERT_NE(undelete, nullptr);
        panel = panelNamed("Undelete");
        ASSERT_NE(panel, nullptr);
    }
    // A sprite "name" with its hidden image, both deleted as the Sprites tab deletes them.
    void deletedSprite(const std::string& name) {
        addBlock(name, "ZOV_SPRITE", "sprite");
        addBlock("#S_" + name, "ZOV_IMAGE", "picture");
        deleteBlock(name, "ZOV_SPRITE");
        deleteBlock("#S_" + name, "ZOV_IMAGE");
    }
    // A sprite "name" of `frames` 16 x 16 frames in one row, each frame its own colour from
    // `shade`, saved with its sheet through the kit and deleted as the Sprites tab deletes it.
    // The sheet's pixels, as saved.
    std::vector<uint32_t> savedAndDeletedSprite(const std::string& name, int frames, uint8_t shade) {
        SDL_Surface* sheet = SDL_CreateSurface(16 * frames, 16, SDL_PIXELFORMAT_ARGB8888);
        for (int frame = 0; frame < frames; ++frame) {
            const SDL_Rect cell{16 * frame, 0, 16, 16};
            SDL_FillSurfaceRect(sheet, &cell, 0xFF000000u | uint32_t(shade) << 16 | uint32_t(frame * 30) << 8);
        }
        const std::vector<uint32_t> pixels = pixelsOf(sheet);
        SDL_IOStream* stream = SDL_IOFromDynamicMem();
        EXPECT_TRUE(IMG_SavePNG_IO(sheet, stream, false));
        SDL_DestroySurface(sheet);
        std::vector<uint8_t> png(size_t(SDL_TellIO(stream)));
        SDL_SeekIO(stream, 0, SDL_IO_SEEK_SET);
        SDL_ReadIO(stream, png.data(), png.size());
        SDL_CloseIO(stream);
        const int sprite = kit().spriteMgr().loadFromBuffer(png.data(), int(png.size()), name.c_str(), 16, 16);
        EXPECT_GT(sprite, 0);
        if (sprite > 0) {
            EXPECT_EQ(kit().spriteMgr().get(sprite)->save(status->archiveId, ""), 0);
            kit().spriteMgr().close(sprite);
        }
        EXPECT_EQ(kit().spriteMgr().remove(status->archiveId, name.c_str()), 0);
        return pixels;
    }
    static std::vector<uint32_t> pixelsOf(SDL_Surface* surface) {
        std::vector<uint32_t> pixels;
        SDL_Surface* argb = surface ? SDL_ConvertSurface(surface, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        if (!argb) return pixels;
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            pixels.insert(pixels.end(), row, row + argb->w);
        }
        SDL_DestroySurface(argb);
        return pixels;
    }
    // The pixels of the sheet the stored sprite "name" is drawn from, read through the kit.
    std::vector<uint32_t> storedSheet(const std::string& name) {
        const int sprite = kit().spriteMgr().load(status->archiveId, name.c_str());
        if (sprite <= 0) return {};
        Image* sheet = kit().imageMgr().get(kit().spriteMgr().get(sprite)->getImage());
        std::vector<uint32_t> pixels = sheet ? pixelsOf(sheet->getSurface()) : std::vector<uint32_t>{};
        kit().spriteMgr().close(sprite);
        return pixels;
    }
    // A 16 x 16 picture stored as image block `name`, or with `sprite` as a sprite of one frame.
    void storePicture(const std::string& name, bool sprite) {
        SDL_Surface* surface = SDL_CreateSurface(16, 16, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillSurfaceRect(surface, nullptr, 0xFF20A040u);
        const int image = kit().imageMgr().loadFromSurface(surface, (sprite ? name + "Sheet" : name).c_str());
        SDL_DestroySurface(surface);
        ASSERT_GT(image, 0);
        if (!sprite) {
            ASSERT_EQ(kit().imageMgr().get(image)->save(status->archiveId, name.c_str()), 0);
            kit().imageMgr().close(image);
            return;
        }
        const int id = kit().spriteMgr().create(name.c_str());
        ASSERT_GT(id, 0);
        ASSERT_EQ(kit().spriteMgr().get(id)->assignImage(image, 1), 0);
        ASSERT_TRUE(kit().spriteMgr().get(id)->setOffset(16, 16));
        ASSERT_EQ(kit().spriteMgr().get(id)->save(status->archiveId, ""), 0);
        kit().spriteMgr().close(id);
    }
    // A particle effect showing the stored picture `picture` (an image, or with `sprite` a
    // sprite), saved `saves` times with its own copy of it and deleted as the Effects tab deletes
    // it. Each save writes the copy under a new companion name and deletes the one before, so
    // three saves leave the first save's copy deleted beside the effect's own.
    void deletedEffect(const std::string& name, const std::string& picture, bool sprite, int saves = 1) {
        const int id = kit().particleMgr().create(name.c_str());
        ASSERT_GT(id, 0);
        ParticleEmitter* emitter = kit().particleMgr().get(id);
        const int shown = sprite ? kit().spriteMgr().load(status->archiveId, picture.c_str())
                                 : kit().imageMgr().load(status->archiveId, picture.c_str());
        ASSERT_GT(shown, 0);
        ASSERT_TRUE(emitter->setVisual(sprite ? PV_SPRITE : PV_IMAGE, shown, -1));
        for (int save = 0; save < saves; ++save) ASSERT_EQ(emitter->save(status->archiveId, name.c_str()), 0);
        kit().particleMgr().close(id);
        if (sprite)
            kit().spriteMgr().close(shown);
        else
            kit().imageMgr().close(shown);
        ASSERT_EQ(kit().particleMgr().remove(status->archiveId, name.c_str()), 0);
    }
    // A panel `name` of a frame and the widgets `children`, saved and deleted as the GUI tab does.
    void deletedPanel(const std::string& name, const std::vector<std::string>& children) {
        const int id = kit().guiMgr().create(name.c_str(), GUIMgr::KIND_PANEL);
        ASSERT_GT(id, 0);
        Panel* built = kit().guiMgr().getPanel(id);
        int widgetId = 1;
        for (const std::string& child : children) ASSERT_NE(built->createButton(child.c_str(), widgetId++), nullptr);
        ASSERT_EQ(built->save(status->archiveId), 0);
        kit().guiMgr().close(id);
        ASSERT_EQ(kit().guiMgr().remove(status->archiveId, name.c_str()), 0);
    }
    // A panel `name` saved first with its frame alone, then again with the buttons `children`
    // added, as a user saves a new panel before filling it; deleted as the GUI tab does. The
    // later save keeps the frame's and the panel's places in the index, so the widgets come
    // after the panel's own entry.
    void deletedPanelSavedTwice(const std::string& name, const std::vector<std::string>& children) {
        const int id = kit().guiMgr().create(name.c_str(), GUIMgr::KIND_PANEL);
        ASSERT_GT(id, 0);
        Panel* built = kit().guiMgr().getPanel(id);
        ASSERT_EQ(built->save(status->archiveId), 0);
        int widgetId = 1;
        for (const std::string& child : children) ASSERT_NE(built->createButton(child.c_str(), widgetId++), nullptr);
        ASSERT_EQ(built->save(status->archiveId), 0);
        kit().guiMgr().close(id);
        ASSERT_EQ(kit().guiMgr().remove(status->archiveId, name.c_str()), 0);
    }
    // The short names of the widgets of the stored panel `name`; {"not loaded"} when it does not
    // load.
    std::vector<std::string> storedPanelWidgets(const std::string& name) {
        const int id = kit().guiMgr().load(status->archiveId, name.c_str());
        if (id <= 0) return {"not loaded"};
        Kestrova::vector<Panel::WidgetInfo> infos;
        kit().guiMgr().getPanel(id)->getWidgetInfoList(infos);
        kit().guiMgr().close(id);
        std::vector<std::string> names;
        for (const Panel::WidgetInfo& info : infos) names.push_back(info.name.c_str());
        return names;
    }
    // The map "lvlB.tmx" of one tile layer drawn from the tile set "tiles_1.tsx" (sheet
    // "tiles.png"), an image layer showing "sky.png" and, with `crate`, an object made from the
    // template "crate.tx", which names the tile set too; stored in that order, as the kit stores
    // a map with what it uses. The tile set alone, without `tileSet`.
    void storeMap(bool tileSet, bool crate, const std::string& mapName = "lvlB.tmx") {
        storePicture("tiles.png", false);
        storePicture("sky.png", false);
        if (tileSet)
            addBlock("tiles_1.tsx", "ZOV_XML",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" name=\"tiles\" "
                     "tilewidth=\"16\" tileheight=\"16\" tilecount=\"1\" columns=\"1\">\n <image "
                     "source=\"tiles.png\" width=\"16\" height=\"16\"/>\n</tileset>\n");
        if (crate)
            addBlock("crate.tx", "ZOV_XML",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <tileset firstgid=\"1\" "
                     "source=\"tiles_1.tsx\"/>\n <object gid=\"1\" width=\"16\" height=\"16\"/>\n</template>\n");
        const std::string object =
            crate ? " <objectgroup id=\"3\" name=\"things\">\n  <object id=\"1\" template=\"crate.tx\" x=\"0\" "
                    "y=\"16\"/>\n </objectgroup>\n"
                  : "";
        addBlock(mapName, "ZOV_XML",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
                 "renderorder=\"right-down\" width=\"2\" height=\"2\" tilewidth=\"16\" tileheight=\"16\" "
                 "infinite=\"0\" nextlayerid=\"4\" nextobjectid=\"2\">\n <tileset firstgid=\"1\" "
                 "source=\"tiles_1.tsx\"/>\n <layer id=\"1\" name=\"ground\" width=\"2\" height=\"2\">\n  "
                 "<data encoding=\"csv\">1,1,1,1</data>\n </layer>\n <imagelayer id=\"2\" name=\"sky\">\n  "
                 "<image source=\"sky.png\" width=\"16\" height=\"16\"/>\n </imagelayer>\n" +
                     object + "</map>\n");
    }
    // The list's entries, each the text of its rows: a row that begins with two spaces goes on
    // the entry above it.
    std::vector<std::string> entriesListed() {
        std::vector<std::string> entries;
        for (const std::string& row : listed(panel)) {
            if (row.rfind("  ", 0) == 0 && !entries.empty())
                entries.back().append(" ").append(row, 2, std::string::npos);
            else
                entries.push_back(row);
        }
        return entries;
    }
    // Selects the first row of the entry whose rows read `entry`, as a user's click does.
    void selectEntry(const std::string& entry) {
        const std::vector<std::string> entries = entriesListed();
        const auto found = std::find(entries.begin(), entries.end(), entry);
        ASSERT_NE(found, entries.end()) << entry << " is not listed";
        int starts = int(found - entries.begin()) + 1;
        const std::vector<std::string> rows = listed(panel);
        for (int row = 1; row <= int(rows.size()); ++row) {
            if (rows[size_t(row) - 1].rfind("  ", 0) != 0 && --starts == 0) {
                panel->getList(CtrlBase::ID_LIST)->setSelectedIndex(row);
                undelete->onAction(CtrlBase::ID_LIST, row);
                return;
            }
        }
    }
    // Whether the stored map `name` loads as a game loads it.
    bool mapLoads(const std::string& name) {
        const int scene = kit().sceneMgr().load(status->archiveId, name.c_str(), nullptr);
        if (scene > 0) kit().sceneMgr().close(scene);
        return scene > 0;
    }
    std::string restore(CtrlUndelete* tab, int expected) {
        std::string text;
        EXPECT_EQ(answering(SDLK_O, text, [&] { return tab->restoreBlock(); }), expected);
        return text;
    }

    CtrlUndelete* undelete = nullptr;
    Panel* panel = nullptr;
};

TEST_F(UndeleteTab, OnlyDeletedEntriesAreListedInIndexOrderWithoutCompanions) {
    addBlock("zeta", "ZOV_XML", "1");
    addBlock("alpha", "ZOV_FILE", "2");
    addBlock("live", "ZOV_IMAGE", "3");
    deletedSprite("hero");
    deleteBlock("zeta", "ZOV_XML");
    addBlock("zeta", "ZOV_XML", "4");
    deleteBlock("zeta", "ZOV_XML");
    deleteBlock("alpha", "ZOV_FILE");

    ASSERT_EQ(undelete->refreshList(), 0);
    EXPECT_EQ(entriesListed(),
              (std::vector<std::string>{"zeta (XML, deleted 1st)", "alpha", "hero", "zeta (XML, deleted 2nd)"}));

    select(undelete, panel, "hero");
    EXPECT_EQ(labelText(panel, CtrlUndelete::ID_TYPE), "ZOV_SPRITE");
    EXPECT_EQ(labelText(panel, CtrlUndelete::ID_SIZE), "Size: 6 B");
    EXPECT_TRUE(panel->getCheckBox(CtrlUndelete::ID_RAW)->isChecked());
    EXPECT_TRUE(enabled(panel, CtrlUndelete::ID_UNDELETE));
    undelete->updateControls();
    for (int id : {CtrlBase::ID_NEW, CtrlBase::ID_SAVE, CtrlBase::ID_DELETE}) EXPECT_FALSE(enabled(panel, id)) << id;

    // A click on a storage box does not change what it shows.
    panel->getCheckBox(CtrlUndelete::ID_CRYPTED)->setChecked(true);
    undelete->onAction(CtrlUndelete::ID_CRYPTED, 1);
    EXPECT_TRUE(panel->getCheckBox(CtrlUndelete::ID_RAW)->isChecked());
    EXPECT_FALSE(panel->getCheckBox(CtrlUndelete::ID_CRYPTED)->isChecked());

    // A re-listing ends with nothing shown.
    undelete->refreshList();
    EXPECT_EQ(labelText(panel, CtrlUndelete::ID_TYPE), CtrlUndelete::NO_BLOCK);
    EXPECT_EQ(undelete->onAction(0, 0), 4);
    EXPECT_FALSE(enabled(panel, CtrlUndelete::ID_UNDELETE));
}

TEST_F(UndeleteTab, ASpriteComesBackWithItsImage) {
    deletedSprite("hero");
    undelete->refreshList();
    select(undelete, panel, "hero");
    EXPECT_EQ(restore(undelete, 0), "Undelete a block|Block was recovered:| Name: hero| Type: ZOV_SPRITE| With the blocks stored with it:|  "
                                        "\"#S_hero\" (ZOV_IMAGE)");
    EXPECT_EQ(blockBytes("hero", "ZOV_SPRITE"), "sprite");
    EXPECT_EQ(blockBytes("#S_hero", "ZOV_IMAGE"), "picture");
    EXPECT_TRUE(listed(panel).empty());
    EXPECT_EQ(labelText(panel, CtrlUndelete::ID_TYPE), CtrlUndelete::NO_BLOCK);
    EXPECT_TRUE(status->listsChanged);
}

// A built-in item's name begins with '@', which its hidden image's name leaves out.
TEST_F(UndeleteTab, AnItemNamedLikeABuiltInOneComesBackWithItsHiddenImage) {
    addBlock("@arrow", "ZOV_CURSOR", "cursor");
    addBlock("#C_arrow", "ZOV_IMAGE", "picture");
    deleteBlock("@arrow", "ZOV_CURSOR");
    deleteBlock("#C_arrow", "ZOV_IMAGE");
    undelete->refreshList();
    select(undelete, panel, "@arrow");
    EXPECT_EQ(restore(undelete, 0), "Undelete a block|Block was recovered:| Name: @arrow| Type: ZOV_CURSOR| With the "
                                    "blocks stored with it:|  \"#C_arrow\" (ZOV_IMAGE)");
    EXPECT_EQ(blockBytes("@arrow", "ZOV_CURSOR"), "cursor");
    EXPECT_EQ(blockBytes("#C_arrow", "ZOV_IMAGE"), "picture");
}

TEST_F(UndeleteTab, EachGenerationOfASpriteComesBackWithTheSheetDeletedWithIt) {
    const std::vector<uint32_t> older = savedAndDeletedSprite("hero", 8, 0x40);
    const std::vector<uint32_t> newer = savedAndDeletedSprite("hero", 4, 0xC0);
    ASSERT_NE(older, newer);
    clickTab(CtrlUndelete::TAB_ID);
    runFrames(2);
    struct Generation {
        const char* entry;
        const std::vector<uint32_t>* sheet;
    };
    // The newer one first: the older sheet comes first in the index.
    for (const Generation& g :
         {Generation{"hero (sprite, deleted 2nd)", &newer}, Generation{"hero (sprite, deleted 1st)", &older}}) {
        undelete->refreshList();
        ASSERT_EQ(entriesListed(), (std::vector<std::string>{"hero (sprite, deleted 1st)", "hero (sprite, deleted 2nd)"}));
        selectEntry(g.entry);
        ASSERT_EQ(labelText(panel, CtrlUndelete::ID_TYPE), "ZOV_SPRITE") << g.entry;
        EXPECT_EQ(restore(undelete, 0), "Undelete a block|Block was recovered:| Name: hero| Type: ZOV_SPRITE| With the blocks stored with it:|  "
                                        "\"#S_hero\" (ZOV_IMAGE)");
        EXPECT_EQ(storedSheet("hero"), *g.sheet) << g.entry;
        EXPECT_EQ(kit().spriteMgr().remove(status->archiveId, "hero"), 0);
    }
}

TEST_F(UndeleteTab, ATakenNameGetsANumberUnlessTheEntryHasACompanion) {
    addBlock("doc", "ZOV_XML", "old");
    deleteBlock("doc", "ZOV_XML");
    addBlock("doc", "ZOV_XML", "new");
    undelete->refreshList();
    select(undelete, panel, "doc");
    const std::string note = restore(undelete, 0);
    ASSERT_EQ(note.rfind("Undelete a block|Block was recovered:| Name: doc", 0), 0u) << note;
    const size_t from = note.find(" Name: ") + 7;
    const std::string renamed = note.substr(from, note.find("| Type") - from);
    EXPECT_GE(renamed.size(), 4u);
    EXPECT_LE(renamed.size(), 7u);
    EXPECT_EQ(renamed.find_first_not_of("0123456789", 3), std::string::npos) << renamed;
    EXPECT_EQ(blockBytes(renamed, "ZOV_XML"), "old");
    EXPECT_EQ(blockBytes("doc", "ZOV_XML"), "new");

    deletedSprite("hero");
    addBlock("hero", "ZOV_SPRITE", "again");
    undelete->refreshList();
    select(undelete, panel, "hero");
    const std::vector<std::string> before = indexEntries();
    EXPECT_EQ(restore(undelete, -1),
              "Undelete a block|Block could not be recovered.|It has an associated image and already exist.|Can not be "
              "renamed.");
    EXPECT_EQ(indexEntries(), before);
}

TEST_F(UndeleteTab, RefusedRestoresChangeNothing) {
    // The companion image is still active, so there is no deleted one to bring back.
    addBlock("arrow", "ZOV_CURSOR", "cursor");
    addBlock("#C_arrow", "ZOV_IMAGE", "picture");
    deleteBlock("arrow", "ZOV_CURSOR");
    undelete->refreshList();
    select(undelete, panel, "arrow");
    std::vector<std::string> before = indexEntries();
    EXPECT_EQ(restore(undelete, -1), "Undelete a block|Block could not be recovered.|Deleted associated image was not found.");
    EXPECT_EQ(indexEntries(), before);

    // Nothing shown: refused before anything else.
    undelete->newItem();
    EXPECT_EQ(restore(undelete, -1), "Undelete a block|Block could not be recovered.|No deleted block is selected.");
    EXPECT_EQ(indexEntries(), before);

    // An entry restored behind the tab's back cannot be shown; the tab shows nothing.
    addBlock("page", "ZOV_XML", "text");
    deleteBlock("page", "ZOV_XML");
    undelete->refreshList();
    select(undelete, panel, "arrow");
    Archive::Block page = descriptor("page", "ZOV_XML");
    const int pageIndex = static_cast<int>(indexEntries().size()) - 1;
    ASSERT_EQ(archive().blockUndelete(static_cast<unsigned>(pageIndex), nullptr), 0);
    select(undelete, panel, "page");
    EXPECT_EQ(labelText(panel, CtrlUndelete::ID_TYPE), CtrlUndelete::NO_BLOCK);
    EXPECT_EQ(labelText(panel, CtrlUndelete::ID_SIZE), "Size: 0 B");
    EXPECT_FALSE(enabled(panel, CtrlUndelete::ID_UNDELETE));
    before = indexEntries();
    EXPECT_EQ(restore(undelete, -1), "Undelete a block|Block could not be recovered.|No deleted block is selected.");
    EXPECT_EQ(indexEntries(), before);
    ASSERT_GE(archive().blockSearch(page), 0);
}

TEST_F(UndeleteTab, AFailedCommitTakesTheRestoredCompanionBack) {
    FailingCommitUndelete* failing = new (std::nothrow) FailingCommitUndelete(resources, status.get());
    ASSERT_NE(failing, nullptr);
    app->addController(failing);
    Panel* probe = panelNamed("UndeleteProbe");
    ASSERT_NE(probe, nullptr);
    deletedSprite("hero");
    failing->refreshList();
    select(failing, probe, "hero");
    const std::vector<std::string> before = indexEntries();

    EXPECT_EQ(restore(failing, -1), "Undelete a block|Block could not be recovered.");
    EXPECT_EQ(failing->commits, 1);
    EXPECT_EQ(indexEntries(), before);
    EXPECT_EQ(blockBytes("#S_hero", "ZOV_IMAGE"), "") << "the companion is deleted again";
    EXPECT_EQ(listed(probe), (std::vector<std::string>{"hero"}));
}

// An item stored in several blocks has one row, and Undelete brings all its blocks back: the
// effect and the panel load again as they were saved.
TEST_F(UndeleteTab, AnItemOfSeveralBlocksHasOneRowAndComesBackWhole) {
    storePicture("spark", false);
    storePicture("walker", true);
    deletedEffect("fxi", "spark", false);
    deletedEffect("fxs", "walker", true);
    deletedPanel("Hud", {"Play", "Score", "Sound"});
    undelete->refreshList();
    ASSERT_EQ(listed(panel), (std::vector<std::string>{"fxi", "fxs", "Hud"}));

    const struct {
        const char* row;
        const char* note;
    } cases[] = {
        {"fxi", "Undelete a block|Block was recovered:| Name: fxi| Type: ZOV_PARTICLE| With the blocks stored with it:|  "
                "\"fxi_im0\" (ZOV_IMAGE)"},
        {"fxs", "Undelete a block|Block was recovered:| Name: fxs| Type: ZOV_PARTICLE| With the blocks stored with it:|  "
                "\"fxs_sp0\" (ZOV_SPRITE)|  \"#S_fxs_sp0\" (ZOV_IMAGE)"},
        {"Hud", "Undelete a block|Block was recovered:| Name: Hud| Type: ZOV_GUIPANEL| With the blocks stored with it:|  "
                "\"Hud\" (ZOV_GUIWIDGET)|  \"Hud/Play\" (ZOV_GUIWIDGET)|  \"Hud/Score\" (ZOV_GUIWIDGET)|  "
                "\"Hud/Sound\" (ZOV_GUIWIDGET)"},
    };
    for (const auto& c : cases) {
        select(undelete, panel, c.row);
        EXPECT_EQ(restore(undelete, 0), c.note);
    }
    EXPECT_TRUE(listed(panel).empty());
    for (const char* effect : {"fxi", "fxs"}) {
        const int loaded = kit().particleMgr().load(status->archiveId, effect);
        EXPECT_GT(loaded, 0) << effect;
        if (loaded > 0) kit().particleMgr().close(loaded);
    }
    EXPECT_EQ(storedPanelWidgets("Hud"), (std::vector<std::string>{"Play", "Score", "Sound"}));
}

// A panel saved twice, and an effect saved again with a new picture, have parts written after
// their own entries; each deleted generation still comes back with its own parts, also when
// some of them were brought back one by one before.
TEST_F(UndeleteTab, ItemsSavedAgainComeBackWithThePartsDeletedWithThem) {
    storePicture("spark", false);
    storePicture("glow", false);
    deletedPanelSavedTwice("lobby", {"startBtn", "title", "logo"});
    deletedPanelSavedTwice("lobby", {"play"});
    const int effect = kit().particleMgr().create("embers");
    ASSERT_GT(effect, 0);
    for (const char* picture : {"spark", "glow"}) {
        const int shown = kit().imageMgr().load(status->archiveId, picture);
        ASSERT_GT(shown, 0);
        ASSERT_TRUE(kit().particleMgr().get(effect)->setVisual(PV_IMAGE, shown, -1));
        ASSERT_EQ(kit().particleMgr().get(effect)->save(status->archiveId, "embers"), 0);
        kit().imageMgr().close(shown);
    }
    kit().particleMgr().close(effect);
    ASSERT_EQ(kit().particleMgr().remove(status->archiveId, "embers"), 0);
    clickTab(CtrlUndelete::TAB_ID);
    runFrames(2);
    undelete->refreshList();
    // The picture the second save replaced was deleted then, alone; the effect names the later one.
    // The panel saved with three widgets first, then the one saved with one.
    ASSERT_EQ(entriesListed(), (std::vector<std::string>{"lobby (panel, 448 B)", "lobby (panel, 320 B)",
                                                       "embers_im0 (not in use: effect embers names another picture)",
                                                       "embers"}));

    // The newer panel, with nothing restored by hand.
    selectEntry("lobby (panel, 320 B)");
    EXPECT_EQ(restore(undelete, 0), "Undelete a block|Block was recovered:| Name: lobby| Type: ZOV_GUIPANEL| With the "
                                    "blocks stored with it:|  \"lobby\" (ZOV_GUIWIDGET)|  \"lobby/play\" (ZOV_GUIWIDGET)");
    EXPECT_EQ(storedPanelWidgets("lobby"), (std::vector<std::string>{"play"}));
    ASSERT_EQ(kit().guiMgr().remove(status->archiveId, "lobby"), 0);

    select(undelete, panel, "embers");
    EXPECT_EQ(restore(undelete, 0), "Undelete a block|Block was recovered:| Name: embers| Type: ZOV_PARTICLE| With the "
                                    "blocks stored with it:|  \"embers_im1\" (ZOV_IMAGE)");
    const int loaded = kit().particleMgr().load(status->archiveId, "embers");
    EXPECT_GT(loaded, 0);
    if (loaded > 0) kit().particleMgr().close(loaded);

    // The older panel after two of its widgets came back one by one, as they once could.
    const std::vector<std::string> index = indexEntries();
    for (const char* widget : {"lobby/startBtn", "lobby/logo"}) {
        const std::string deleted = std::string(widget) + "/ZOV_GUIWIDGET/deleted/";
        const auto first = std::find_if(index.begin(), index.end(),
                                        [&](const std::string& entry) { return entry.rfind(deleted, 0) == 0; });
        ASSERT_NE(first, index.end()) << widget;
        ASSERT_EQ(archive().blockUndelete(static_cast<unsigned>(first - index.begin()), nullptr), 0) << widget;
    }
    undelete->refreshList();
    ASSERT_EQ(entriesListed(), (std::vector<std::string>{"lobby (panel, 448 B)", "lobby (panel, 320 B)",
                                                       "embers_im0 (not in use: effect embers names another picture)"}));
    selectEntry("lobby (panel, 448 B)");
    EXPECT_EQ(restore(undelete, 0), "Undelete a block|Block was recovered:| Name: lobby| Type: ZOV_GUIPANEL| With the "
                                    "blocks stored with it:|  \"lobby\" (ZOV_GUIWIDGET)|  \"lobby/title\" (ZOV_GUIWIDGET)");
    EXPECT_EQ(storedPanelWidgets("lobby"), (std::vector<std::string>{"startBtn", "title", "logo"}));
}

// A block an item needs whose name another block of other bytes now has is named in the box, and
// nothing comes back; a widget block no panel lists says so.
TEST_F(UndeleteTab, AnItemWhosePartCannotComeBackIsRefusedWithThePartNamed) {
    storePicture("spark", false);
    deletedEffect("fxi", "spark", false);
    deletedPanel("Hud", {"Play"});
    addBlock("Menu/Quit", "ZOV_GUIWIDGET", "stray");
    deleteBlock("Menu/Quit", "ZOV_GUIWIDGET");
    addBlock("fxi_im0", "ZOV_IMAGE", "another picture");
    addBlock("Hud/Play", "ZOV_GUIWIDGET", "another");
    undelete->refreshList();
    ASSERT_EQ(entriesListed(),
              (std::vector<std::string>{"fxi", "Hud", "Menu/Quit (not in use: no panel lists this widget)"}));

    const struct {
        const char* row;
        const char* box;
    } cases[] = {
        {"fxi", "Undelete a block|Block could not be recovered.|Taken: \"fxi_im0\" (ZOV_IMAGE), stored with it, has its "
                "name used by another block."},
        {"Hud", "Undelete a block|Block could not be recovered.|Taken: \"Hud/Play\" (ZOV_GUIWIDGET), stored with it, has "
                "its name used by another block."},
    };
    for (const auto& c : cases) {
        select(undelete, panel, c.row);
        const std::vector<std::string> before = indexEntries();
        EXPECT_EQ(restore(undelete, -1), c.box);
        EXPECT_EQ(indexEntries(), before);
    }
}

// A widget the user took out of a panel and an effect's earlier picture or sprite are used by
// nothing once restored: their rows and the note of their restore say so, while a widget block
// an active panel still lists comes back into use.
TEST_F(UndeleteTab, ABlockNothingWouldUseSaysSoOnItsRowAndWhenRestored) {
    const int hud = kit().guiMgr().create("Hud", GUIMgr::KIND_PANEL);
    ASSERT_GT(hud, 0);
    Panel* built = kit().guiMgr().getPanel(hud);
    ASSERT_NE(built->createButton("Play", 1), nullptr);
    ASSERT_NE(built->createButton("Sound", 2), nullptr);
    ASSERT_EQ(built->save(status->archiveId), 0);
    ASSERT_EQ(built->closeWidget(2), 0);
    ASSERT_EQ(built->save(status->archiveId), 0);
    kit().guiMgr().close(hud);
    // A widget block the panel still lists, lost as a damaged archive may lose it.
    deleteBlock("Hud/Play", "ZOV_GUIWIDGET");
    storePicture("spark", false);
    storePicture("walker", true);
    const int effect = kit().particleMgr().create("fxs");
    ASSERT_GT(effect, 0);
    const int sprite = kit().spriteMgr().load(status->archiveId, "walker");
    ASSERT_TRUE(kit().particleMgr().get(effect)->setVisual(PV_SPRITE, sprite, -1));
    for (int save = 0; save < 2; ++save) ASSERT_EQ(kit().particleMgr().get(effect)->save(status->archiveId, "fxs"), 0);
    kit().particleMgr().close(effect);
    kit().spriteMgr().close(sprite);
    undelete->refreshList();
    ASSERT_EQ(entriesListed(), (std::vector<std::string>{"Hud/Play (widget of panel Hud)",
                                                       "Hud/Sound (not in use: no panel lists this widget)",
                                                       "fxs_sp0 (not in use: effect fxs names another sprite)"}));

    const struct {
        const char* entry;
        const char* note;
    } cases[] = {
        {"Hud/Sound (not in use: no panel lists this widget)",
         "Undelete a block|Block was recovered:| Name: Hud/Sound| Type: ZOV_GUIWIDGET|Not in use: no panel lists this "
         "widget."},
        {"Hud/Play (widget of panel Hud)", "Undelete a block|Block was recovered:| Name: Hud/Play| Type: ZOV_GUIWIDGET"},
        {"fxs_sp0 (not in use: effect fxs names another sprite)",
         "Undelete a block|Block was recovered:| Name: fxs_sp0| Type: ZOV_SPRITE| With the blocks stored with it:|  "
         "\"#S_fxs_sp0\" (ZOV_IMAGE)|Not in use: effect fxs names another sprite."},
    };
    for (const auto& c : cases) {
        selectEntry(c.entry);
        EXPECT_EQ(restore(undelete, 0), c.note);
    }
    EXPECT_EQ(storedPanelWidgets("Hud"), (std::vector<std::string>{"Play"}));
}

// An effect saved in the Effects tab with one sprite, then again with another, leaves its copy of
// the first deleted: the row and the restore's note say that nothing would use it, and the stored
// effect keeps showing the second.
TEST_F(UndeleteTab, AnEffectSavedAgainWithAnotherSpriteLeavesTheFirstCopyUnused) {
    storePicture("walker", true);
    storePicture("runner", true);
    clickTab(CtrlEffects::TAB_ID);
    Panel* effects = tab<CtrlEffects>(CtrlEffects::TAB_ID)->tabPanel();
    const auto pick = [&](int id, const std::string& entry) {
        const std::vector<Kestrova::string> items = TextFitFaults::itemsOf(*effects->getComboBox(id));
        const auto found = std::find(items.begin(), items.end(), Kestrova::string(entry.c_str()));
        ASSERT_NE(found, items.end()) << entry << " is not offered";
        pickEntry(effects, id, int(found - items.begin()) + 1);
    };
    clickWidget(effects, CtrlBase::ID_NEW);
    pick(EffectsId::VISUAL, "Sprite");
    pick(EffectsId::SPRITE, "walker");
    typeInto(effects, CtrlBase::ID_NAME_FIELD, "fx");
    clickWidget(effects, CtrlBase::ID_SAVE);
    runFrames(100);
    pick(EffectsId::SPRITE, "runner");
    clickWidget(effects, CtrlBase::ID_SAVE);
    runFrames(100);

    clickTab(CtrlUndelete::TAB_ID);
    app->updateFrame();
    ASSERT_EQ(entriesListed(), (std::vector<std::string>{"fx_sp0 (not in use: effect fx names another sprite)"}));
    selectEntry("fx_sp0 (not in use: effect fx names another sprite)");
    EXPECT_EQ(restore(undelete, 0), "Undelete a block|Block was recovered:| Name: fx_sp0| Type: ZOV_SPRITE| With the "
                                    "blocks stored with it:|  \"#S_fx_sp0\" (ZOV_IMAGE)|Not in use: effect fx names "
                                    "another sprite.");
    clickTab(CtrlEffects::TAB_ID);
    clickWidget(effects, CtrlBase::ID_NEW);  // the tab lets go of its effect
    const int loaded = kit().particleMgr().load(status->archiveId, "fx");
    ASSERT_GT(loaded, 0);
    eParticleVisual visual = PV_PIXEL;
    int shown = 0;
    kit().particleMgr().get(loaded)->getVisual(&visual, &shown, nullptr);
    ASSERT_EQ(visual, PV_SPRITE);
    EXPECT_EQ(kit().spriteMgr().get(shown)->getName(), "fx_sp1");
    kit().particleMgr().close(loaded);
}

// A map deleted with its tile set (as Delete Full does), its template and its pictures comes back
// whole from its own row and loads as a game loads it; the rows of its parts say whose they are.
TEST_F(UndeleteTab, AMapComesBackWithItsTileSetTemplateAndPictures) {
    storeMap(true, true);
    ASSERT_TRUE(mapLoads("lvlB.tmx"));
    for (const char* name : {"lvlB.tmx", "tiles_1.tsx", "crate.tx"}) deleteBlock(name, "ZOV_XML");
    for (const char* name : {"sky.png", "tiles.png"}) deleteBlock(name, "ZOV_IMAGE");
    undelete->refreshList();
    ASSERT_EQ(entriesListed(), (std::vector<std::string>{"tiles.png (part of tile set tiles_1.tsx)",
                                                       "sky.png (part of map lvlB.tmx)",
                                                       "tiles_1.tsx (part of map lvlB.tmx)",
                                                       "crate.tx (part of map lvlB.tmx)", "lvlB.tmx"}));

    select(undelete, panel, "lvlB.tmx");
    EXPECT_EQ(restore(undelete, 0),
              "Undelete a block|Block was recovered:| Name: lvlB.tmx| Type: ZOV_XML| With the blocks stored with it:|  "
              "\"tiles_1.tsx\" (ZOV_XML)|  \"tiles.png\" (ZOV_IMAGE)|  \"sky.png\" (ZOV_IMAGE)|  "
              "\"crate.tx\" (ZOV_XML)");
    EXPECT_TRUE(entriesListed().empty());
    EXPECT_TRUE(mapLoads("lvlB.tmx"));
}

// A map that would not load is not restored, and the box says why: a tile set gone for good (as
// after a defragmentation), one whose name a later tile set of other bytes took, a picture that
// does not load. Each case deletes the map again; its row is the newest of that name.
TEST_F(UndeleteTab, AMapThatWouldNotLoadIsNotRestoredAndTheBoxSaysWhy) {
    const struct {
        const char* what;
        bool tileSet;
        const char* afterDelete;  // the block written over the map's tile set or picture, if any
        const char* box;
    } cases[] = {
        {"tile set gone", false, "",
         "Undelete a block|Block could not be recovered.|Missing: \"tiles_1.tsx\" (ZOV_XML), stored with it, is not in "
         "the archive."},
        {"tile set taken", true, "tiles_1.tsx",
         "Undelete a block|Block could not be recovered.|Taken: \"tiles_1.tsx\" (ZOV_XML), stored with it, has its "
         "name used by another block."},
        {"picture broken", true, "sky.png", "Undelete a block|Block could not be recovered.|The map does not load: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeMap(c.tileSet, false);
        deleteBlock("lvlB.tmx", "ZOV_XML");
        if (c.tileSet) deleteBlock("tiles_1.tsx", "ZOV_XML");
        const std::string overwritten = c.afterDelete;
        if (!overwritten.empty()) addBlock(overwritten, overwritten == "sky.png" ? "ZOV_IMAGE" : "ZOV_XML", "<broken");
        undelete->refreshList();
        const std::vector<std::string> rows = listed(panel);
        const int row = int(std::find(rows.rbegin(), rows.rend(), "lvlB.tmx").base() - rows.begin());
        ASSERT_GT(row, 0);
        panel->getList(CtrlBase::ID_LIST)->setSelectedIndex(row);
        undelete->onAction(CtrlBase::ID_LIST, row);
        const std::vector<std::string> before = indexEntries();
        const std::string box = restore(undelete, -1);
        EXPECT_EQ(box.rfind(c.box, 0), 0u) << box;
        EXPECT_NE(box.back(), ' ') << "no reason: " << box;
        EXPECT_EQ(indexEntries(), before);
        EXPECT_FALSE(mapLoads("lvlB.tmx"));
    }
}

// The pictures and sprites an effect's earlier saves left deleted have rows that name the effect;
// restoring one first leaves the effect's own restore working, the part taken as in place.
TEST_F(UndeleteTab, AnEffectsEarlierPartRowsNameItAndRestoringOneFirstKeepsItsRestore) {
    storePicture("spark", false);
    storePicture("walker", true);
    deletedEffect("fxi", "spark", false, 3);
    deletedEffect("fxs", "walker", true, 3);
    undelete->refreshList();
    ASSERT_EQ(entriesListed(), (std::vector<std::string>{"fxi_im0 (part of effect fxi)", "fxi",
                                                       "fxi_im1 (not in use: effect fxi names another picture)",
                                                       "fxs_sp0 (part of effect fxs)", "fxs",
                                                       "fxs_sp1 (not in use: effect fxs names another sprite)"}));
    const struct {
        const char* part;
        const char* effect;
    } cases[] = {{"fxi_im0 (part of effect fxi)", "fxi"}, {"fxs_sp0 (part of effect fxs)", "fxs"}};
    for (const auto& c : cases) {
        selectEntry(c.part);
        const std::string note = restore(undelete, 0);
        EXPECT_EQ(note.rfind("Undelete a block|Block was recovered:", 0), 0u) << c.part;
        EXPECT_NE(note.find("|Not in use until effect " + std::string(c.effect) + " is restored."), std::string::npos)
            << note;
        select(undelete, panel, c.effect);
        EXPECT_EQ(restore(undelete, 0),
                  "Undelete a block|Block was recovered:| Name: " + std::string(c.effect) + "| Type: ZOV_PARTICLE");
        const int loaded = kit().particleMgr().load(status->archiveId, c.effect);
        EXPECT_GT(loaded, 0) << c.effect;
        if (loaded > 0) kit().particleMgr().close(loaded);
    }
}

// Long names and the notes of whose part a block is are shown whole inside the list, at the
// smallest window: a map of a 60-character name owning a tile set and a picture, an effect of a
// 59-character name whose earlier picture it no longer names.
TEST_F(UndeleteTab, LongNamesAndPartNotesShowWholeInsideTheList) {
    const std::string map = std::string(56, 'm') + ".tmx";
    const std::string effect(59, 'e');
    storeMap(true, false, map);
    for (const char* name : {map.c_str(), "tiles_1.tsx"}) deleteBlock(name, "ZOV_XML");
    storePicture("spark", false);
    deletedEffect(effect, "spark", false, 2);
    clickTab(CtrlUndelete::TAB_ID);
    runFrames(2);
    undelete->refreshList();

    const std::vector<std::string> faults = TextFitFaults::faultsOf(*panel, driver->screen().getHeight());
    std::string unfit;
    for (const std::string& fault : faults) unfit += fault + "\n";
    EXPECT_EQ(unfit, "") << "texts that do not fit";
    // Read with the line breaks taken out, every entry says all it said on one line.
    const auto joined = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    };
    std::vector<std::string> read;
    for (const std::string& entry : entriesListed()) read.push_back(joined(entry));
    EXPECT_EQ(read, (std::vector<std::string>{joined("tiles_1.tsx (part of map " + map + ")"), joined(map),
                                              joined(effect + "_im0 (not in use: effect " + effect + " names another picture)"), effect}));

    // Any row of an entry shows it.
    const std::vector<std::string> rows = listed(panel);
    const int second = int(std::find(rows.begin(), rows.end(), rows[0]) - rows.begin()) + 2;
    ASSERT_LE(second, int(rows.size()));
    ASSERT_EQ(rows[size_t(second) - 1].rfind("  ", 0), 0u) << rows[size_t(second) - 1];
    clickRow(panel, second);
    EXPECT_EQ(editText(panel, CtrlBase::ID_NAME_FIELD), "tiles_1.tsx");
    EXPECT_EQ(labelText(panel, CtrlUndelete::ID_TYPE), "ZOV_XML");
}

TEST_F(UndeleteTab, TheTabCountsEntriesAndAShorterListScrollsBackWithinItsRows) {
    const std::string map = std::string(24, 'm') + ".tmx";
    storeMap(true, false, map);
    for (const char* name : {map.c_str(), "tiles_1.tsx"}) deleteBlock(name, "ZOV_XML");
    constexpr int NOTES = 14;
    for (int i = 0; i < NOTES; ++i) {
        addBlock("note" + std::to_string(i), "ZOV_FILE", "n");
        deleteBlock("note" + std::to_string(i), "ZOV_FILE");
    }
    clickTab(CtrlUndelete::TAB_ID);
    // Blocks written beside the editor: it lists them again as after any change of the archive.
    status->listsChanged = true;
    app->updateFrame();
    runFrames(2);
    // The two map entries take more than a row each; the tab names entries, not rows.
    WidgetList* list = panel->getList(CtrlBase::ID_LIST);
    ASSERT_GT(list->getItemCount(), NOTES + 2);
    EXPECT_EQ(tabCaption(CtrlUndelete::TAB_ID), "Undelete(" + std::to_string(NOTES + 2) + ")");

    // The wheel over the list takes it down to its last rows.
    int first = 0;
    int visible = 0;
    list->getVisibleItems(&visible);
    const SDL_FPoint middle = centreOf(panel, list);
    driver->moveMouse(middle.x, middle.y);
    for (int turn = 0; turn < 100 && list->getScroll(&first) && first < list->getItemCount() - visible; ++turn) {
        driver->wheel(-1.0f);
        runFrames(1);
    }
    ASSERT_EQ(first, list->getItemCount() - visible);

    // Restored, the notes leave fewer rows than the list shows: every one is in sight.
    for (int i = 0; i < NOTES; ++i) {
        selectEntry("note" + std::to_string(i));
        restore(undelete, 0);
    }
    app->updateFrame();
    runFrames(2);
    ASSERT_LE(list->getItemCount(), visible);
    list->getScroll(&first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(tabCaption(CtrlUndelete::TAB_ID), "Undelete(2)");
}

// Deleted blocks of one name say what sets each apart: their kind, their size and, when those are
// alike too, the order they were deleted in; each row shows and brings back the block it names.
// A name of its own reads as before.
TEST_F(UndeleteTab, RowsOfOneNameSayWhatSetsEachApart) {
    Panel* xmlPanel = panelNamed("XML");
    Panel* scenesPanel = panelNamed("Scenes");
    Panel* imagesPanel = panelNamed("Images");
    ASSERT_TRUE(xmlPanel && scenesPanel && imagesPanel);
    const auto sizeText = [](uint64_t bytes) {
        char text[32];
        formatByteSize(int64_t(bytes), text, sizeof text, true);
        return std::string(text);
    };
    const auto storedSize = [&](const std::string& name, const char* type) {
        Archive::Block block = descriptor(name, type);
        return archive().blockSearch(block) >= 0 ? block.size : 0;
    };
    // Clicks the row `name` in the tab's list, then the tab's button `id`; the box that asks is
    // answered with `key`, or the choice box's button `choice` is pressed.
    const auto clickRowThen = [&](int tabId, Panel* tabPanel, const std::string& name, int id, SDL_Keycode key,
                                  int choice = 0) {
        // The program's loop notices what the routes and addBlock wrote before the tab is read.
        app->updateFrame();
        clickTab(tabId);
        runFrames(2);
        const std::vector<std::string> rows = listed(tabPanel);
        const auto row = std::find(rows.begin(), rows.end(), name);
        ASSERT_NE(row, rows.end()) << name;
        clickRow(tabPanel, int(row - rows.begin()) + 1);
        ASSERT_EQ(editText(tabPanel, CtrlBase::ID_NAME_FIELD), name);
        if (id == 0) return;
        const SDL_FPoint at = centreOf(tabPanel, tabPanel->getWidgetByID(id));
        driver->click(at.x, at.y);
        RunningClock running;
        ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
        if (choice != 0)
            script.wait(2).click([choice] { return centreOfWidget(choice); }).wait(2);
        else
            script.key(key);
        deliverWidgetEvents();
    };
    const auto xmlDelete = [&](const std::string& name) {
        clickRowThen(CtrlXML::TAB_ID, xmlPanel, name, CtrlBase::ID_DELETE, SDLK_Y);
        EXPECT_EQ(blockBytes(name, "ZOV_XML"), "") << name;
    };

    struct Row {
        std::string entry;
        std::string sizeLabel;
    };
    struct Case {
        const char* what;
        // Makes the deleted entries through the tabs; the rows they list, in list order.
        std::function<std::vector<Row>()> make;
        // The entry restored, and the block "name|type" it brings back with its bytes.
        std::string restored;
        std::string block;
        std::string bytes;
    };
    const std::string document = "<notes/>\n";
    const std::vector<Case> cases = {
        {"a map the XML tab stored a document over, which the Scenes tab then deleted",
         [&]() -> std::vector<Row> {
             storeMap(true, false, "lvlA.tmx");
             const uint64_t mapSize = storedSize("lvlA.tmx", "ZOV_XML");
             addBlock("notes.xml", "ZOV_XML", document);
             clickRowThen(CtrlXML::TAB_ID, xmlPanel, "notes.xml", 0, SDLK_UNKNOWN);
             typeInto(xmlPanel, CtrlBase::ID_NAME_FIELD, "lvlA.tmx");
             std::string question;
             const SDL_FPoint save = centreOf(xmlPanel, xmlPanel->getWidgetByID(CtrlBase::ID_SAVE));
             driver->click(save.x, save.y);
             answering(SDLK_Y, question, [&] {
                 deliverWidgetEvents();
                 return 0;
             });
             EXPECT_EQ(question.rfind("Replace map|", 0), 0u) << question;
             EXPECT_EQ(blockBytes("lvlA.tmx", "ZOV_XML"), document);
             clickRowThen(CtrlScenes::TAB_ID, scenesPanel, "lvlA.tmx", CtrlBase::ID_DELETE, SDLK_UNKNOWN, 8);
             EXPECT_EQ(blockBytes("lvlA.tmx", "ZOV_XML"), "");
             return {{"lvlA.tmx (map, " + sizeText(mapSize) + ")", "Size: " + sizeText(mapSize)},
                     {"lvlA.tmx (XML, " + sizeText(document.size()) + ")", "Size: " + sizeText(document.size())}};
         },
         "lvlA.tmx (map, ", "lvlA.tmx", ""},
        {"an image a BIX merge stored over, whose new picture the Images tab then deleted",
         [&]() -> std::vector<Row> {
             storePicture("hero2", false);
             const uint64_t oldSize = storedSize("hero2", "ZOV_IMAGE");
             SDL_Surface* picture = SDL_CreateSurface(4, 4, SDL_PIXELFORMAT_ARGB8888);
             SDL_FillSurfaceRect(picture, nullptr, 0xFFC02020u);
             EXPECT_TRUE(SDL_SaveBMP(picture, (directory + "/hero2.bmp").c_str()));
             SDL_DestroySurface(picture);
             const std::string bix = directory + "/merge.xml";
             std::ofstream(bix) << "<?xml version=\"1.0\"?>\n<BIX version=\"v1\" totalblocks=\"2\"><image name=\"hero2\" "
                                   "source=\"" << directory << "/hero2.bmp\" alphablending=\"none\"/></BIX>";
             {
                 RunningClock running;
                 ModalScript script(driver->screen(), [this](int ticked) { return app->render(ticked); });
                 script.key(SDLK_Y).key(SDLK_Y).key(SDLK_O);
                 EXPECT_EQ(app->importBIX(bix.c_str()), 0);
             }
             const uint64_t newSize = storedSize("hero2", "ZOV_IMAGE");
             EXPECT_NE(newSize, oldSize);
             clickRowThen(CtrlImages::TAB_ID, imagesPanel, "hero2", CtrlBase::ID_DELETE, SDLK_Y);
             EXPECT_EQ(storedSize("hero2", "ZOV_IMAGE"), 0u);
             return {{"hero2 (image, " + sizeText(oldSize) + ")", "Size: " + sizeText(oldSize)},
                     {"hero2 (image, " + sizeText(newSize) + ")", "Size: " + sizeText(newSize)}};
         },
         "hero2 (image, ", "hero2", ""},
        {"a document the XML tab deleted twice, alike but for its bytes, and one of a name of its own",
         [&]() -> std::vector<Row> {
             for (const char* bytes : {"<z a='1'/>", "<z a='2'/>"}) {
                 addBlock("zeta", "ZOV_XML", bytes);
                 xmlDelete("zeta");
             }
             addBlock("solo", "ZOV_XML", "<solo/>");
             xmlDelete("solo");
             return {{"zeta (XML, deleted 1st)", "Size: 10 B"},
                     {"zeta (XML, deleted 2nd)", "Size: 10 B"},
                     {"solo", "Size: 7 B"}};
         },
         "zeta (XML, deleted 1st)", "zeta", "<z a='1'/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Row> rows = c.make();
        app->updateFrame();
        clickTab(CtrlUndelete::TAB_ID);
        runFrames(2);
        // The rows of this case's names, in list order.
        std::vector<std::string> shown;
        for (const std::string& entry : entriesListed())
            for (const Row& row : rows)
                if (entry.substr(0, entry.find(' ')) == row.entry.substr(0, row.entry.find(' '))) {
                    shown.push_back(entry);
                    break;
                }
        std::vector<std::string> expected;
        for (const Row& row : rows) expected.push_back(row.entry);
        ASSERT_EQ(shown, expected);
        for (const Row& row : rows) {
            selectEntry(row.entry);
            EXPECT_EQ(labelText(panel, CtrlUndelete::ID_SIZE), row.sizeLabel) << row.entry;
        }
        // The block the row names comes back.
        const auto restored = std::find_if(rows.begin(), rows.end(), [&](const Row& row) {
            return row.entry.rfind(c.restored, 0) == 0;
        });
        ASSERT_NE(restored, rows.end());
        selectEntry(restored->entry);
        const std::string sizeLabel = labelText(panel, CtrlUndelete::ID_SIZE);
        EXPECT_EQ(restore(undelete, 0).rfind("Undelete a block|Block was recovered:| Name: " + c.block + "|", 0), 0u);
        const char* type = c.block == "hero2" ? "ZOV_IMAGE" : "ZOV_XML";
        EXPECT_EQ("Size: " + sizeText(storedSize(c.block, type)), sizeLabel);
        if (!c.bytes.empty()) {
            EXPECT_EQ(blockBytes(c.block, type), c.bytes);
        }
        if (c.block == "lvlA.tmx") {
            EXPECT_TRUE(mapLoads("lvlA.tmx"));
        }
        if (c.block == "hero2") {
            const int image = kit().imageMgr().load(status->archiveId, "hero2");
            ASSERT_GT(image, 0);
            EXPECT_EQ(kit().imageMgr().get(image)->getWidth(), 16) << "the picture set aside came back";
            kit().imageMgr().close(image);
        }
    }
}

}  // namespace
