/*
 * Gives the GUI command groups their shared way to the manager and its objects. A caller picks
 * objects by a kind, which the lookups hand to the manager's own part and the report compares with
 * the tag bits of each registry id. The subcommand helpers return 0 or an error code, which a
 * handler can pass on as its own result.
 */
#include "gui/commands/gui_command_support.h"

#include <Kestrova/Main.h>

#include "gui/manager/gui_mgr_pimpl.h"

namespace Kestrova {

GUIMgr& guiManager() { return Main::instance().guiMgr(); }

GUIMgr::PIMPL& guiManagerPart() { return partOf<GUIMgr::PIMPL>(guiManager()); }

ObjectBase* findGuiObject(const string& nameOrId, uint32_t kind) {
    return guiManagerPart().findByNameOrId(nameOrId, static_cast<int>(kind));
}

void appendGuiObjects(uint32_t kind, vector<Console::Completion>& out) {
    PIMPL_M::IdNameList list;
    guiManagerPart().getIdNameList(list, static_cast<int>(kind));
    // The list is local and ends here, so its strings are moved into the candidates, not copied.
    for (auto& [localId, name] : list) out.push_back(Console::Completion{std::move(localId), std::move(name)});
}

// A null value only asks for the status. With a value the change comes first, so the printed
// status is the one after it; an unknown word returns before anything is changed or printed.
int statusCommand(Widget& widget, const string* value, Console* console) {
    if (value) {
        bool done;
        if (*value == "show")
            done = widget.show();
        else if (*value == "hide")
            done = widget.hide();
        else if (*value == "enable")
            done = widget.enable();
        else if (*value == "disable")
            done = widget.disable();
        else
            return EC_BAD_ARGUMENT;
        if (!done) return EC_REFUSED;
    }
    const char* status;
    switch (widget.status()) {
        case GS_SHOWN: status = "shown"; break;
        case GS_HIDDEN: status = "hidden"; break;
        case GS_NONE: status = "disabled"; break;
        default: status = "unknown"; break;
    }
    console->print(" Object status: %s\n", status);
    return 0;
}

void appendStatusValues(bool withDisable, vector<Console::Completion>& out) {
    for (const char* value : {"show", "hide", "enable"}) out.push_back(Console::Completion{value, ""});
    if (withDisable) out.push_back(Console::Completion{"disable", ""});
}

// Two words, as in "gui info", report on the whole group; a third names one object. Kind 0 stands
// for the manager alone. For another kind the manager reports first, then each registered object
// of that kind, and the first report that fails ends the run with EC_REFUSED.
int infoCommand(const vector<string>& args, uint32_t kind) {
    GUIMgr& manager = guiManager();
    if (args.size() == 2) {
        if (kind == 0) return manager.info(0) ? 0 : EC_REFUSED;
        if (!manager.info(-1)) return EC_REFUSED;
        for (const auto& [id, object] : guiManagerPart().registry)
            if ((id & kClassTagMask) == kind && !object->info(0)) return EC_REFUSED;
        return 0;
    }
    if (args.size() != 3) return EC_BAD_ARGUMENT;
    ObjectBase* object = findGuiObject(args[2], kind);
    if (!object) return EC_UNKNOWN_ID;
    return object->info(0) ? 0 : EC_REFUSED;
}

}  // namespace Kestrova
