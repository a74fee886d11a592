#pragma once
// Blocks that older kits wrote and the current kit no longer reads: music and sound records,
// images owned by the GUI, fonts in the 1536-byte layout and scenes of format 3.0. Opening an
// archive in the editor converts them in place, after a backup of the file.
#include <Kestrova/Archive.h>
#include <Kestrova/Log.h>

namespace EditorZov {

struct LegacyBlockRef {
    unsigned position = 0;
    Kestrova::string name;
    Kestrova::string type;
    Kestrova::eArchiveBlockStore store = Kestrova::ABS_ZLIB;
};

// 0 when nothing was found or everything was converted, else the first negative code. The
// archive may be closed and reopened with the key it was opened with (null and 0: none);
// *archiveId then names the reopened archive, or holds a negative code the caller must not use
// as an id.
int migrateLegacyBlocks(const Kestrova::string& path, int* archiveId, const void* key, int keyLength);

bool isLegacySceneV3(const Kestrova::Archive::Block& loaded);

// Each converts one listed block: 0, or a negative code after logging the reason.
int migrateLegacyMusic(Kestrova::Archive* archive, int archiveId, const LegacyBlockRef& ref, Kestrova::Log* log);
int migrateLegacySound(Kestrova::Archive* archive, int archiveId, const LegacyBlockRef& ref, Kestrova::Log* log);
int migrateImageOwner(Kestrova::Archive* archive, const LegacyBlockRef& ref, Kestrova::Log* log);
int migrateLegacyFont(Kestrova::Archive* archive, const LegacyBlockRef& ref, Kestrova::Log* log);
int migrateSceneV3(Kestrova::Archive* archive, const LegacyBlockRef& ref, Kestrova::Log* log);

// The descriptor of a listed block, ready for blockLoad, blockAdd or blockDelete.
Kestrova::Archive::Block legacyBlockDescriptor(const LegacyBlockRef& ref);

}  // namespace EditorZov
