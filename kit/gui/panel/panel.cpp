// A panel: its base widget, its children by id, and its type, size mode, screen and theme.
#include <Kestrova/Config.h>
#include <Kestrova/GUI.h>
#include <Kestrova/Log.h>
#include <Kestrova/Routines.h>

#include <algorithm>

#include <Kestrova/WidgetComboBox.h>
#include <Kestrova/WidgetList.h>

#include "core/config/screen_drawing_size.h"
#include "core/log/default_log.h"
#include "core/main/kit_modules.h"
#include "gui/combobox/combo_box_pimpl.h"
#include "gui/gui_revisions.h"
#include "gui/list/list_pimpl.h"
#include "gui/panel/panel_pimpl.h"
#include "gui/textedit/text_edit_pimpl.h"
#include "gui/widget/widget_pimpl.h"

namespace Kestrova {

namespace {

// A stored full name holds at most 63 characters, one of them the slash, so the panel's name and
// the child's own name share 62. A panel name of 10 characters leaves 52 for the child: 10 + 1 +
// 52 = 63.
constexpr int kChildNameBudget = 62;

// Without a default log the warning is dropped. A format with a single %s uses only a; b is still
// passed, as an empty string, and is ignored.
void warn(const char* format, const string& a, const string& b = string()) {
    if (Log* log = defaultLog()) log->msg(LL_WARNING, format, a.c_str(), b.c_str());
}

// Kinds this kit builds so far; the others arrive with their widgets.
Widget* buildKind(eWidgetType type, int id, const string& fullName, Panel* panel) {
    // A type with no case gives null, which createWidgetByType returns to its caller without a
    // warning and before anything is registered in the panel.
    switch (type) {
        case WT_LABEL: return WidgetAccess::create<WidgetLabel>(id, fullName, panel);
        case WT_IMAGE: return WidgetAccess::create<WidgetImage>(id, fullName, panel);
        case WT_FRAME: return WidgetAccess::create<WidgetFrame>(id, fullName, panel);
        case WT_TEXTEDIT: return TextEditAccess::createTextEdit(id, fullName, panel);
        case WT_NUMBEREDIT: return TextEditAccess::createNumberEdit(id, fullName, panel);
        case WT_LIST: return ListAccess::create(id, fullName, panel);
        case WT_COMBOBOX: return ComboBoxAccess::create(id, fullName, panel);
        case WT_BUTTON: return WidgetAccess::createButton(id, fullName, panel);
        case WT_CHECKBOX: return WidgetAccess::create<WidgetCheckBox>(id, fullName, panel);
        case WT_PROGRESS: return WidgetAccess::create<WidgetProgress>(id, fullName, panel);
        case WT_SLIDER: return WidgetAccess::create<WidgetSlider>(id, fullName, panel);
        default: return nullptr;
    }
}

// createWidgetByType switches WF_EVENTS on for these types; the other kinds keep the setting they
// were built with.
bool takesInput(eWidgetType type) {
    return type == WT_BUTTON || type == WT_CHECKBOX || type == WT_SLIDER || type == WT_TEXTEDIT ||
           type == WT_NUMBEREDIT || type == WT_LIST || type == WT_COMBOBOX;
}

// A child's full name is its panel's name, a slash and its own; either may hold slashes.
string shortName(const string& panelName, const Widget& child) {
    // Cuts by length and does not search for the slash. With panel "Main" and child "Main/ok" the
    // prefix is 5 and the result "ok". The size test matters because substr throws when its start
    // lies past the end; a shorter name is given back whole.
    const string& full = child.getName();
    const size_t prefix = panelName.size() + 1;
    return full.size() >= prefix ? full.substr(prefix) : full;
}

}  // namespace

// base is still null here: Panel's constructor creates it afterwards, so nothing in this
// constructor may use it.
Panel::PIMPL::PIMPL(uint32_t id, const string& name) : PIMPL_O(id, name) { blankEvent.type = kGuiNeutralEventType; }

// closingWidgets is raised before the first widget goes, so that code run by the destruction can
// tell that all are going. The base goes first, then the children, newest first. The map keeps its
// entries throughout, as child() needs them to turn each id into a pointer.
Panel::PIMPL::~PIMPL() {
    closingWidgets = 1;
    WidgetAccess::destroy(base);
    for (auto it = creationOrder.rbegin(); it != creationOrder.rend(); ++it) WidgetAccess::destroy(child(*it));
}

// The base widget is not in the map, so no id finds it here, not even the panel's own.
Widget* Panel::PIMPL::child(int id) const {
    const auto found = widgets.find(id);
    return found == widgets.end() ? nullptr : found->second;
}

void Panel::PIMPL::releaseChildren() {
    // By id, as a field's commit callback may close or create widgets meanwhile.
    vector<int> ids;
    for (const auto& [id, child] : widgets) ids.push_back(id);
    // Each id is looked up again just before use: a child closed by an earlier callback gives null
    // and is skipped, and one created meanwhile is not visited.
    for (int id : ids)
        if (Widget* widget = child(id)) WidgetAccess::dropHeld(*widget);
}

// The size is cast to int before the subtraction, as an unsigned one would wrap for a panel name
// longer than 62 characters. Such a name gives 0, which callers must treat as a refusal.
int Panel::PIMPL::childNameRoom() const { return std::max(0, kChildNameBudget - static_cast<int>(name.size())); }

// Looked up on each call and not kept, so the answer follows screens that come and go. Callers
// must test for null.
Screen* Panel::PIMPL::screen() const {
    ConfigMgr* screens = kitConfigMgr();
    return screens ? screens->get(attachedScreen) : nullptr;
}

// Only a child that already has an entry, so one that is stretched now, is recorded. If a 100x20
// child was stretched to 100x80 and the application then sets 120x30, the entry becomes 120x30 and
// restoreStretched gives that back. Sizes set by the layout pass itself are ignored, or they would
// replace the size to give back.
void Panel::PIMPL::childResized(int id, int width, int height) {
    if (applyingLayout) return;
    const auto found = stretchedSizes.find(id);
    if (found != stretchedSizes.end()) found->second = {width, height};
}

void Panel::PIMPL::closeNow(int id) {
    if (id == 0) {
        closingWidgets = 1;
        // The containers are emptied only after this loop, since child() still reads the map for
        // each id.
        for (auto it = creationOrder.rbegin(); it != creationOrder.rend(); ++it) WidgetAccess::destroy(child(*it));
        closingWidgets = 0;
        widgets.clear();
        stretchedSizes.clear();
        creationOrder.clear();
        markLayoutDirty();
    } else {
        closeChild(id);
    }
}

// The widget is destroyed while its id is still registered, and the three containers drop the id
// straight afterwards, so that no later lookup or layout pass meets the dead pointer. An unknown
// id does nothing, so closing an id twice is harmless.
void Panel::PIMPL::closeChild(int id) {
    Widget* doomed = child(id);
    if (!doomed) return;
    WidgetAccess::destroy(doomed);
    widgets.erase(id);
    stretchedSizes.erase(id);
    std::erase(creationOrder, id);
    markLayoutDirty();
}

void Panel::PIMPL::rename(const string& newName) {
    name = newName;
    WidgetAccess::part(*base).name = newName;
}

// Both allocations are tested because they report failure by a null pointer. The base widget takes
// the panel's id and name but is given no owning panel. The manual size starts as the base's own,
// so it holds a usable value before any change of size mode.
Panel::Panel(int id, const string& name) {
    PIMPL* part = new (std::nothrow) PIMPL(static_cast<uint32_t>(id), name);
    if (!part) fatalError("Out of memory for Panel allocation.");
    pImpl = part;
    part->base = WidgetAccess::createPlain(id, name, nullptr);
    if (!part->base) fatalError("Out of memory for Panel BaseWidget allocation.");
    part->manualWidth = part->base->getWidth();
    part->manualHeight = part->base->getHeight();
}

Panel::~Panel() = default;

// The typed create methods all come through here. Every check runs before the widget is built, so
// a refusal returns null and leaves the panel as it was. An empty name is refused without a
// warning.
Widget* Panel::createWidgetByType(const string& name, eWidgetType type, int id) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (name.empty()) return nullptr;
    const int room = p.childNameRoom();
    if (room == 0) {
        warn("\n[Panel] Warning: couldn't create new widget '%s': panel name '%s' leaves no room for child widget "
             "names.\n",
             name, p.name);
        return nullptr;
    }
    // A name that is too long is shortened, not refused, and the duplicate test uses the shortened
    // form. With a panel name of 60 characters the room is 2, so "ok1" and "ok2" both become "ok"
    // and the second is refused.
    const string cut = name.substr(0, static_cast<size_t>(room));
    for (const auto& [childId, child] : p.widgets) {
        if (shortName(p.name, *child) == cut) {
            warn("\n[Panel] Warning: couldn't create new widget '%s': name is already in use.\n", cut);
            return nullptr;
        }
    }
    // The key in the map and the id the widget itself reports are tested separately, so an id is
    // refused if either one uses it.
    if (p.widgets.count(id) != 0 ||
        std::any_of(p.widgets.begin(), p.widgets.end(), [id](const auto& entry) { return entry.second->getID() == id; })) {
        warn("\n[Panel] Warning: couldn't create new widget '%s': ID is already in use.\n", cut);
        return nullptr;
    }
    Widget* widget = buildKind(type, id, p.name + "/" + cut, this);
    if (!widget) return nullptr;
    if (takesInput(type)) widget->setFeatures(WF_EVENTS, true);
    widget->setFeatures(WF_ENCLOSE, true);
    widget->show();
    // The map and creationOrder must hold the same ids: lookups use the map, while the layout and
    // the closing of all children walk creationOrder and look each id up in the map.
    p.widgets[id] = widget;
    p.creationOrder.push_back(id);
    p.markLayoutDirty();
    return widget;
}

