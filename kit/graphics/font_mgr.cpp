/*
 * Gives access to fonts by integer id, with the bookkeeping left to a shared manager base. Most
 * methods fetch the private part through one helper and hand it the id, or pass it to the common
 * renaming and reporting routines. Creating is the exception: it touches no state and returns an
 * error code.
 */
#include <Kestrova/Font.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"

namespace Kestrova {

namespace {

// Matched to the fields by position, so the order counts; the fourth text takes two numbers,
// opened before closed.
const ManagerReportTexts kReportTexts = {"\n[Font Manager] Info:\n",
    "Total elements opened: %d\n",
    "Maximum elements opened: %d\n",
    "Current elements opened: %d\n",
    "Shared elements: opened %d and closed %d\n",
    "\n",
    "- There is not any font opened.\n"};

}  // namespace

class FontMgr::PIMPL : public PIMPL_M {
public:
    PIMPL() : PIMPL_M(0x18000000, ZeroId::NoObject) {}
};

// Accepts a const manager yet yields a changeable part, so const and changing methods share it.
static FontMgr::PIMPL& part(const FontMgr& manager) { return partOf<FontMgr::PIMPL>(manager); }

FontMgr::FontMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for FontMgr allocation.");
}

FontMgr::~FontMgr() { warnLeftOpen(*this, "\n[FontMgr] Warning: your application has left %d elements opened.\n", part(*this).count()); }

// Font objects arrive with their subsystem; until then there is nothing to create.
int FontMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

Font* FontMgr::get(int id) { return part(*this).getAs<Font>(id); }

int FontMgr::close(int id) { return part(*this).close(id); }

int FontMgr::setName(int id, const string& name) {
    return renameWithWarning(part(*this), id, name, -2046,
                             "\n[FontMgr] Warning: couldn't modify the font name to '%s' as it is already in use.\n");
}

int FontMgr::getCount() const { return part(*this).count(); }

bool FontMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
