// Documents kept as ZOV_XML blocks of KDC archives.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>

#include "archive/archive_blocks_io.h"
#include "archive/block_name_type.h"
#include "archive/xml/xml_mgr_pimpl.h"
#include "archive/xml/xml_parse_fault.h"
#include "archive/xml/xml_pimpl.h"
#include "core/framework/names.h"
#include "core/log/default_log.h"

namespace Kestrova {

// Opens the archive just for this load and closes it whether or not the document could be read. A
// negative result is the error code of the archive or of the document; otherwise it is the
// document's id.
int XMLMgr::load(const string& archivePath, const string& name) {
    if (archivePath.empty()) return -511;
    ArchiveMgr& archives = Main::instance().archiveMgr();
    int archiveId = archives.load(archivePath, AOM_READONLY);
    if (archiveId < 0) return archiveId;
    int result = load(archiveId, name);
    archives.close(archiveId);
    return result;
}

int XMLMgr::load(int archiveId, const string& name) {
    return managerPart(*this).loadBlock(*this, archiveId, name, name);
}

// Finds the block by `blockName` and registers the document under `documentName`; the public load
// passes one name for both. Once createForLoad has given an id, each failure has to close that
// document again, or an empty one would stay behind and hold the name.
int XMLMgr::PIMPL::loadBlock(XMLMgr& manager, int archiveId, const string& blockName, const string& documentName) {
    if (checkBlockNameLimit(blockName, kNameLimit, true) != 0 || checkNameLimit(documentName, kNameLimit, true) != 0)
        return -511;
    Archive* archive = openArchiveForBlock(archiveId, blockName);
    if (!archive) return EC_NOT_OPEN;
    // The document comes first, so that a name in use is told before anything is read.
    const int id = createForLoad(documentName);
    if (id < 0) return id;
    Archive::Block block;
    setBlockNameType(block, blockName, kXMLBlockType);
    const int loaded = archive->blockLoad(block);
    if (loaded < 0) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n[XMLMgr] Warning: couldn't load '%s|%s' XML.\n", archive->getName().c_str(),
                     blockName.c_str());
        manager.close(id);
        return loaded;
    }
    XML::PIMPL& document = documentPart(*manager.get(id));
    const int parsed = document.tree.parse(reinterpret_cast<const char*>(block.data), block.size);
    // Given back before the result is looked at, so that a block whose text was refused is
    // released too.
    archive->blockFree(block);
    if (parsed != 0) {
        // The fault is taken from the document's tree, so this has to come before the close.
        lastParseFault = logParseFailure(archive->getName() + "|" + blockName, document.tree);
        manager.close(id);
        return parsed;
    }
    // Set only after a successful parse: the document notes which block and archive it was read
    // from.
    document.source = blockName;
    document.archiveName = archive->getName();
    return id;
}

bool XMLMgr::exists(const string& archivePath, const string& name) const {
    return managerPart(*this).existsInFile(archivePath, name, kXMLBlockType);
}

bool XMLMgr::exists(int archiveId, const string& name) const {
    return managerPart(*this).existsInArchive(archiveId, name, kXMLBlockType);
}

// Refuses with -2038 while an open document bears the name, whichever archive that document came
// from, so it has to be closed or renamed first. An unusable name gives -502, checked before
// anything else.
int XMLMgr::remove(int archiveId, const string& name) {
    PIMPL& p = managerPart(*this);
    if (checkBlockNameLimit(name, kNameLimit, true) != 0) return -502;
    if (p.findIdByName(name) != 0) return -2038;
    return p.removeBlock(archiveId, name, kXMLBlockType, EC_NOT_OPEN);
}

}  // namespace Kestrova
