// Documents of the kit's own, under names no other document holds.
#include "archive/xml/xml_own_documents.h"

#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>

#include "archive/xml/xml_mgr_pimpl.h"
#include "archive/xml/xml_pimpl.h"

#include <string>

namespace Kestrova {

namespace {

XMLMgr& documents() { return Main::instance().xmlMgr(); }

// A name no open document has, and which is an XML name, as create requires of a root.
string unheldName() {
    static unsigned counter = 0;
    const XMLMgr::PIMPL& manager = managerPart(documents());
    string name;
    do {
        name = ("kit_document_" + std::to_string(++counter)).c_str();
    } while (manager.findIdByName(name) != 0);
    return name;
}

// A refusal of an earlier load is no reason for the next.
XMLMgr& documentsForLoad() {
    managerPart(documents()).lastParseFault.clear();
    return documents();
}

}  // namespace

int createOwnDocument(const string& rootName) {
    const int id = documents().create(unheldName());
    if (id <= 0) return id;
    XML* document = documents().get(id);
    if (!document || !documentPart(*document).tree.nodeRename(rootName)) {
        documents().close(id);
        return -1535;
    }
    return id;
}

int loadOwnDocument(int archiveId, const string& blockName) {
    return managerPart(documentsForLoad()).loadBlock(documents(), archiveId, blockName, unheldName());
}

int loadOwnDocument(const string& archivePath, const string& blockName) {
    documentsForLoad();
    if (archivePath.empty()) return -511;
    ArchiveMgr& archives = Main::instance().archiveMgr();
    const int archiveId = archives.load(archivePath, AOM_READONLY);
    if (archiveId < 0) return archiveId;
    const int result = loadOwnDocument(archiveId, blockName);
    archives.close(archiveId);
    return result;
}

int loadOwnDocumentFile(const string& path) { return documentsForLoad().loadFromFile(path, unheldName()); }

int loadOwnDocumentBuffer(const void* data, int size) {
    return documentsForLoad().loadFromBuffer(data, size, unheldName());
}

string ownDocumentParseFault() { return managerPart(documents()).lastParseFault; }

}  // namespace Kestrova
