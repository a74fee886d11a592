// The GUI manager's registry: creating, renaming and closing panels, consoles and debug
// windows, its report, and the callback its number fields tell of refused typing.
#include <Kestrova/GUI.h>
#include <Kestrova/Main.h>
#include <Kestrova/Routines.h>
#include <Kestrova/Image.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "archive/stored_item_users.h"
#include "core/commands/current_console.h"
#include "core/commands/kit_command_groups.h"
#include "core/config/config_neighbours.h"
#include "core/framework/report.h"
#include "core/log/default_log.h"
#include "core/main/kit_loop_input.h"
#include "core/main/kit_modules.h"
#include "core/main/loop_listeners.h"
#include "gui/console/console_font.h"
#include "gui/console/console_pimpl.h"
#include "gui/debug/debug_window_pimpl.h"
#include "gui/manager/gui_mgr_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/record/widget_record_users.h"
#include "gui/theme/theme_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

const ManagerReportTexts kReportTexts = {"\n[GUI Manager] Info:\n",
                                         "Total elements opened: %d\n",
                                         "Maximum elements opened: %d\n",
                                         "Current elements opened : %d\n",
                                         nullptr,
                                         "\n",
                                         "- There is not any GUI object created.\n"};

// A panel's name and a child's own name may share this many characters, with the "/" between them
// on top. A panel name of 20 leaves 62 - 20 = 42 for each child, so the longest full name is 20 +
// 1 + 42 = 63. setName refuses a panel name of 62 or more, as no room is left.
constexpr int kPanelNameBudget = 62;

// Declared apart from its body because GCC does not accept the attribute on a definition. It has
// the compiler check the arguments from the third on against the format in the second.
void warn(eLogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void warn(eLogLevel level, const char* format, ...) {
    Log* log = defaultLog();
    if (!log) return;
    // vsnprintf cuts a longer message at 511 characters and still ends it with a zero.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in an object's name is not read as a
    // format a second time.
    log->msg(level, "%s", text);
}

uint32_t kindOf(int id) { return static_cast<uint32_t>(id) & kClassTagMask; }

}  // namespace

// update() passes this event on in place of one that an object above has taken, so its type has to
// be set before the first pass.
GUIMgr::PIMPL::PIMPL() : PIMPL_M(0, ZeroId::NoObject) { blankEvent.type = kGuiNeutralEventType; }

// The map owns its themes, the three built-in ones included, since the constructor enters them
// through addTheme.
GUIMgr::PIMPL::~PIMPL() {
    for (auto& [id, theme] : themes) GUIThemeAccess::destroy(theme);
}

static GUIMgr::PIMPL& part(const GUIMgr& manager) { return partOf<GUIMgr::PIMPL>(manager); }

// A screen with a new size places again what stands on it: the panels attached to it, and
// the consoles, which cover its width and three quarters of its height.
static void followScreenSize(int screenId) {
    GUIMgr* gui = kitGUIMgr();
    ConfigMgr* screens = kitConfigMgr();
    if (!gui || !screens) return;
    // Screens are compared as objects, not by id, so an attached id that differs from screenId but
    // leads to the same Screen still matches.
    const Screen* resized = screens->get(screenId);
    for (const auto& [id, object] : part(*gui).registry) {
        if ((id & kClassTagMask) == GUIMgr::KIND_PANEL) {
            Panel::PIMPL& panel = partOf<Panel::PIMPL>(*object);
            if (screens->get(panel.attachedScreen) == resized) panel.placeOnScreen();
        } else if ((id & kClassTagMask) == GUIMgr::KIND_CONSOLE) {
            Console::PIMPL& console = partOf<Console::PIMPL>(*object);
            if (screens->get(console.attachedScreen) == resized) console.fitToScreen();
        }
    }
}

// SDL makes text of a key only while text input is on when it reads the key: a console that
// takes typing holds the keyboard between keys too, or the first key after an event nothing
// takes (the window getting the keyboard back) would arrive without its character. While a
// modal box the kit waits on owns the keys, nothing under it holds them: a button's key acts
// only while no field takes the keys as text.
static void reportKeyboardField(bool& held) {
    // `held` is raised here and not lowered: a false found here must not undo what another
    // listener has already reported.
    GUIMgr* gui = kitGUIMgr();
    if (!gui) return;
    if (const int box = panelOwningInput(); box > 0) {
        const Panel* panel = gui->getPanel(box);
        if (panel && partOf<Panel::PIMPL>(*panel).keyboardField()) held = true;
        return;
    }
    if (part(*gui).keyboardField()) held = true;
    for (const auto& [id, object] : part(*gui).registry)
        if ((id & kClassTagMask) == GUIMgr::KIND_CONSOLE && partOf<Console::PIMPL>(*object).takesTyping()) held = true;
}

