#include <Kestrova/Config.h>
#include <Kestrova/Routines.h>

#include "core/config/config_pimpl.h"
#include "core/framework/report.h"

namespace Kestrova {

static ConfigMgr::PIMPL& part(const ConfigMgr& manager) { return partOf<ConfigMgr::PIMPL>(manager); }

ConfigMgr::ConfigMgr() {
    pImpl = new (std::nothrow) PIMPL();
    if (!pImpl) fatalError("Out of memory for ConfigMgr allocation.");
}

ConfigMgr::~ConfigMgr() {
    // The "default" screen is the kit's own and is not counted.
    int count = part(*this).count();
    if (count > 1) warnLeftOpen(*this, "\n[ConfigMgr] Warning: your application has left %d elements opened.\n", count - 1);
}

// Screens arrive with their subsystem; until then there is nothing to create.
int ConfigMgr::create(const string&, unsigned) { return kErrNotAvailableYet; }

Screen* ConfigMgr::get(int id) { return part(*this).getAs<Screen>(id); }

// No screen owns a window until screens arrive.
Screen* ConfigMgr::get(SDL_Window*) { return nullptr; }

int ConfigMgr::close(int id) { return part(*this).close(id); }

int ConfigMgr::setName(int id, const string& name) {
    return renameWithWarning(part(*this), id, name, -2047,
                             "\n[ConfigMgr] Warning: couldn't modify the screen name to '%s' as it is already in use.\n");
}

int ConfigMgr::getCount() const { return part(*this).count(); }

// The general, graphics and audio sections arrive with the configuration and its devices.
bool ConfigMgr::info(int key) {
    static const ManagerReportTexts screens = {"\n[Configuration Manager] Info:\n", nullptr, nullptr, nullptr, nullptr,
                                               "\n", "- There is not any screen created.\n"};
    ReportScope report(screens.title);
    if (!report || key == -1) return true;
    report->pushIndent(2);
    writeObjectReports(*report, part(*this), screens, key);
    report->popIndent();
    return true;
}

}  // namespace Kestrova
