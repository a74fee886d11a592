// The configuration manager's configuration file: loading from archive blocks and files,
// and saving.
#include <Kestrova/Archive.h>
#include <Kestrova/Main.h>

#include "core/config/config_file.h"
#include "core/log/default_log.h"

namespace Kestrova {

// A negative value from the XML manager is an error code and is passed on; otherwise it is the
// document's id. applyConfiguration closes that document on failure too, so it must not be closed
// again here.
int ConfigMgr::load(const string& archivePath, const string& name) {
    int document = Main::instance().xmlMgr().load(archivePath, name);
    if (document < 0) return document;
    int result = applyConfiguration(*this, document);
    if (result == 0)
        if (Log* log = defaultLog())
            log->msg(LL_INFO, "[ConfigMgr] Info: configuration loaded from '%s|%s'.\n", archivePath.c_str(),
                     name.c_str());
    return result;
}

int ConfigMgr::load(int archiveId, const string& name) {
    Main& kit = Main::instance();
    int document = kit.xmlMgr().load(archiveId, name);
    if (document < 0) return document;
    int result = applyConfiguration(*this, document);
    // Looked up only to name the archive in the log; if it is not found, the message is dropped
    // and the result stands.
    Archive* archive = kit.archiveMgr().get(archiveId);
    if (result == 0 && archive)
        if (Log* log = defaultLog())
            log->msg(LL_INFO, "[ConfigMgr] Info: configuration loaded from '%s|%s'.\n", archive->getName().c_str(),
                     name.c_str());
    return result;
}

int ConfigMgr::loadFromFile(const string& file) {
    int document = Main::instance().xmlMgr().loadFromFile(file, string());
    if (document < 0) return document;
    int result = applyConfiguration(*this, document);
    if (result == 0)
        if (Log* log = defaultLog()) log->msg(LL_INFO, "[ConfigMgr] Info: configuration loaded from '%s'.\n", file.c_str());
    return result;
}

// Writes the settings into a temporary document, then stores it. An empty archivePath makes name a
// file; otherwise name is the document's name inside that archive.
int ConfigMgr::save(const string& name, const string& archivePath) {
    XMLMgr& documents = Main::instance().xmlMgr();
    int id = documents.create("zov_config");
    // An id of 0 or less means that no document was created, so get() is not asked.
    XML* document = id > 0 ? documents.get(id) : nullptr;
    if (!document) return EC_UNKNOWN_ID;
    writeConfiguration(*this, *document);
    // A screen name or title XML cannot hold would be left out of the document, which would
    // then make another configuration than the running one.
    const string left = document->refusedValue();
    int result = 0;
    if (!left.empty()) {
        if (Log* log = defaultLog())
            log->msg(LL_ERROR, "[ConfigMgr] Error: configuration not saved to '%s%s%s': %s. Nothing was written.\n",
                     archivePath.c_str(), archivePath.empty() ? "" : "|", name.c_str(), left.c_str());
        result = EC_BAD_ARGUMENT;
    } else if (archivePath.empty()) {
        result = document->saveToFile(name);
    } else {
        // save() below gets an empty name, so the document has to carry its name already. If
        // naming fails, that code is returned and nothing is saved.
        result = documents.setName(id, name);
        if (result == 0) result = document->save(archivePath, string());
    }
    // Reached after a refused value, a failed save and a successful one alike, so the temporary
    // document does not stay in the XML manager.
    documents.close(id);
    if (result == 0)
        if (Log* log = defaultLog())
            log->msg(LL_INFO, "[ConfigMgr] Info: configuration saved to '%s%s%s'.\n", archivePath.c_str(),
                     archivePath.empty() ? "" : "|", name.c_str());
    return result;
}

}  // namespace Kestrova