// The themes are created and filled before they are registered, and the listeners are added last,
// so a callback that reaches this manager finds its themes in place.
GUIMgr::GUIMgr() {
    PIMPL* p = new (std::nothrow) PIMPL();
    if (!p) fatalError("Out of memory for GUIMgr allocation.");
    pImpl = p;
    GUITheme* builtins[3] = {GUIThemeAccess::create(1, "Default"), GUIThemeAccess::create(2, "Dark"),
                             GUIThemeAccess::create(3, "Flat")};
    if (!builtins[0] || !builtins[1] || !builtins[2]) {
        for (GUITheme* theme : builtins) GUIThemeAccess::destroy(theme);
        fatalError("Out of memory for GUITheme allocation.");
    }
    fillDefaultTheme(GUIThemeAccess::part(*builtins[0]));
    fillDarkTheme(GUIThemeAccess::part(*builtins[1]));
    fillFlatTheme(GUIThemeAccess::part(*builtins[2]));
    // The built-in themes hold ids 1 to 3, so the counter goes on from 4. The global theme starts
    // as Default, id 1.
    p->nextThemeId = 4;
    p->themeDefault = 1;
    p->themeDark = 2;
    p->themeFlat = 3;
    p->globalTheme = 1;
    for (GUITheme* theme : builtins)
        if (p->addTheme(theme) != 0) fatalError("Couldn't register built-in GUITheme.");
    screenResized().add(followScreenSize);
    keyboardHolderListeners().add(reportKeyboardField);
    storedItemReaders().add(readWidgetUsers);
}

// The listeners go first: they are plain functions that look the manager up themselves, and none
// may run while it is being taken down. Each one added in the constructor needs its removal here.
GUIMgr::~GUIMgr() {
    screenResized().remove(followScreenSize);
    keyboardHolderListeners().remove(reportKeyboardField);
    storedItemReaders().remove(readWidgetUsers);
    PIMPL& p = part(*this);
    // The default console is the kit's own and is not counted.
    const int count = p.count();
    // With the default console and three other objects open, the count is 4 and the warning says
    // 3.
    if (count > 1) warnLeftOpen(*this, "\n[GUIMgr] Warning: your application has left %d elements opened.\n", count - 1);
    if (ImageMgr* images = kitImageMgr())
        for (int32_t& icon : p.icons)
            if (icon != -1) images->close(icon);
}

// The kind sits in the tag bits of kindAndVersion and the record version in the low bits. The
// result is the new id or a negative error. The name is checked against the objects of all kinds,
// since panels, consoles and debug windows share one registry.
int GUIMgr::create(const string& name, unsigned kindAndVersion) {
    PIMPL& p = part(*this);
    if (p.checkName(name, false, kNameLimit) != 0) return kErrBadArgument;
    if (p.findIdByName(name) != 0) {
        warn(LL_WARNING, "\n[GUIMgr] Warning: couldn't create new GUI object '%s' as its name is already in use.\n",
             name.c_str());
        return -2047;
    }
    const uint32_t kind = kindAndVersion & kClassTagMask;
    const int id = p.nextObjectId(static_cast<int>(kind));
    if (id < 0) return id;
    // Low bits of 0 mean version 10, the one version each kind accepts below. A bare KIND_PANEL
    // therefore works, while KIND_PANEL with 12 is refused with -2302.
    const int version = static_cast<int>((kindAndVersion & kLocalIdMask) == 0 ? 10 : kindAndVersion & kLocalIdMask);

    if (kind == KIND_PANEL) {
        if (version != 10) {
            warn(LL_WARNING, "\n[GUIMgr] Warning: requested panel version '%d' has not a valid loader.\n", version);
            return -2302;
        }
        Panel* panel = PanelAccess::create(id, name);
        if (!panel) return -1535;
        partOf<Panel::PIMPL>(*panel).recordVersion = 10;
        const int added = p.add(id, panel, -2045);
        if (added < 0) return added;
        // A new panel joins at the back of the order: drawn before the other panels of its sort
        // and asked for input after them, until something moves it to the front. Panels are not in
        // the console and debug-window lists, so those need no refill.
        p.panelOrder.push_back(id);
        return id;
    }
    if (kind == KIND_CONSOLE) {
        if (version != 10) {
            warn(LL_CRITICAL, "\n[GUIMgr] Error: requested console version '%d' has not a valid loader.\n", version);
            return -2300;
        }
        Console* console = new (std::nothrow) Console(id, name);
        if (!console) return -1534;
        // The commands are registered before the console enters the registry, so a failure can
        // simply delete it with nothing left pointing to it.
        if (const int registered = registerKitCommandGroups(console); registered != 0) {
            delete console;
            return registered;
        }
        partOf<Console::PIMPL>(*console).recordVersion = 10;
        const int added = p.add(id, console, -2043);
        if (added < 0) return added;
        // The start-up console takes its font when first drawn (console_font.h).
        if (id != DEFAULT_CONSOLE) giveConsoleFont(console->baseWidget());
    } else if (kind == KIND_DEBUGWINDOW) {
        if (version != 10) {
            warn(LL_WARNING, "\n[GUIMgr] Warning: requested debugwindow version '%d' has not a valid loader.\n",
                 version);
            return -2298;
        }
        DebugWindow* window = DebugWindowAccess::create(id, name);
        if (!window) return -1533;
        partOf<DebugWindow::PIMPL>(*window).recordVersion = 10;
        const int added = p.add(id, window, -2041);
        if (added < 0) return added;
        giveConsoleFont(window->baseWidget());
    } else {
        warn(LL_WARNING, "\n[GUIMgr] Warning: requested object type '%d' has not a valid loader.\n",
             static_cast<int>(kind));
        return -504;
    }
    // When a callback creates the object during an update pass, rebuildLists returns at once and
    // the flag stays set; the next update() refills the lists before its walk begins.
    p.listsDirty = 1;
    p.rebuildLists();
    return id;
}

