/*
 * Keeps the tile manager's public calls as thin wrappers around a hidden part built on PIMPL_M.
 * Lookup, closing and counting go straight to that part, while renaming, the report and the
 * warning at destruction use common helpers with this manager's texts.
 */
#include <Kestrova/Tile.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[Tile Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened : %d\n",
    "Current elements opened : %d\n",
    "Shared elements: opened %d and closed %d\n",
    "\n",
    "- There is not any tile opened.\n"};

}  // namespace

class TileMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x13000000, ZeroId::NoObject) {}
};

// Takes a const manager but gives a writable part, so getCount can use it as well as close.
static TileMgr::PIMPL& part(const TileMgr& manager) { return partOf<TileMgr::PIMPL>(manager); }

TileMgr::TileMgr() {
    // Allocation failure shows as null here, not as an exception, and is reported at once.
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for TileMgr allocation.");
}

// Counts before pImpl is destroyed, which happens after this body.
TileMgr::~TileMgr() { warnLeftOpen(*this, "\n[TileMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

// Tile objects arrive with their subsystem; until then there is nothing to create.
int TileMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

Tile* TileMgr::get(int id) { return part(*this).getAs<Tile>(id); }

int TileMgr::close(int id) { return part(*this).close(id); }

int TileMgr::setName(int id, const string& name) {
    return renameWithWarning(part(*this), id, name, -2046,
                             "\n[TileMgr] Warning: couldn't modify the tile name to '%s' as it is already in use.\n");
}

int TileMgr::getCount() const { return part(*this).count(); }

bool TileMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
