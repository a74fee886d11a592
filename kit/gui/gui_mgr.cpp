/*
 * Creates, looks up, renames and closes the GUI objects an application opens, while the base part
 * PIMPL_M keeps the objects with their ids and names. create() checks the name, draws an id that
 * carries the requested kind's tag and passes on to that kind's loader; consoles are the one kind
 * it builds. A console receives its commands and version before it is added, so the manager does
 * not hold half-prepared ones. The same tag later lets the typed getters refuse an id of another
 * kind before they cast.
 */
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>

#include "core/framework/pimpl_manager.h"
#include "core/framework/report.h"
#include "core/log/default_log.h"
#include "core/main/main_pimpl.h"
#include "gui/console/console_pimpl.h"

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

    // The kind is read from the id itself, so a wrong kind gives null without a lookup. The
    // static_cast in getConsole() and getPanel() relies on this test.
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
    // With three elements in the manager the warning reports two; with one or none it stays
    // silent.
    if (count > 1) warnLeftOpen(*this, "\n[GUIMgr] Warning: your application has left %d elements opened.\n", count - 1);
}

int GUIMgr::create(const string& name, unsigned kindAndVersion) {
    PIMPL& p = part(*this);
    if (p.checkName(name, false, kNameLimit) != 0) return kErrBadArgument;
    if (p.findIdByName(name) != 0) {
        if (Log* log = defaultLog())
            log->msg(LL_WARNING, "\n[GUIMgr] Warning: couldn't create new GUI object '%s' as its name is already in use.\n",
                     name.c_str());
        return -2047;
    }
    // The argument packs two values: the bits under kClassTagMask choose the kind, those under
    // kLocalIdMask the version.
    const uint32_t kind = kindAndVersion & kClassTagMask;
    const int id = p.nextObjectId(static_cast<int>(kind));
    if (id < 0) return id;
    // A caller that passes a bare kind has zero version bits and gets version 10; explicit version
    // bits are passed on as they are.
    const unsigned version = (kindAndVersion & kLocalIdMask) == 0 ? 10 : kindAndVersion & kLocalIdMask;
    if (kind == KIND_CONSOLE) return createConsole(id, name, version);
    // Panels and debug windows arrive with the GUI toolkit.
    if (kind == KIND_PANEL || kind == KIND_DEBUGWINDOW) return kErrNotAvailableYet;
    if (Log* log = defaultLog())
        log->msg(LL_WARNING, "\n[GUIMgr] Warning: requested object type '%d' has not a valid loader.\n",
                 static_cast<int>(kind));
    return -504;
}

// Returns the id given by create() on success, otherwise a negative code or the failed result of
// the command registration.
int GUIMgr::createConsole(int id, const string& name, unsigned version) {
    if (version != 10) {
        if (Log* log = defaultLog())
            log->msg(LL_CRITICAL, "\n[GUIMgr] Error: requested console version '%d' has not a valid loader.\n",
                     static_cast<int>(version));
        return -2300;
    }
    Console* console = new (std::nothrow) Console(id, name);
    if (!console) return -1534;
    // Registration comes before add(), so on failure the console can simply be deleted: the
    // manager has no entry for it yet.
    if (const int registered = Main::PIMPL::registerAllCommands(&Main::instance(), console); registered != 0) {
        delete console;
        return registered;
    }
    partOf<Console::PIMPL>(*console).recordVersion = 10;
    const int added = part(*this).add(id, console, -2043);
    return added < 0 ? added : id;
}

Console* GUIMgr::getConsole(int id) { return static_cast<Console*>(part(*this).getOfKind(id, KIND_CONSOLE)); }

Panel* GUIMgr::getPanel(int id) { return static_cast<Panel*>(part(*this).getOfKind(id, KIND_PANEL)); }

// No GUI object takes input or draws until the toolkit's widgets arrive.
int GUIMgr::update(SDL_Event*) { return 0; }

int GUIMgr::render() { return 0; }

int GUIMgr::close(int id) { return part(*this).close(id); }

int GUIMgr::setName(int id, const string& name) {
    return renameWithWarning(part(*this), id, name, -2047,
                             "\n[GUIMgr] Warning: couldn't modify the GUI object name to '%s' as it is already in use.\n");
}

int GUIMgr::getCount() const { return part(*this).count(); }

bool GUIMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

}  // namespace Kestrova
