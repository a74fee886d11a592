#pragma once
#include <Kestrova/Archive.h>
#include <Kestrova/GUI.h>

#include <SDL3/SDL_events.h>


#include "core/framework/pimpl.h"

namespace Kestrova {

class Screen;

class Panel::PIMPL : public PIMPL_O {
public:
    PIMPL(uint32_t id, const string& name);
    ~PIMPL() override;

    Widget* child(int id) const;
    // Room left for a child's short name: names are stored as "PanelName/ShortName" within 63.
    int childNameRoom() const;
    void fitToScreen();
    // Sizes (PSM_SCREEN) and places the frame, and with it the children, against the screen
    // the panel is attached to, as it is now: at attachTo and whenever that screen's size
    // changes. Nothing while the screen does not exist.
    void placeOnScreen();
    // Places every child again from its anchored position against the frame as it is now
    // (a detached one against the screen), and where it lies on the screen: whenever the
    // frame's size or place changes, by whatever route.
    void placeChildren();
    void runLayout();
    void restoreStretched();
    // Nothing while a layout pass runs: the pass itself moves and resizes children.
    void markLayoutDirty() {
        if (layout != PL_NONE && !applyingLayout) layoutDirty = 1;
    }
    // A child resized by the application while stretched keeps its new size as the one to
    // give back.
    void childResized(int id, int width, int height);
    // The screen the panel's events and drawing belong to; null when it does not exist.
    class Screen* screen() const;
    // Closes one child (or all for 0) at once.
    void closeNow(int id);
    // Closes the child with that id, even an id of 0.
    void closeChild(int id);
    void rename(const string& newName);
    // The child text or number field that holds the keyboard, or null.
    WidgetTextEdit* keyboardField() const;
    // Tab in the single-line field `from`: it gives the keyboard up, committing, and the next
    // field Tab reaches in reading order (the one before when `backwards`) takes it, `from`
    // itself when there is no other. False when `from` holds no keyboard or is multi-line.
    bool passKeyboardOn(WidgetTextEdit& from, bool backwards);
    // The frame hidden or disabled: each child drops what it holds as on its own hide (a
    // field the keyboard, committing; a list the keys; a drop-down its open list), so that the
    // panel shown or enabled again holds none of them unasked.
    void releaseChildren();
    // Whether the pointer at (x, y) of the screen reaches the panel: always, unless the panel is
    // cut to a view area (gui/panel/panel_view_area.h) that does not hold the point.
    bool reachesPointer(float x, float y) const;

    // Reads one ZOV_GUIWIDGET block into the panel's frame (type 0) or a new child; each
    // failure is logged. 0, the archive's code, or -1263 short header, -1261 not
    // "PanelName/WidgetName", -1279 child not created, -2288 version, -1262 short record.
    // A child created for a failing record is closed again.
    static int loadWidgetBlock(Panel* panel, Archive* archive, const string& blockName);
    // Attaches the sprites, images and fonts a record names, from the same archive; what
    // cannot be loaded is logged and left unresolved.
    static void resolveWidgetResources(Widget& widget, const uint8_t* record, int archiveId,
                                       const string& archiveName, const string& blockName);

    Widget* base = nullptr;
    int32_t recordVersion = 0;
    int32_t refCount = 1;
    int32_t attachedScreen = 0;
    int32_t desiredScreen = 0;
    SDL_Event blankEvent{};
    SDL_Event screenEvent{};
    map<int, Widget*> widgets;
    vector<int> creationOrder;
    ePanelType panelType = PT_MODELESS;
    ePanelSizeMode sizeMode = PSM_MANUAL;
    ePanelLayout layout = PL_NONE;
    int32_t themeId = 0;
    uint64_t timeToLive = 0;
    uint64_t shownAt = 0;
    uint8_t expired = 0;
    int32_t spacing = 4;
    int32_t paddingTop = 0, paddingRight = 0, paddingBottom = 0, paddingLeft = 0;
    eLayoutJustify justify = LJ_START;
    eLayoutAlign align = LA_CENTER;
    int32_t manualWidth = 0, manualHeight = 0;
    map<int, std::pair<int32_t, int32_t>> stretchedSizes;
    uint8_t applyingLayout = 0;
    uint8_t layoutDirty = 0;
    uint8_t inUpdate = 0;
    vector<int> pendingCloses;
    uint8_t eventsQueued = 1;
    uint8_t closingWidgets = 0;  // while all its widgets go (see Widget::PIMPL::handFontOver)
    // The area of its screen the panel is cut to while viewCut is set.
    bool viewCut = false;
    SDL_Rect viewArea{};
};

// The GUI manager's door to panels.
struct PanelAccess {
    static Panel* create(int id, const string& name) { return new (std::nothrow) Panel(id, name); }
    static int update(Panel& panel, SDL_Event* event, int mouseFree) { return panel.update(event, mouseFree); }
    static int render(Panel& panel) { return panel.render(); }
};

inline constexpr uint32_t kGuiNeutralEventType = 0xCFED;

// What panels, consoles and debug windows may be attached to: 0 (the default screen) or a
// screen id, which need not exist yet.
inline bool isAttachableScreen(int id) { return id == 0 || (static_cast<uint32_t>(id) & 0xFF000000u) == 0x04000000u; }

// Window events, keys, text and mouse events belong to one window; the rest to every screen.
bool isWindowBoundEvent(const SDL_Event& event);
// A press of the Tab key.
bool isTabKey(const SDL_Event& event);
// The event's window id, for window-bound events.
SDL_WindowID eventWindowId(const SDL_Event& event);
// The event as an object on `screen` sees it: `blank` for no event and for an event of
// another window; a mouse event on a screen drawing in a logical size is copied into
// `converted` with its positions in that size, where the screen's objects are placed.
SDL_Event* eventForScreen(SDL_Event* event, Screen& screen, SDL_Event& blank, SDL_Event& converted);

}  // namespace Kestrova
