// Fonts, images and sprites the GUI tab offers in its combo boxes.
#include "editors/gui_resource_lists.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Font.h>
#include <Kestrova/Main.h>

#include <cstring>

#include "tabs/effect_companion_note.h"

using namespace Kestrova;

namespace {

constexpr const char* BUILTIN_PREFIX = "@zov/font/";
constexpr size_t BUILTIN_PREFIX_LENGTH = 10;

bool isBuiltin(const Kestrova::string& name) { return name.compare(0, BUILTIN_PREFIX_LENGTH, BUILTIN_PREFIX) == 0; }

}  // namespace

const vector<Kestrova::string>& builtinFontNames() {
    static const vector<Kestrova::string> names{
        "@zov/font/Arial8Black",      "@zov/font/Arial8White",      "@zov/font/Arial10Black",
        "@zov/font/Arial10White",     "@zov/font/CourierNew8Black", "@zov/font/CourierNew8White",
        "@zov/font/CourierNew10Black", "@zov/font/CourierNew10White"};
    return names;
}

Kestrova::string fontDisplayName(const Kestrova::string& name) {
    return isBuiltin(name) ? name.substr(BUILTIN_PREFIX_LENGTH) : name;
}

vector<Kestrova::string> archiveBlockNames(int archiveId, const char* blockType) {
    vector<Kestrova::string> names;
    Archive* archive = archiveId > 0 ? Main::instance().archiveMgr().get(archiveId) : nullptr;
    if (!archive) return names;
    const unsigned count = archive->getIndexCount();
    for (unsigned i = 0; i < count; ++i) {
        Archive::Block block;
        if (archive->blockAt(i, block) != 0 || block.deleted) continue;
        block.name[sizeof block.name - 1] = '\0';
        block.type[sizeof block.type - 1] = '\0';
        if (block.name[0] == '#' || std::strcmp(block.type, blockType) != 0) continue;
        // A particle effect replaces its picture block on every save: a panel that named it would
        // lose its picture.
        if (isEffectPicture(archiveId, block.name, blockType)) continue;
        names.push_back(block.name);
    }
    return names;
}

// Each skin change asks for its font again; sharing the font already loaded under the name keeps
// those requests from piling up copies of it.
int fontIdByName(const Kestrova::string& name, int archiveId) {
    if (name.empty()) return -1;
    FontMgr& fonts = Main::instance().fontMgr();
    if (isBuiltin(name)) return fonts.getBuiltin(name.substr(BUILTIN_PREFIX_LENGTH));
    if (archiveId <= 0) return -1;
    if (Font* loaded = fonts.get(name)) return loaded->getID();
    return fonts.load(archiveId, name);
}
