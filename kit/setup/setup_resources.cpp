// The setup dialog's built-in cursor, icon, font and sprites, loaded from the kit's own
// pictures, and the sprites it takes from the setup archive.
#include <Kestrova/Archive.h>
#include <Kestrova/Cursor.h>
#include <Kestrova/Font.h>
#include <Kestrova/Image.h>
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>

#include <algorithm>

#include "setup/setup_mgr.h"

namespace Kestrova {

namespace {

// Loads the dialog's cursor, font, icon and sprites from pictures held in memory and records their
// ids in the manager, where release() finds them. The sprite table pairs a picture with its frame
// size: 65 by 18 cuts the tab picture into frames of that size, while 0 by 0 keeps a picture
// whole. Building code then takes instances of these sprites or loads others from the setup
// archive, and both routes append to the same list of sprites to close.
struct SheetSize {
    SetupAssets::Index index;
    unsigned frameWidth;  // 0: the whole image
    unsigned frameHeight;
};

constexpr SheetSize kSprites[] = {
    {SetupAssets::LOGO, 0, 0},      {SetupAssets::MAIN_BG, 0, 0},     {SetupAssets::GENERAL_BG, 0, 0},
    {SetupAssets::VIDEO_BG, 0, 0},  {SetupAssets::AUDIO_BG, 0, 0},    {SetupAssets::TAB, 65, 18},
    {SetupAssets::BUTTON, 73, 21},  {SetupAssets::CHECKBOX, 13, 13}, {SetupAssets::RADIO, 12, 12},
    {SetupAssets::HSLIDER, 249, 21},
};

int bufferSize(const SetupAssets::Entry& entry) { return static_cast<int>(entry.size); }

}  // namespace

// Gives "unknown" when no archive is set or the manager has none under the id, so log messages can
// use the result without a test.
string SetupMgr::archiveName() const {
    Archive* archive = archiveId > 0 ? Main::instance().archiveMgr().get(archiveId) : nullptr;
    return archive ? archive->getName() : string("unknown");
}

int SetupMgr::loadResources() {
    Main& kit = Main::instance();
    const SetupAssets::Entry& cursor = SetupAssets::ENTRIES[SetupAssets::CURSOR];
    const SetupAssets::Entry& icon = SetupAssets::ENTRIES[SetupAssets::ICON];
    const SetupAssets::Entry& font = SetupAssets::ENTRIES[SetupAssets::FONT];
    cursorId = kit.cursorMgr().loadFromBuffer(cursor.png, bufferSize(cursor), cursor.name);
    fontId = kit.fontMgr().loadFromBuffer(font.png, bufferSize(font), font.name);
    // The window can do without its icon.
    iconId = std::max(0, kit.imageMgr().loadFromBuffer(icon.png, bufferSize(icon), icon.name));
    // Returns with whatever did load still recorded; run() calls release() on a failure, which
    // closes it.
    if (cursorId <= 0 || fontId <= 0) return -1;
    SpriteMgr& spriteMgr = kit.spriteMgr();
    for (const SheetSize& sheet : kSprites) {
        const SetupAssets::Entry& entry = SetupAssets::ENTRIES[sheet.index];
        const int id = spriteMgr.loadFromBuffer(entry.png, bufferSize(entry), entry.name, sheet.frameWidth,
                                                sheet.frameHeight);
        if (id <= 0) return -1;
        builtinSprites[sheet.index] = id;
        // Recorded straight after loading, so a failure at a later picture still leaves this one
        // for release() to close.
        sprites.push_back(id);
    }
    return 0;
}

// An index whose picture is not in the sprite table keeps the id 0 and gives 0 here without asking
// the sprite manager.
int SetupMgr::instanceOf(SetupAssets::Index sprite) {
    const int id = builtinSprites[sprite] > 0 ? Main::instance().spriteMgr().child(builtinSprites[sprite]) : 0;
    if (id <= 0) return 0;
    sprites.push_back(id);
    return id;
}

int SetupMgr::archiveSprite(const string& name) {
    const int id = Main::instance().spriteMgr().load(archiveId, name);
    if (id <= 0) return 0;
    sprites.push_back(id);
    return id;
}

}  // namespace Kestrova