// The cast relies on buildKind returning the class that belongs to the type passed here, and null
// stays null. The same pairing of type and class must hold in each typed create method below.
WidgetButton* Panel::createButton(const string& name, int id) {
    return static_cast<WidgetButton*>(createWidgetByType(name, WT_BUTTON, id));
}

WidgetLabel* Panel::createLabel(const string& name, int id) {
    return static_cast<WidgetLabel*>(createWidgetByType(name, WT_LABEL, id));
}

WidgetImage* Panel::createImage(const string& name, int id) {
    return static_cast<WidgetImage*>(createWidgetByType(name, WT_IMAGE, id));
}

WidgetFrame* Panel::createFrame(const string& name, int id) {
    return static_cast<WidgetFrame*>(createWidgetByType(name, WT_FRAME, id));
}

WidgetCheckBox* Panel::createCheckBox(const string& name, int id) {
    return static_cast<WidgetCheckBox*>(createWidgetByType(name, WT_CHECKBOX, id));
}

WidgetProgress* Panel::createProgress(const string& name, int id) {
    return static_cast<WidgetProgress*>(createWidgetByType(name, WT_PROGRESS, id));
}

WidgetSlider* Panel::createSlider(const string& name, int id, eSliderAxis axis) {
    auto* slider = static_cast<WidgetSlider*>(createWidgetByType(name, WT_SLIDER, id));
    if (!slider) return nullptr;
    // A slider that refuses its axis is handed to closeWidget and null is returned, so the caller
    // gets no slider with another axis than it asked for.
    if (slider->setAxis(axis) != 0) {
        closeWidget(id);
        return nullptr;
    }
    // A vertical slider is made taller than wide; with any other axis it keeps the size it was
    // built with.
    if (axis == SA_VERTICAL) slider->setSize(15, 100);
    return slider;
}