// A pass walks these lists with iterators, which a refill would invalidate, hence the check of
// inUpdate.
void GUIMgr::PIMPL::rebuildLists() {
    if (!listsDirty || inUpdate) return;
    consoles.clear();
    debugWindows.clear();
    for (const auto& [id, object] : registry) {
        if ((id & kClassTagMask) == KIND_CONSOLE) consoles.push_back(static_cast<Console*>(object));
        if ((id & kClassTagMask) == KIND_DEBUGWINDOW) debugWindows.push_back(static_cast<DebugWindow*>(object));
    }
    // Creation order: the low bits of the ids count up.
    const auto byId = [](const ObjectBase* a, const ObjectBase* b) {
        // Within one list the tags are equal, so the low bits alone decide. The order matters to
        // the user: a later console is drawn over an earlier one and is asked for input first.
        return (static_cast<uint32_t>(a->getID()) & kLocalIdMask) < (static_cast<uint32_t>(b->getID()) & kLocalIdMask);
    };
    std::sort(consoles.begin(), consoles.end(), byId);
    std::sort(debugWindows.begin(), debugWindows.end(), byId);
    listsDirty = 0;
}

// Closes at once, without asking whether a pass, command or widget call is running; close() makes
// that check. Id 0 closes everything but the default console, shared panels included, however many
// loads still count on them.
int GUIMgr::PIMPL::closeNow(int id) {
    if (id == 0) {
        pendingCloses.clear();
        bool erased = false;
        for (auto at = registry.begin(); at != registry.end();) {
            if (at->first == static_cast<uint32_t>(DEFAULT_CONSOLE)) {
                ++at;
                continue;
            }
            // Each repeated load raised refCount and sharedOpened together, so the extra
            // references are counted as closed here: a refCount of 3 adds 2.
            if ((at->first & kClassTagMask) == KIND_PANEL)
                sharedClosed += static_cast<uint32_t>(partOf<Panel::PIMPL>(*at->second).refCount - 1);
            at = erase(at);
            erased = true;
        }
        panelOrder.clear();
        if (erased) {
            listsDirty = 1;
            rebuildLists();
        }
        return 0;
    }
    // A close still waiting for this id is dropped, so it does not run a second time later.
    std::erase(pendingCloses, id);
    const auto found = registry.find(static_cast<uint32_t>(id));
    if (found == registry.end()) return kErrUnknownId;
    if (kindOf(id) == KIND_PANEL) {
        Panel::PIMPL& panel = partOf<Panel::PIMPL>(*found->second);
        // A panel loaded twice has a refCount of 2: the first close lowers it to 1 and leaves the
        // panel open, the second falls through and removes it.
        if (panel.refCount > 1) {
            --panel.refCount;
            ++sharedClosed;
            return 0;
        }
        std::erase(panelOrder, id);
    }
    if (id == DEFAULT_CONSOLE) return -2047;
    erase(found);
    // The kind is read from the id, because `found` is no longer valid after the erase.
    if (kindOf(id) != KIND_PANEL) {
        listsDirty = 1;
        rebuildLists();
    }
    return 0;
}

void GUIMgr::PIMPL::runPendingCloses() {
    // closeNow clears or erases from pendingCloses, so the walk runs over a list moved out of it.
    // The clear that follows makes the member certainly empty, which a move alone does not
    // promise.
    const vector<int> closes = std::move(pendingCloses);
    pendingCloses.clear();
    for (int id : closes) closeNow(id);
}

