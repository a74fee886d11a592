#include <Kestrova/XML.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[XML Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened : %d\n",
    "Current elements opened : %d\n",
    nullptr,
    "\n",
    "- There is not any XML opened.\n"};

}  // namespace

class XMLMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x08000000, ZeroId::FirstObject) {}
};

static XMLMgr::PIMPL& part(const XMLMgr& manager) { return partOf<XMLMgr::PIMPL>(manager); }

XMLMgr::XMLMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for XMLMgr allocation.");
}

XMLMgr::~XMLMgr() { warnLeftOpen(*this, "\n[XMLMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

// XML objects arrive with their subsystem; until then there is nothing to create.
int XMLMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

XML* XMLMgr::get(int id) { return part(*this).getAs<XML>(id); }

int XMLMgr::close(int id) { return part(*this).close(id); }

int XMLMgr::setName(int id, const string& name) {
    int result = renameWithWarning(part(*this), id, name, -2038,
                                   "\n[XMLMgr] Warning: couldn't modify the XML name to '%s' as it is already in use.\n");
    return result == kErrUnknownId ? -1782 : result;
}

int XMLMgr::getCount() const { return part(*this).count(); }

bool XMLMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
