#pragma once
// Stores an item of one of the image family's tabs (Images, Sprites, Cursors, Tiles, Fonts)
// in an archive, made by the kit as a game would, for tests that need one stored before the
// tab opens it.
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>
#include <Kestrova/Tile.h>
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "tabs/ctrl_cursors.h"
#include "tabs/ctrl_fonts.h"
#include "tabs/ctrl_images.h"
#include "tabs/ctrl_sprites.h"
#include "tabs/ctrl_tiles.h"

// A 16x8 picture, unowned: the caller closes it or hands it to the item that takes it.
inline int unownedPicture(const std::string& name) {
    SDL_Surface* surface = SDL_CreateSurface(16, 8, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillSurfaceRect(surface, nullptr, 0xFF3366CC);
    const int id = Kestrova::Main::instance().imageMgr().loadFromSurface(surface, name.c_str());
    SDL_DestroySurface(surface);
    return id;
}

// The item `name` of the tab `tabId` stored in the archive `archiveId`; a sprite, cursor or tile
// shows a picture of its own. Fails the running test when the kit refuses it.
inline void storeImageFamilyItem(int archiveId, int tabId, const std::string& name) {
    Kestrova::Main& kit = Kestrova::Main::instance();
    if (tabId == CtrlFonts::TAB_ID) {
        ASSERT_EQ(kit.fontMgr().get(kit.fontMgr().getBuiltin("Arial8Black"))->save(archiveId, name.c_str()), 0);
        return;
    }
    const int image = unownedPicture("_source_" + name);
    ASSERT_GT(image, 0);
    switch (tabId) {
        case CtrlImages::TAB_ID:
            ASSERT_EQ(kit.imageMgr().get(image)->save(archiveId, name.c_str()), 0);
            kit.imageMgr().close(image);
            break;
        case CtrlSprites::TAB_ID: {
            const int id = kit.spriteMgr().create(name.c_str());
            ASSERT_EQ(kit.spriteMgr().get(id)->assignImage(image, 1), 0);
            ASSERT_TRUE(kit.spriteMgr().get(id)->setOffset(8, 8));
            ASSERT_EQ(kit.spriteMgr().get(id)->save(archiveId, ""), 0);
            kit.spriteMgr().close(id);
            break;
        }
        case CtrlCursors::TAB_ID: {
            const int id = kit.cursorMgr().create(name.c_str());
            ASSERT_EQ(kit.cursorMgr().get(id)->assignImage(image, 1), 0);
            ASSERT_EQ(kit.cursorMgr().get(id)->save(archiveId, ""), 0);
            kit.cursorMgr().close(id);
            break;
        }
        case CtrlTiles::TAB_ID: {
            const int id = kit.tileMgr().create(name.c_str());
            ASSERT_EQ(kit.tileMgr().get(id)->assignImage(image, 1), 0);
            ASSERT_EQ(kit.tileMgr().get(id)->save(archiveId, ""), 0);
            kit.tileMgr().close(id);
            break;
        }
        default:
            kit.imageMgr().close(image);
            FAIL() << "no tab of the image family: " << tabId;
    }
}