int GUIMgr::close(int id) {
    PIMPL& p = part(*this);
    if (id < 0) return kErrBadArgument;
    // The object to close may be the very one whose code is calling, so while a pass, a widget
    // call or a command runs the id is only queued. The 0 returned then means accepted, not
    // closed.
    if (p.inUpdate || p.widgetCalls > 0 || commandDepth() > 0) {
        if (id == DEFAULT_CONSOLE) return -2047;
        if (id == 0) {
            // Closing all covers whatever was queued before, so the 0 replaces the list, and ids
            // asked for afterwards are not added to it.
            p.pendingCloses.assign(1, 0);
            return 0;
        }
        if (!p.get(id)) return kErrUnknownId;
        const bool queued = std::find(p.pendingCloses.begin(), p.pendingCloses.end(), 0) != p.pendingCloses.end() ||
                            std::find(p.pendingCloses.begin(), p.pendingCloses.end(), id) != p.pendingCloses.end();
        if (!queued) p.pendingCloses.push_back(id);
        return 0;
    }
    return p.closeNow(id);
}

int GUIMgr::setName(int id, const string& name) {
    PIMPL& p = part(*this);
    if (p.checkName(name, false, kNameLimit) != 0) return kErrBadArgument;
    ObjectBase* object = p.get(id);
    if (!object) return kErrUnknownId;
    // Must come before the search for the name, which would find this same object and refuse the
    // call as a duplicate.
    if (object->getName() == name) return 0;
    if (p.findIdByName(name) != 0) {
        warn(LL_WARNING, "\n[GUIMgr] Warning: couldn't modify the GUI object name to '%s' as it is already in use.\n",
             name.c_str());
        return -2047;
    }
    switch (kindOf(id)) {
        case KIND_PANEL: {
            const int room = kPanelNameBudget - static_cast<int>(name.size());
            if (room <= 0) {
                warn(LL_WARNING,
                     "\n[GUIMgr] Warning: couldn't modify the panel name to '%s': it leaves no room for child widget "
                     "names.\n",
                     name.c_str());
                return -509;
            }
            Panel* panel = static_cast<Panel*>(object);
            vector<Panel::WidgetInfo> children;
            panel->getWidgetInfoList(children);
            // Every child is measured before anything is renamed, so a refusal leaves the panel
            // and all its children with their old names.
            for (const Panel::WidgetInfo& child : children) {
                if (static_cast<int>(child.name.size()) > room) {
                    warn(LL_WARNING,
                         "\n[GUIMgr] Warning: couldn't modify the panel name to '%s': widget '%s' would exceed the KDC "
                         "name limit.\n",
                         name.c_str(), child.name.c_str());
                    return -508;
                }
            }
            Panel::PIMPL& panelPart = partOf<Panel::PIMPL>(*panel);
            p.setObjectName(*panel, name);
            panelPart.rename(name);
            // Children carry the panel's name in front of their own: when "main" becomes "menu",
            // its child "ok" becomes "menu/ok". The list was taken before the rename and holds the
            // children's own names.
            for (const Panel::WidgetInfo& child : children)
                WidgetAccess::part(*panelPart.child(child.id)).name = name + "/" + child.name;
            return 0;
        }
        case KIND_CONSOLE: {
            // A console's name is kept in three places, the registry, its base widget and the
            // title of its output, and they have to change together.
            Console::PIMPL& console = partOf<Console::PIMPL>(*object);
            p.setObjectName(*object, name);
            WidgetAccess::part(*console.baseWidget).name = name;
            console.output.setTitle(name);
            return 0;
        }
        // Debug windows end up here, as create() registers no kind besides the three.
        default: {
            p.setObjectName(*object, name);
            partOf<DebugWindow::PIMPL>(*object).rename(name);
            return 0;
        }
    }
}

int GUIMgr::getCount() const { return part(*this).count(); }

void GUIMgr::setOnInputRefused(Widget::Callback callback) { part(*this).onInputRefused = std::move(callback); }

bool GUIMgr::info(int key) { return reportManager(part(*this), kReportTexts, key); }

// getOfKind compares the id's tag before the cast, so the id of a console or debug window gives
// null here instead of a wrongly typed pointer. The two getters below rely on the same check.
Panel* GUIMgr::getPanel(int id) { return static_cast<Panel*>(part(*this).getOfKind(id, KIND_PANEL)); }

Console* GUIMgr::getConsole(int id) { return static_cast<Console*>(part(*this).getOfKind(id, KIND_CONSOLE)); }

DebugWindow* GUIMgr::getDebugWindow(int id) {
    return static_cast<DebugWindow*>(part(*this).getOfKind(id, KIND_DEBUGWINDOW));
}

}  // namespace Kestrova
