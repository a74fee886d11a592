#include <Kestrova/GUI.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[GUI Manager] Info:\n",
                                         "Total elements opened: %d\n",
                                         "Maximum elements opened: %d\n",
                                         "Current elements opened : %d\n",
                                         nullptr,
                                         "\n",
                                         "- There is not any GUI object created.\n"};

}  // namespace

// Panels, consoles and debug windows draw their ids from one counter, each with its own
// kind's tag, so the manager has no tag of its own.
class GUIMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0, ZeroId::NoObject) {}

    ObjectBase* getOfKind(int id, uint32_t kind) const {
        if ((static_cast<uint32_t>(id) & kClassTagMask) != kind) return nullptr;
        return get(id);
    }
};

static GUIMgr::PIMPL& part(const GUIMgr& manager) { return partOf<GUIMgr::PIMPL>(manager); }

GUIMgr::GUIMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for GUIMgr allocation.");
}

GUIMgr::~GUIMgr() {
    // The default console is the kit's own and is not counted.
    int count = part(*this).count();
    if (count > 1) warnLeftOpen(*this, "\n[GUIMgr] Warning: your application has left %d elements opened.\n", count - 1);
}

// Panels, consoles and debug windows arrive with the GUI toolkit; until then there is
// nothing to create.
int GUIMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

Console* GUIMgr::getConsole(int id) { return static_cast<Console*>(part(*this).getOfKind(id, KIND_CONSOLE)); }

Panel* GUIMgr::getPanel(int id) { return static_cast<Panel*>(part(*this).getOfKind(id, KIND_PANEL)); }

int GUIMgr::close(int id) { return part(*this).close(id); }

int GUIMgr::setName(int id, const string& name) {
    return renameWithWarning(part(*this), id, name, -2047,
                             "\n[GUIMgr] Warning: couldn't modify the GUI object name to '%s' as it is already in use.\n");
}

int GUIMgr::getCount() const { return part(*this).count(); }

bool GUIMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
