/*
 * Keeps the sprite manager's public calls as thin wrappers: each reaches the hidden part through
 * part() and hands the work to shared manager code. Lookup, closing and counting go to PIMPL_M,
 * while renaming, the report and the warning about open elements go to common helpers that get
 * this manager's texts.
 */
#include <Kestrova/Sprite.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[Sprite Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened : %d\n",
    "Current elements opened : %d\n",
    "Shared elements: opened %d and closed %d\n",
    "\n",
    "- There is not any sprite opened.\n"};

}  // namespace

class SpriteMgr::PIMPL : public PIMPL_M {
public:
    // The tag differs from the 0x13000000 that the tile manager passes.
    PIMPL() : PIMPL_M(0x14000000, ZeroId::NoObject) {}
};

static SpriteMgr::PIMPL& part(const SpriteMgr& manager) { return partOf<SpriteMgr::PIMPL>(manager); }

SpriteMgr::SpriteMgr() {
    // The nothrow form gives null instead of throwing, so a failed allocation ends in fatalError
    // with its message.
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for SpriteMgr allocation.");
}

// The count is read in the destructor's body, while pImpl still exists.
SpriteMgr::~SpriteMgr() { warnLeftOpen(*this, "\n[SpriteMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

// Sprite objects arrive with their subsystem; until then there is nothing to create.
int SpriteMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

// No sprite plays until sprites arrive.
int SpriteMgr::update() { return 0; }

Sprite* SpriteMgr::get(int id) { return part(*this).getAs<Sprite>(id); }

int SpriteMgr::close(int id) { return part(*this).close(id); }

int SpriteMgr::setName(int id, const string& name) {
    return renameWithWarning(part(*this), id, name, -2046,
                             "\n[SpriteMgr] Warning: couldn't modify the sprite name to '%s' as it is already in use.\n");
}

int SpriteMgr::getCount() const { return part(*this).count(); }

bool SpriteMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
