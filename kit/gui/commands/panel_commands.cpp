// "gui": panels, their widgets and the themes, beside the manager's "list" and "info".
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/commands/manager_commands.h"
#include "core/framework/names.h"
#include "gui/commands/gui_command_support.h"
#include "gui/manager/gui_mgr_pimpl.h"

namespace Kestrova {

namespace {

constexpr uint32_t kPanel = GUIMgr::KIND_PANEL;

// Collects the theme pointers and sorts them by id, so that a listing does not depend on the order
// in which the manager's container holds them.
vector<GUITheme*> themesById() {
    vector<GUITheme*> themes;
    for (const auto& [id, theme] : guiManagerPart().themes) themes.push_back(theme);
    std::sort(themes.begin(), themes.end(), [](const GUITheme* a, const GUITheme* b) { return a->getID() < b->getID(); });
    return themes;
}

// A name is tried before a number, so a theme that is named "3" wins over the theme with id 3.
// Text that is neither a known name nor a number from 0 up is a bad argument. Whether a theme with
// the given id exists is left to setGlobalTheme, whose result is returned.
int themeCommand(const string& nameOrId) {
    GUIMgr& manager = guiManager();
    if (const GUITheme* theme = guiManagerPart().findThemeByName(nameOrId)) return manager.setGlobalTheme(theme->getID());
    int id = 0;
    if (!parseIntInRange(nameOrId, &id, 0, INT_MAX)) return EC_BAD_ARGUMENT;
    return manager.setGlobalTheme(id);
}

// "gui focus 5" has three words and sets the focus; with another count the focused panel is
// printed. The panel may be given by name, so the id passed on is the one of the object found, not
// the typed text.
int focusCommand(const vector<string>& args, Console* console) {
    GUIMgr& manager = guiManager();
    if (args.size() == 3) {
        const ObjectBase* panel = findGuiObject(args[2], kPanel);
        if (!panel) return EC_UNKNOWN_ID;
        return manager.setPanelFocus(panel->getID());
    }
    console->print(" Focused panel: %d\n", manager.getPanelFocus());
    return 0;
}

int layoutCommand(Panel& panel, const string& value) {
    if (value == "none") return panel.setLayout(PL_NONE);
    if (value == "horizontal") return panel.setLayout(PL_HORIZONTAL);
    if (value == "vertical") return panel.setLayout(PL_VERTICAL);
    return EC_BAD_ARGUMENT;
}

// In "gui widget 2 7 hide" the panel 2 is already resolved, args[3] is the widget id "7" and
// args[4] the action "hide". The caller must therefore pass at least five words. Actions other
// than "info" go to statusCommand, which also rejects unknown ones.
int widgetCommand(Panel& panel, const vector<string>& args, Console* console) {
    int id = 0;
    if (!parseIntInRange(args[3], &id, 0, INT_MAX)) return EC_BAD_ARGUMENT;
    Widget* widget = panel.getWidgetByID(id);
    if (!widget) return EC_UNKNOWN_ID;
    if (args[4] == "info") return widget->info(0) ? 0 : EC_REFUSED;
    return statusCommand(*widget, &args[4], console);
}

// Both coordinates are parsed before the widget is touched, so a bad y does not leave a new x
// behind. The isfinite checks keep infinities and NaN out of the layout, should the parser accept
// such text.
int positionCommand(Panel& panel, const vector<string>& args) {
    float x = 0.0f, y = 0.0f;
    Tool& tool = Main::instance().tool();
    if (!tool.strToFloat(args[3], x) || !tool.strToFloat(args[4], y) || !std::isfinite(x) || !std::isfinite(y))
        return EC_BAD_ARGUMENT;
    return panel.baseWidget().setPosition(Position{x, Position::ABSOLUTE}, Position{y, Position::ABSOLUTE});
}

// Width and height must both parse with the limits 1 and 32768 before setSize is called, so the
// size changes as a whole or not at all.
int sizeCommand(Panel& panel, const vector<string>& args) {
    int width = 0, height = 0;
    if (!parseIntInRange(args[3], &width, 1, 32768) || !parseIntInRange(args[4], &height, 1, 32768))
        return EC_BAD_ARGUMENT;
    return panel.baseWidget().setSize(width, height);
}

// Runs one "gui" subcommand. The theme and focus subcommands come first because they work without
// a resolved object; those after them act on the panel passed in. The words are read by position,
// so args must hold as many as the subcommand's usage line lists.
int handleGuiCommand(vector<string>* args, Console* console, ObjectBase* object) {
    const vector<string>& a = *args;
    const string& command = a[1];
    if (command == "themes") {
        for (const GUITheme* theme : themesById()) console->print(" %d - %s\n", theme->getID(), theme->getName().c_str());
        return 0;
    }
    if (command == "theme") return themeCommand(a[2]);
    if (command == "focus") return focusCommand(a, console);

    // The cast is not checked at run time: it relies on the object being of the kind kPanel given
    // at registration. A null object stays null and is turned away on the next line.
    auto* panel = static_cast<Panel*>(object);
    if (!panel) return EC_BAD_ARGUMENT;
    // The address of a[3] is never null, so here statusCommand is always asked for a change and
    // not just for a report.
    if (command == "status") return statusCommand(panel->baseWidget(), &a[3], console);
    if (command == "layout") return layoutCommand(*panel, a[3]);
    if (command == "widgets") {
        vector<Panel::WidgetInfo> children;
        panel->getWidgetInfoList(children);
        for (const Panel::WidgetInfo& child : children) console->print(" %d - %s\n", child.id, child.name.c_str());
        return 0;
    }
    if (command == "widget") return widgetCommand(*panel, a, console);
    if (command == "position") return positionCommand(*panel, a);
    if (command == "size") return sizeCommand(*panel, a);
    return EC_BAD_ARGUMENT;
}

// The argument index counts from the group name: in "gui widget 2 7" the word "7" has index 3 and
// args[2] names the panel. Candidates are added without regard to what is typed so far, as
// Console::getCmdCompletions filters and sorts them afterwards.
void completeGuiCommand(const vector<string>& args, int argIndex, vector<Console::Completion>& out) {
    if (argIndex == 2 && args[1] == "focus") appendGuiObjects(kPanel, out);
    if (argIndex == 2 && args[1] == "theme")
        for (const GUITheme* theme : themesById()) out.push_back(Console::Completion{theme->getName(), ""});
    if (argIndex == 3 && args[1] == "widget") {
        auto* panel = static_cast<Panel*>(findGuiObject(args[2], kPanel));
        if (!panel) return;
        vector<Panel::WidgetInfo> children;
        panel->getWidgetInfoList(children);
        for (const Panel::WidgetInfo& child : children) {
            string id;
            Main::instance().tool().intToStrDec(child.id, id);
            // The id becomes the completed text and the name only its description, since
            // widgetCommand accepts a widget by number alone.
            out.push_back(Console::Completion{id, child.name});
        }
    }
}

}  // namespace

int registerPanelCommands(Console* console) {
    // Each usage starts with the word that handleGuiCommand compares with a[1]. A new subcommand
    // needs an entry here and a branch there.
    const CommandUsages usages = {
        {"widgets <id>", "List widgets"},
        {"widget <id> <widget> info|show|hide|enable|disable", "Inspect or control a widget"},
        {"status <id> show|hide|enable|disable", "Set panel visibility"},
        {"position <id> <x> <y>", "Set panel position"},
        {"size <id> <width> <height>", "Set panel size"},
        {"layout <id> none|horizontal|vertical", "Set panel layout"},
        {"focus [panel]", "Get or set focused panel"},
        {"themes", "List themes"},
        {"theme <name>", "Select global theme"},
    };
    return registerManagerCommands(
        console, "gui", "Panel, widget and theme controls", []() -> ManagerBase& { return guiManager(); }, usages,
        handleGuiCommand, completeGuiCommand, kPanel);
}

}  // namespace Kestrova