WidgetTextEdit* Panel::createTextEdit(const string& name, int id) {
    return static_cast<WidgetTextEdit*>(createWidgetByType(name, WT_TEXTEDIT, id));
}

WidgetNumberEdit* Panel::createNumberEdit(const string& name, int id) {
    return static_cast<WidgetNumberEdit*>(createWidgetByType(name, WT_NUMBEREDIT, id));
}

WidgetList* Panel::createList(const string& name, int id) {
    return static_cast<WidgetList*>(createWidgetByType(name, WT_LIST, id));
}

WidgetComboBox* Panel::createComboBox(const string& name, int id) {
    return static_cast<WidgetComboBox*>(createWidgetByType(name, WT_COMBOBOX, id));
}

Widget* Panel::getWidgetByID(int id) { return partOf<PIMPL>(*this).child(id); }

namespace {

// The type is compared before the cast, so a child of another kind gives null just as an unknown
// id does. The match is exact: getTextEdit gives null for a child of type WT_NUMBEREDIT.
template <class Kind>
Kind* childOfKind(Panel& panel, int id, eWidgetType type) {
    Widget* widget = panel.getWidgetByID(id);
    return widget && widget->getType() == type ? static_cast<Kind*>(widget) : nullptr;
}

}  // namespace

WidgetButton* Panel::getButton(int id) { return childOfKind<WidgetButton>(*this, id, WT_BUTTON); }

