// Printing a document into memory and files.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_blocks_io.h"
#include "archive/archive_pimpl.h"
#include "archive/block_name_type.h"
#include "archive/xml/xml_pimpl.h"
#include "core/framework/names.h"
#include "core/framework/pimpl_manager.h"

namespace Kestrova {

// The printed text is memory of CMem, which save below gives back with CMem::free.
int XML::saveToBuffer(unsigned char*& data, int& len) { return documentPart(*this).tree.printToBuffer(data, len); }

int XML::save(const string& archivePath, const string& name) {
    if (archivePath.empty()) return -511;
    // Passes `name` on as it came; the overload below puts the document's own name in place of an
    // empty one.
    return saveIntoArchiveFile(archivePath, [&](int archiveId) { return save(archiveId, name); });
}

int XML::save(int archiveId, const string& name) {
    PIMPL& p = documentPart(*this);
    if (!p.tree.hasDocument()) return -2045;
    const string& blockName = name.empty() ? p.name : name;
    // Looked up before the name is checked, so an archive that is not open gives EC_NOT_OPEN even
    // when the name is bad too.
    Archive* archive = openArchiveForBlock(archiveId, blockName);
    if (!archive) return EC_NOT_OPEN;
    if (checkBlockNameLimit(blockName, kNameLimit, false) != 0) return -511;
    Archive::Block block;
    setBlockNameType(block, blockName, kXMLBlockType);
    unsigned char* text = nullptr;
    int length = 0;
    int printed = p.tree.printToBuffer(text, length);
    if (printed != 0) return printed;
    block.data = text;
    block.size = static_cast<uint64_t>(length);
    int result = archive->blockAdd(block);
    // block.data points at this text, so it is freed only after blockAdd has returned, on success
    // and failure alike.
    CMem::free(text);
    return result;
}

int XML::saveToFile(const string& file) {
    XMLTree& tree = documentPart(*this).tree;
    if (!tree.hasDocument()) return -2047;
    if (file.empty() || hasNul(file)) return -511;
    Tool& tool = Main::instance().tool();
    string path = tool.pathNormalize(file);
    // Any other ending is kept and added to: "level" becomes "level.xml", and "level.txt" becomes
    // "level.txt.xml".
    if (!tool.fileCheckExtension(path, "xml") && !tool.fileCheckExtension(path, "tsx") &&
        !tool.fileCheckExtension(path, "tmx"))
        path += ".xml";
    // Comes before the print, so that the directory is there when the file is written.
    tool.dirCreate(path);
    return tree.printToFile(path);
}

}  // namespace Kestrova
