#include <Kestrova/Routines.h>

#include "archive/xml/setup_layout_users.h"
#include "archive/xml/xml_markup_rules.h"
#include "archive/xml/xml_mgr_pimpl.h"
#include "archive/xml/xml_pimpl.h"
#include "core/framework/names.h"
#include "core/framework/report.h"
#include "core/log/default_log.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[XML Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened : %d\n",
    "Current elements opened : %d\n",
    nullptr,
    "\n",
    "- There is not any XML opened.\n"};

constexpr char kNameTakenWarning[] = "\n[XMLMgr] Warning: couldn't create new XML '%s' as its name is already in use.\n";

}  // namespace

XMLMgr::XMLMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for XMLMgr allocation.");
    storedItemReaders().add(readSetupLayoutUsers);
}

XMLMgr::~XMLMgr() {
    storedItemReaders().remove(readSetupLayoutUsers);
    warnLeftOpen(*this, "\n[XMLMgr] Warning: your application has left %d elements opened.\n", managerPart(*this).count());
}

int XMLMgr::create(const string& name, unsigned) {
    PIMPL& p = managerPart(*this);
    // The root element takes the document's name, so it must be one that the printer may
    // write as it stands.
    if (p.checkName(name, false, kNameLimit) != 0 || !isXMLName(name)) return -511;
    return p.createDocument(name);
}

int XMLMgr::PIMPL::createDocument(const string& name) {
    if (findIdByName(name) != 0) {
        if (Log* log = defaultLog()) log->msg(LL_WARNING, kNameTakenWarning, name.c_str());
        return -2047;
    }
    int id = nextObjectId();
    if (id < 0) return id;
    XML* document = new (std::nothrow) XML(id, name);
    if (!document) return -1535;
    XMLTree& tree = documentPart(*document).tree;
    if (!tree.createWithRoot(name)) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n[XMLMgr] Warning: couldn't create a new XML ('%s' with id %d -'%s').\n",
                     name.c_str(), id, tree.errorText());
        delete document;
        return -1535;
    }
    int added = add(id, document, -2046);
    return added < 0 ? added : id;
}

int XMLMgr::PIMPL::createForLoad(const string& name) {
    string masked = name;
    char prefix = maskNamePrefix(masked);
    // The masked name alone would let a second built-in document of the same name slip past
    // the check. The root made here is replaced by the parsed one, so any name will do.
    if (prefix && findIdByName(name) != 0) {
        if (Log* log = defaultLog()) log->msg(LL_WARNING, kNameTakenWarning, name.c_str());
        return -2047;
    }
    int id = createDocument(masked);
    if (id >= 0 && prefix) setObjectName(*getAs<XML>(id), name);
    return id;
}

XML* XMLMgr::get(int id) { return managerPart(*this).getAs<XML>(id); }

int XMLMgr::close(int id) { return managerPart(*this).close(id); }

int XMLMgr::setName(int id, const string& name) {
    PIMPL& p = managerPart(*this);
    // Unchanged first: a built-in document keeps its reserved name, which no rename may give.
    XML* document = id > 0 ? p.getAs<XML>(id) : nullptr;
    if (document && documentPart(*document).name == name) return 0;
    if (p.checkName(name, false, kNameLimit) != 0) return -502;
    if (!document) return -1782;
    if (p.findIdByName(name) != 0) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n[XMLMgr] Warning: couldn't modify the XML name to '%s' as it is already in use.\n",
                     name.c_str());
        return -2038;
    }
    p.setObjectName(*document, name);
    return 0;
}

int XMLMgr::getCount() const { return managerPart(*this).count(); }

bool XMLMgr::info(int key) { return reportManager(managerPart(*this), kReportTexts, key); }

}  // namespace Kestrova
