// "cur": the pointer, the mouse and the cursors.
#include <Kestrova/Config.h>
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "core/commands/command_group.h"
#include "core/commands/kit_command_groups.h"
#include "core/framework/names.h"
#include "graphics/cursor/cursor_pimpl.h"

#include <algorithm>
#include <cmath>

namespace Kestrova {

namespace {

// Kind tag of a screen id; positionCommand() ORs it into a short screen number, so 2 becomes
// 0x04000002.
constexpr uint32_t kScreenTag = 0x04000000;

// The system test comes first because build() sets a system cursor's shareState to 1, which would
// otherwise read as Standalone. The default branch takes every value other than -1, 0 and 1, so a
// share count above 1 reads as Parent.
const char* kindOf(const Cursor::PIMPL& cursor) {
    if (cursor.isSystem()) return "System";
    switch (cursor.shareState) {
        case -1: return "Uninit";
        case 0: return "Child";
        case 1: return "Standalone";
        default: return "Parent";
    }
}

const char* shownText(CursorMgr& cursors) { return cursors.status() == GS_SHOWN ? "Shown" : "Hidden"; }

// Gives null when nothing matches, which callers turn into EC_UNKNOWN_ID. The unchecked
// static_cast relies on this manager's newObject() making nothing but Cursor objects.
Cursor* findCursor(CursorMgr::PIMPL& part, const string& text) {
    return static_cast<Cursor*>(part.findByNameOrId(text, int(kCursorTag)));
}

// A successful parse is not enough: infinities and NaN are refused too, so they can't reach the
// warp. In that case out has already been overwritten, so callers must not use it after a false.
bool parseCoordinate(const string& text, float& out) {
    return Main::instance().tool().strToFloat(text, out) && std::isfinite(out);
}

int listCursors(CursorMgr::PIMPL& part, Console* console) {
    vector<uint32_t> ids;
    for (const auto& entry : part.registry) ids.push_back(entry.first);
    // The ids are copied and sorted so that the listing doesn't depend on the registry's own
    // order.
    std::sort(ids.begin(), ids.end());
    for (uint32_t id : ids) {
        const Cursor::PIMPL& cursor = partOf<Cursor::PIMPL>(*part.get(int(id)));
        console->print(" id %d - %s - '%s'%s\n", int(id & kLocalIdMask), kindOf(cursor), cursor.name.c_str(),
                       int(id) == part.selectedId ? " *" : "");
    }
    return 0;
}

int printStatus(CursorMgr& cursors, CursorMgr::PIMPL& part, Console* console) {
    ObjectBase* selected = part.get(part.selectedId);
    console->print(" Cursor: %s - Selected: %s (id %d)\n", shownText(cursors),
                   selected ? selected->getName().c_str() : "Unknown", int(uint32_t(part.selectedId) & kLocalIdMask));
    console->print(" Position: (%.1f, %.1f) - Buttons: 0x%x\n", double(part.mouseX), double(part.mouseY), part.buttons);
    return 0;
}

// Two arguments ("cur pos") read the position. Past that, args[2] and args[3] are read without a
// size check, so the caller must supply at least four. When no screen is given, screen stays 0 and
// setPosition() hands SDL a null window, meaning the one with mouse focus.
int positionCommand(CursorMgr& cursors, const vector<string>& args, Console* console) {
    if (args.size() == 2) {
        console->print(" Current position: (%.1f, %.1f)\n", double(cursors.getX()), double(cursors.getY()));
        return 0;
    }
    float x = 0.0f, y = 0.0f;
    int screen = 0;
    if (!parseCoordinate(args[2], x) || !parseCoordinate(args[3], y)) return EC_BAD_ARGUMENT;
    if (args.size() == 5) {
        if (!parseIntInRange(args[4], &screen, 0, 2147483647)) return EC_BAD_ARGUMENT;
        // Values below 0x1000000 are local numbers and get the tag; a full id such as 67108866
        // (0x04000002) passes unchanged. A typed 0 therefore means local screen 0, not the focused
        // window.
        if (screen < 0x1000000) screen |= int(kScreenTag);
        // setPosition() falls back to the focused window for an unknown screen and still returns
        // true, so a wrong id has to be caught here.
        if (!Main::instance().configMgr().get(screen)) return EC_UNKNOWN_ID;
    }
    if (!cursors.setPosition(x, y, screen)) return EC_REFUSED;
    console->print(" Cursor warped to (%.1f, %.1f)\n", double(x), double(y));
    return 0;
}

int printMouse(CursorMgr& cursors, Console* console) {
    console->print(" Position: (%.1f, %.1f)\n", double(cursors.getX()), double(cursors.getY()));
    int buttons = cursors.getButtons();
    // Bits 1, 2 and 4 get a name, so a mask of 5 prints 0x5 (LEFT) (RIGHT); further buttons show
    // only in the hex value.
    console->print(" Buttons: 0x%x%s%s%s\n", buttons, buttons & 1 ? " (LEFT)" : "", buttons & 2 ? " (MIDDLE)" : "",
                   buttons & 4 ? " (RIGHT)" : "");
    console->print(" Buttons(prev): 0x%x\n", cursors.getButtonsPrev());
    int focus = cursors.getFocus();
    if (focus > 0)
        console->print(" Focus: Screen id %#6x\n", unsigned(focus));
    else
        console->print(" Focus: None\n");
    return 0;
}

// -1 centres that axis, -2 puts it on the far edge, others are absolute pixels.
Position hotSpotPosition(int value) {
    if (value == -1) return Position{0.0f, Position::CENTER};
    if (value == -2) return Position{0.0f, Cursor::HOTSPOT_FAR_EDGE};
    return Position{float(value), Position::ABSOLUTE};
}

int hotSpotCommand(CursorMgr::PIMPL& part, const vector<string>& args, Console* console) {
    Cursor* cursor = findCursor(part, args[2]);
    if (!cursor) return EC_UNKNOWN_ID;
    if (partOf<Cursor::PIMPL>(*cursor).isSystem()) {
        console->print(" Error: Cannot modify system cursor hotspot\n");
        return EC_BAD_ARGUMENT;
    }
    int x = 0, y = 0;
    // The upper bound 2147483520 is the largest float below 2^31, so the conversion in
    // hotSpotPosition() can't round a value up past the int32 range.
    if (!parseIntInRange(args[3], &x, -2, 2147483520) || !parseIntInRange(args[4], &y, -2, 2147483520))
        return EC_BAD_ARGUMENT;
    if (!cursor->setHotSpot(hotSpotPosition(x), hotSpotPosition(y))) return EC_REFUSED;
    console->print(" Hotspot set for cursor '%s'\n", cursor->getName().c_str());
    return 0;
}

int runCommand(vector<string>* args, Console* console) {
    CursorMgr& cursors = Main::instance().cursorMgr();
    CursorMgr::PIMPL& part = partOf<CursorMgr::PIMPL>(cursors);
    const vector<string>& a = *args;
    const string& command = a[1];
    if (command == "info") {
        if (a.size() == 2) return cursors.info(0) ? 0 : EC_REFUSED;
        if (a.size() != 3) return EC_BAD_ARGUMENT;
        Cursor* cursor = findCursor(part, a[2]);
        return cursor ? (cursor->info(0) ? 0 : EC_REFUSED) : EC_UNKNOWN_ID;
    }
    if (command == "list") return listCursors(part, console);
    if (command == "status") return printStatus(cursors, part, console);
    if (command == "select") {
        Cursor* cursor = findCursor(part, a[2]);
        if (!cursor) return EC_UNKNOWN_ID;
        // Codes from select() pass through unchanged, so a cursor that SDL couldn't build is told
        // apart from one that isn't known.
        int selected = cursors.select(cursor->getID());
        if (selected != 0) return selected;
        console->print(" Cursor '%s' selected\n", cursor->getName().c_str());
        return 0;
    }
    if (command == "show" || command == "hide") {
        bool shown = command == "show";
        if (!(shown ? cursors.show() : cursors.hide())) return EC_REFUSED;
        console->print(shown ? " Cursor shown\n" : " Cursor hidden\n");
        return 0;
    }
    if (command == "pos") return positionCommand(cursors, a, console);
    if (command == "mouse") return printMouse(cursors, console);
    if (command == "hotspot") return hotSpotCommand(part, a, console);
    if (command == "focus") {
        int focus = cursors.getFocus();
        if (focus > 0)
            console->print(" Mouse focus: Screen id %#6x (%d)\n", unsigned(focus), focus & int(kLocalIdMask));
        else
            console->print(" Mouse focus: None\n");
        return 0;
    }
    return EC_BAD_ARGUMENT;
}

void appendCursors(vector<Console::Completion>& out, bool withSystem) {
    CursorMgr::PIMPL& part = partOf<CursorMgr::PIMPL>(Main::instance().cursorMgr());
    PIMPL_M::IdNameList list;
    part.getIdNameList(list, int(kCursorTag));
    for (auto& [localId, name] : list) {
        // The lookup has to happen while localId still holds its text, since the push_back below
        // moves it out. An entry that isn't found is still offered.
        ObjectBase* object = part.findByNameOrId(localId, int(kCursorTag));
        if (!withSystem && object && partOf<Cursor::PIMPL>(*object).isSystem()) continue;
        out.push_back(Console::Completion{std::move(localId), std::move(name)});
    }
}

}  // namespace

int registerCursorCommands(Console* console) {
    CommandUsages usages = {
        {"info", "Inspect the manager and all cursors"},
        {"info <id>", "Inspect a cursor"},
        {"list", "List cursors"},
        {"status", "Selected cursor and visibility"},
        {"select <id>", "Select cursor"},
        {"show", "Show cursor"},
        {"hide", "Hide cursor"},
        {"pos", "Get cursor position"},
        {"pos <x> <y> [screen]", "Set cursor position"},
        {"mouse", "Inspect mouse state"},
        {"hotspot <id> <x> <y>", "Set hotspot; -1 centers, -2 uses size"},
        {"focus", "Screen with mouse focus"},
    };
    // Argument 0 is the group and 1 the command, so 2 is the cursor and 4 the screen of "pos". For
    // hotspot the system cursors are left out because hotSpotCommand() refuses them. Screens are
    // borrowed from the completions of "screen info ", whose length is the 12.
    auto complete = [console](const vector<string>& args, int argIndex, vector<Console::Completion>& out) {
        if (args.size() < 2) return;
        const string& command = args[1];
        if (argIndex == 2 && (command == "info" || command == "select" || command == "hotspot"))
            appendCursors(out, command != "hotspot");
        if (argIndex == 4 && command == "pos") console->getCmdCompletions("screen info ", 12, out);
    };
    return addCommandGroup(console, "cur", "Cursor controls", usages, runCommand, complete);
}

}  // namespace Kestrova