WidgetLabel* Panel::getLabel(int id) { return childOfKind<WidgetLabel>(*this, id, WT_LABEL); }

WidgetImage* Panel::getImage(int id) { return childOfKind<WidgetImage>(*this, id, WT_IMAGE); }

WidgetFrame* Panel::getFrame(int id) { return childOfKind<WidgetFrame>(*this, id, WT_FRAME); }

WidgetCheckBox* Panel::getCheckBox(int id) { return childOfKind<WidgetCheckBox>(*this, id, WT_CHECKBOX); }

WidgetProgress* Panel::getProgress(int id) { return childOfKind<WidgetProgress>(*this, id, WT_PROGRESS); }

WidgetSlider* Panel::getSlider(int id) { return childOfKind<WidgetSlider>(*this, id, WT_SLIDER); }

WidgetTextEdit* Panel::getTextEdit(int id) { return childOfKind<WidgetTextEdit>(*this, id, WT_TEXTEDIT); }

WidgetNumberEdit* Panel::getNumberEdit(int id) { return childOfKind<WidgetNumberEdit>(*this, id, WT_NUMBEREDIT); }

WidgetList* Panel::getList(int id) { return childOfKind<WidgetList>(*this, id, WT_LIST); }

WidgetComboBox* Panel::getComboBox(int id) { return childOfKind<WidgetComboBox>(*this, id, WT_COMBOBOX); }

// WT_WIDGET stands for an unknown id; createWidgetByType builds no child of that type.
eWidgetType Panel::getWidgetType(int id) {
    Widget* widget = getWidgetByID(id);
    return widget ? widget->getType() : WT_WIDGET;
}

// An id of 0 means all children and succeeds even when there are none; any other id must exist, or
// the result is -1791. A return of 0 during an update means only that the close is queued.
int Panel::closeWidget(int id) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (id != 0 && !p.child(id)) return -1791;
    // While the panel updates, nothing is destroyed under the running code; the id goes into
    // pendingCloses. Until it is closed, the child can still be found and its id and name stay
    // taken.
    if (p.inUpdate) {
        if (id == 0) {
            // A 0 replaces the whole queue, since closing all covers the single ids, and nothing
            // is added after it. Closing 3, 5, 5, 0 and 7 in one update leaves the queue as 3,
            // then 3 5, unchanged, then 0, and still 0.
            p.pendingCloses.assign(1, 0);
        } else if (std::find(p.pendingCloses.begin(), p.pendingCloses.end(), 0) == p.pendingCloses.end() &&
                   std::find(p.pendingCloses.begin(), p.pendingCloses.end(), id) == p.pendingCloses.end()) {
            p.pendingCloses.push_back(id);
        }
        return 0;
    }
    p.closeNow(id);
    return 0;
}

