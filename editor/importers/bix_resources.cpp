/*
 * Stores images, tiles, fonts, audio tracks and plain files from a document element into the
 * archive. Most follow one path: read the name and source, load the resource into its kit manager,
 * save it to the archive and close it, so that nothing stays open after the import. Plain files
 * have no manager; their bytes are read into memory and added as a block directly. Resources
 * refused for a reason the user should see add a sentence to the summary.
 */
#include <Kestrova/Archive.h>
#include <Kestrova/Audio.h>
#include <Kestrova/Font.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tile.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_iostream.h>

#include "importers/bix_elements.h"
#include "importers/bix_import.h"
#include "importers/editor_memory.h"
#include "tabs/effect_companion_note.h"

namespace EditorZov {

using Kestrova::Main;
using Kestrova::string;

namespace {

constexpr Sint64 kLargestFile = 2147483647;

bool importTrack(BIXContext& context, string& name, Kestrova::eAudioTrackTag tag) {
    string source;
    if (!bixName(context.document, name) || !bixString(context.document, "source", source)) return false;
    Kestrova::AudioTrackMgr& tracks = Main::instance().audioTrackMgr();
    // The setting belongs to the shared track manager, so the earlier value is saved here and
    // restored right after loading, before any return.
    const bool keeping = tracks.getKeepSourceData();
    tracks.setKeepSourceData(true);  // saving needs the encoded bytes
    // The number of open tracks before loading shows whether the load opened a new one: if it is
    // unchanged afterwards, the id belongs to a track that was already open.
    const int open = tracks.getCount();
    const int id = tracks.loadFromFile(source, name, tag, Kestrova::ALM_MEMORY, false);
    tracks.setKeepSourceData(keeping);
    if (id < 1) return false;
    if (tracks.getCount() == open) {
        // The kit handed back a track already open under that name: storing it would store its
        // old sound as the document's, and closing it would take it from its holder.
        context.summary.refusals.push_back("The sound \"" + name +
                                           "\" is open elsewhere in the editor, so it was not replaced.");
        return false;
    }
    Kestrova::AudioTrack* track = tracks.get(id);
    const bool stored = track && track->save(context.archiveId, "") == 0;
    tracks.close(id);
    return stored;
}

// Leaves store untouched and returns false for an unknown word, which makes the file import fail
// rather than fall back to a default.
bool storeMethod(const string& text, Kestrova::eArchiveBlockStore& store) {
    if (text == "compressed") store = Kestrova::ABS_ZLIB;
    else if (text == "crypted") store = Kestrova::ABS_ENCRYPTED;
    else if (text == "raw") store = Kestrova::ABS_RAW;
    else return false;
    return true;
}

}  // namespace

// An empty note means there is no objection. Otherwise the note goes to both the log and the
// summary, and the caller must stop without storing.
bool refusedAsEffectCompanion(BIXContext& context, const string& name, bool sprite) {
    const string note = effectCompanionNote(context.archiveId, name, sprite);
    if (note.empty()) return false;
    context.log.msg(Kestrova::LL_WARNING, "  [XML2KDC] Warning: %s\n", note.c_str());
    context.summary.refusals.push_back(note + " It was not imported.");
    return true;
}

bool importBIXImage(BIXContext& context, string& name) {
    if (!bixName(context.document, name) || refusedAsEffectCompanion(context, name, false)) return false;
    const int id = loadBIXImage(context.document, name);
    if (id < 1) return false;
    Kestrova::ImageMgr& images = Main::instance().imageMgr();
    // The pointer needs no test here, because loadBIXImage returns an id only after finding its
    // image.
    const bool stored = images.get(id)->save(context.archiveId, "") == 0;
    images.close(id);
    return stored;
}

bool importBIXTile(BIXContext& context, string& name) {
    return importBIXImageOwner(context, name, Main::instance().tileMgr(), [&](Kestrova::Tile& tile, int width, int height) {
        // Missing offsets fall back to the width and height passed in, so with 64 and 32 and no
        // attributes the offset is 64 by 32. Fonts differ: without a kerning attribute they fail.
        tile.setOffset(1, context.document.getAttributeInt("xoffset", width),
                       context.document.getAttributeInt("yoffset", height));
        return true;
    });
}

bool importBIXFont(BIXContext& context, string& name) {
    return importBIXImageOwner(context, name, Main::instance().fontMgr(), [&](Kestrova::Font& font, int, int) {
        int kerning = 0;
        if (!bixInt(context.document, "kerning", kerning)) return false;
        font.setKerning(kerning);
        return true;
    });
}

bool importBIXMusic(BIXContext& context, string& name) { return importTrack(context, name, Kestrova::ATT_MUSIC); }

bool importBIXSound(BIXContext& context, string& name) { return importTrack(context, name, Kestrova::ATT_SFX); }

// Returns 0 when stored, -72 passed through from the archive so the caller can word that warning
// separately, and -1 for any other failure.
int importBIXFile(BIXContext& context, string& name) {
    Kestrova::Archive* archive = Main::instance().archiveMgr().get(context.archiveId);
    Kestrova::Archive::Block block;
    string method, source;
    if (!archive || !bixName(context.document, name) ||
        !bixString(context.document, "storemethod", method) || !storeMethod(method, block.store) ||
        !bixString(context.document, "source", source))
        return -1;
    Kestrova::Tool& tool = Main::instance().tool();
    tool.szCopy(block.name, name.c_str(), sizeof block.name);
    tool.szCopy(block.type, "ZOV_FILE", sizeof block.type);

    SDL_IOStream* stream = SDL_IOFromFile(source.c_str(), "rb");
    if (!stream) return -1;
    const Sint64 size = SDL_GetIOSize(stream);
    // An empty file, a failed size query or a size above the limit leaves the buffer null, which
    // then counts as a failed read. The stream is closed before that result is tested, so it isn't
    // left open.
    EditorBytes bytes(size >= 1 && size <= kLargestFile ? editorAlloc(uint64_t(size)) : nullptr);
    const bool read = bytes && SDL_ReadIO(stream, bytes.get(), size_t(size)) == size_t(size);
    SDL_CloseIO(stream);
    if (!read) return -1;
    // An encrypted block needs the session key set on the archive before the block is added;
    // without a key the file is refused, not stored in the clear.
    if (block.store == Kestrova::ABS_ENCRYPTED &&
        (!context.key || context.keyLength == 0 || archive->setKey(context.key, context.keyLength) != 0))
        return -1;
    block.data = bytes.get();
    block.size = uint64_t(size);
    const int added = archive->blockAdd(block);
    // The block only borrows the buffer, which bytes still owns, so the pointer is dropped once
    // the add is over.
    block.data = nullptr;
    return added == 0 ? 0 : added == -72 ? -72 : -1;
}

}  // namespace EditorZov
