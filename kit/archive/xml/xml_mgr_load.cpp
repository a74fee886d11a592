// Documents read from text: memory buffers and files.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/xml/xml_mgr_pimpl.h"
#include "archive/xml/xml_parse_fault.h"
#include "archive/xml/xml_pimpl.h"
#include "core/framework/names.h"

namespace Kestrova {

// The refusals come in a fixed order: a bad name gives -511 even when `data` is null too, and only
// then does null data or a length of zero or less give -510. No document exists yet at either
// return, so there is nothing to undo.
int XMLMgr::loadFromBuffer(const void* data, int len, const string& name) {
    PIMPL& p = managerPart(*this);
    if (checkNameLimit(name, kNameLimit, true) != 0) return -511;
    if (!data || len <= 0) return -510;
    int id = p.createForLoad(name);
    if (id < 0) return id;
    XML::PIMPL& document = documentPart(*get(id));
    const int parsed = document.tree.parse(static_cast<const char*>(data), static_cast<size_t>(len));
    if (parsed != 0) {
        // Has to come before close(id), since the reason is read from the tree of the document
        // being given up.
        p.lastParseFault = logParseFailure(name + " (from a buffer)", document.tree);
        close(id);
        return parsed;
    }
    document.source = name;
    return id;
}

int XMLMgr::loadFromFile(const string& file, const string& name) {
    if (file.empty()) return -511;
    Tool& tool = Main::instance().tool();
    string path = tool.pathNormalize(file);
    string documentName = name;
    // The fallback name is taken from the normalized path, and the check below then covers it just
    // like a name passed in.
    if (documentName.empty()) tool.fileGetName(path, documentName);
    PIMPL& p = managerPart(*this);
    if (p.checkName(documentName, false, kNameLimit) != 0) return -510;
    // The parsed root replaces the one made here, so the name need not be an XML name.
    int id = p.createDocument(documentName);
    if (id < 0) return id;
    XML::PIMPL& document = documentPart(*get(id));
    const int parsed = document.tree.parseFile(path);
    if (parsed != 0) {
        p.lastParseFault = logParseFailure(path, document.tree);
        close(id);
        return parsed;
    }
    document.source = path;
    return id;
}

}  // namespace Kestrova