// Each refusal has its own code and is logged when there is a log. The name is written only after
// the last check, so a failed rename leaves the old one in place.
int Panel::setWidgetName(int id, const string& name) {
    PIMPL& p = partOf<PIMPL>(*this);
    Log* log = defaultLog();
    if (id < 1) {
        if (log) log->msg(LL_WARNING, "\n[Panel] Warning: couldn't rename widget: invalid widget ID %d.\n", id);
        return -511;
    }
    if (name.empty()) {
        if (log) log->msg(LL_WARNING, "\n[Panel] Warning: couldn't rename widget ID %d: empty name.\n", id);
        return -510;
    }
    const int room = p.childNameRoom();
    if (room == 0) {
        if (log)
            log->msg(LL_WARNING,
                     "\n[Panel] Warning: couldn't rename widget ID %d: panel name '%s' leaves no room for child "
                     "widget names.\n",
                     id, p.name.c_str());
        return -509;
    }
    const string cut = name.substr(0, static_cast<size_t>(room));
    Widget* target = p.child(id);
    if (!target) {
        if (log)
            log->msg(LL_WARNING, "\n[Panel] Warning: couldn't rename widget '%s': widget ID %d was not found.\n",
                     cut.c_str(), id);
        return -1791;
    }
    // Compared after the cut, so a long name that shortens to the present one counts as success
    // and changes nothing.
    if (shortName(p.name, *target) == cut) return 0;
    for (const auto& [childId, child] : p.widgets) {
        if (child != target && shortName(p.name, *child) == cut) {
            if (log)
                log->msg(LL_WARNING, "\n[Panel] Warning: couldn't rename widget ID %d to '%s': name is already in use.\n",
                         id, cut.c_str());
            return -508;
        }
    }
    // Children are registered by id, so only the stored name changes and the containers need no
    // update.
    WidgetAccess::part(*target).name = p.name + "/" + cut;
    return 0;
}

// Whatever out held is discarded first. The entries come in ascending id order, as the map sorts
// them, not in order of creation.
void Panel::getWidgetInfoList(vector<WidgetInfo>& out) const {
    const PIMPL& p = partOf<PIMPL>(*this);
    out.clear();
    for (const auto& [id, child] : p.widgets)
        out.push_back(WidgetInfo{id, shortName(p.name, *child), child->getType()});
}

int Panel::setPanelType(ePanelType type, int ttlMs) {
    PIMPL& p = partOf<PIMPL>(*this);
    p.panelType = type;
    // The time to live is at least 1000 ms: 200 is stored as 1000. For the other types ttlMs is
    // ignored and the stored value stays.
    if (type == PT_EPHEMERAL) p.timeToLive = static_cast<uint64_t>(std::max(ttlMs, 1000));
    return 0;
}

ePanelType Panel::getPanelType() const { return partOf<PIMPL>(*this).panelType; }

// A value left from an earlier ephemeral type is not reported once the type has changed. The
// stored value has 64 bits, so it is capped at the largest int before the cast.
int Panel::getPanelTTL() const {
    const PIMPL& p = partOf<PIMPL>(*this);
    if (p.panelType != PT_EPHEMERAL) return 0;
    return static_cast<int>(std::min<uint64_t>(p.timeToLive, 2147483647u));
}

// The frame's size is saved on leaving PSM_MANUAL and given back on return: a 300x200 panel that
// goes to PSM_SCREEN and back is 300x200 again. Asking for the present mode returns early and does
// not touch the size.
int Panel::setSizeMode(ePanelSizeMode mode) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (mode < PSM_MANUAL || mode > PSM_SCREEN) return -511;
    if (mode == p.sizeMode) return 0;
    if (p.sizeMode == PSM_MANUAL) {
        p.manualWidth = p.base->getWidth();
        p.manualHeight = p.base->getHeight();
    }
    // Set before fitToScreen, which returns at once unless the mode is already PSM_SCREEN.
    p.sizeMode = mode;
    if (mode == PSM_SCREEN) {
        p.fitToScreen();
    } else {
        p.base->setSize(p.manualWidth, p.manualHeight);
        p.markLayoutDirty();
    }
    return 0;
}

ePanelSizeMode Panel::getSizeMode() const { return partOf<PIMPL>(*this).sizeMode; }

// Without a screen the frame keeps its size until placeOnScreen runs again. The size is held to at
// least 1x1, and an unchanged size returns early so that no needless layout pass is asked for.
void Panel::PIMPL::fitToScreen() {
    if (sizeMode != PSM_SCREEN) return;
    Screen* target = screen();
    if (!target) return;
    const SDL_Point size = drawingSize(*target);
    const int width = std::max(size.x, 1), height = std::max(size.y, 1);
    if (width == base->getWidth() && height == base->getHeight()) return;
    base->setSize(width, height);
    markLayoutDirty();
}

int Panel::attachTo(int screenId) {
    PIMPL& p = partOf<PIMPL>(*this);
    // 0 and ids whose top byte is 0x04 pass: 0x04000001 is accepted, 0x05000001 refused. The id is
    // stored before placeOnScreen, which finds the screen through it.
    if (!isAttachableScreen(screenId)) return -511;
    p.attachedScreen = screenId;
    p.placeOnScreen();
    return 0;
}

void Panel::PIMPL::placeOnScreen() {
    fitToScreen();
    // A screen not made yet has no size to stand against; the panel is placed once it has.
    if (!screen()) return;
    // The order matters: the frame has its size by now, is then placed on the screen, and only
    // after that are the children placed, since their positions are worked out against the frame.
    Widget::PIMPL& frame = WidgetAccess::part(*base);
    frame.resolvePosition();
    frame.recomputeAbsolute();
    placeChildren();
}

void Panel::PIMPL::placeChildren() {
    for (const auto& [id, child] : widgets) {
        Widget::PIMPL& part = WidgetAccess::part(*child);
        part.resolvePosition();
        part.recomputeAbsolute();
    }
}

int Panel::getScreen() const { return partOf<PIMPL>(*this).attachedScreen; }

// Only records the wish and does not attach the panel. A negative index becomes 0, which info()
// treats as no wish.
int Panel::setScreenDesired(int screenIndex) {
    partOf<PIMPL>(*this).desiredScreen = std::max(screenIndex, 0);
    return 0;
}

int Panel::getScreenDesired() const { return partOf<PIMPL>(*this).desiredScreen; }

void Panel::setEventsQueued(bool queued) { partOf<PIMPL>(*this).eventsQueued = queued ? 1 : 0; }

int Panel::setTheme(int themeId) {
    PIMPL& p = partOf<PIMPL>(*this);
    if (themeId < 0) return -511;
    // Theme 0 is accepted without a lookup; any other id must be known to the GUI manager, and
    // without a manager it is refused with -1791. The revision is bumped after the id is stored,
    // even when the id is the same as before.
    if (themeId != 0) {
        GUIMgr* gui = kitGUIMgr();
        if (!gui || !gui->getTheme(themeId)) return -1791;
    }
    p.themeId = themeId;
    bumpThemeRevision();
    return 0;
}

int Panel::getTheme() const { return partOf<PIMPL>(*this).themeId; }

// The title is kept as the text of the base widget, which is where getTitle reads it back.
int Panel::setTitle(const string& text, const Position& x, const Position& y) {
    WidgetAccess::part(*partOf<PIMPL>(*this).base).placeText(text, x, y);
    return 0;
}

void Panel::getTitle(string& out) const { out = WidgetAccess::part(*partOf<PIMPL>(*this).base).text; }

Widget& Panel::baseWidget() { return *partOf<PIMPL>(*this).base; }

}  // namespace Kestrova
