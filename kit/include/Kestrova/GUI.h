#pragma once
// The GUI toolkit: themes, panels with their widgets, in-game consoles and debug windows,
// all owned by the GUI manager, which routes input to them and draws them every frame.
#include <Kestrova/Base.h>
#include <Kestrova/Console.h>
#include <Kestrova/Position.h>
#include <Kestrova/Widget.h>
#include <Kestrova/WidgetSimple.h>
#include <Kestrova/WidgetSlider.h>

union SDL_Event;

namespace Kestrova {

class KitLoopSubsystems;
class WidgetTextEdit;
class WidgetNumberEdit;
class WidgetList;
class WidgetComboBox;

// The look of one widget kind in one state.
struct GUIThemeSkin {
    uint8_t backgroundR = 0, backgroundG = 0, backgroundB = 0;
    uint8_t borderR = 0, borderG = 0, borderB = 0, borderA = 0;  // alpha 0 draws no border
    uint8_t selectionR = 0, selectionG = 0, selectionB = 0, selectionA = 0;
    int32_t borderWidth = 0;
    int32_t borderCorner = 0;
    string fontName;  // looked up first: a built-in font, then a loaded font of that name
    int32_t font = 0; // used when fontName is empty
};

struct GUITooltipStyle {
    uint8_t backgroundR = 244, backgroundG = 242, backgroundB = 220, backgroundA = 236;
    uint8_t borderR = 120, borderG = 136, borderB = 160, borderA = 255;
    string fontName = "@zov/font/Arial10White";
    int32_t font = -1;
};

// A named set of skins, one per widget kind and state, and a tooltip style. Built and owned
// by the GUI manager; every change shows on the next frame of every widget that uses it.
// Setters return 0, or -1 for a kind without skin (the number edit shares the text edit's),
// a state outside 0..4 (-1 is not "all states" here) or a negative width or corner.
class KESTROVA_API GUITheme : public CMemAllocator {
public:
    GUITheme(const GUITheme&) = delete;
    GUITheme& operator=(const GUITheme&) = delete;

    int getID() const;
    const string& getName() const;
    // The stored skin, or null for a kind without skin or a state outside 0..4.
    const GUIThemeSkin* getSkin(eWidgetType type, eWidgetState state) const;
    const GUITooltipStyle* getTooltipStyle() const;

    int setSkin(eWidgetType type, eWidgetState state, const GUIThemeSkin& skin);
    int setSkinBackgroundColor(eWidgetType type, eWidgetState state, uint8_t r, uint8_t g, uint8_t b);
    int setSkinBorderColor(eWidgetType type, eWidgetState state, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    int setSkinSelectionColor(eWidgetType type, eWidgetState state, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    int setSkinBorderWidth(eWidgetType type, eWidgetState state, int width);
    int setSkinBorderCorner(eWidgetType type, eWidgetState state, int radius);
    // An id of 0 or more also clears the font name.
    int setSkinFont(eWidgetType type, eWidgetState state, int fontId);
    // Stores the name and sets the font id to -1.
    int setSkinFontName(eWidgetType type, eWidgetState state, const string& name);
    int setTooltipStyle(const GUITooltipStyle& style);
    int setTooltipBackgroundColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    int setTooltipBorderColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    int setTooltipFont(int fontId);
    int setTooltipFontName(const string& name);

    class PIMPL;

private:
    friend struct GUIThemeAccess;
    GUITheme(int id, const string& name);
    ~GUITheme();
    PIMPL* pImpl;
};

enum ePanelType : int {
    PT_MODELESS = 0,
    PT_MODAL = 1,     // while in front, the panels behind get no input
    PT_EPHEMERAL = 2, // hides itself after its time to live and is then closed
};

enum ePanelSizeMode : int {
    PSM_MANUAL = 0,
    PSM_SCREEN = 1,   // always the size of its screen
};

enum ePanelLayout : int {
    PL_NONE = 0,
    PL_HORIZONTAL = 1,
    PL_VERTICAL = 2,
};

// Placement of laid-out children across the flow.
enum eLayoutAlign : int {
    LA_START = 0,
    LA_CENTER = 1,
    LA_END = 2,
    LA_STRETCH = 3,
};

// Placement of laid-out children along the flow.
enum eLayoutJustify : int {
    LJ_START = 0,
    LJ_CENTER = 1,
    LJ_END = 2,
    LJ_SPACE_BETWEEN = 3,
};

// A window of the GUI: a base widget that draws its frame and caption, and children under
// ids the application chooses. Created, ordered and closed through the GUI manager. Input
// reaches the panels front to back: what a panel's frame or any of its children takes (the
// pointer over it, a child's open drop-down list or its part past the frame included, a press
// and its release, a thumb or a text selection being dragged) is hidden from the panels
// behind it, and a press on it brings the panel to the front.
class KESTROVA_API Panel : public ObjectBase {
public:
    struct WidgetInfo {
        int32_t id;
        string name;  // the short name, without "PanelName/"
        eWidgetType type;
    };

    bool info(int key) override;

    // A new child, shown, with WF_ENCLOSE (and WF_EVENTS for the kinds that take input).
    // The name is cut to leave room for "PanelName/" within 63 characters. Null (with a
    // warning in the default log) for an empty, used or roomless name, a used id, or a
    // kind this kit does not build. A child's setSize is limited to the size the panel's
    // frame has at that moment (a new frame is 15 by 15): size the frame first. A child
    // sized before keeps the limited size when the frame grows; set its size again then.
    Widget* createWidgetByType(const string& name, eWidgetType type, int id);
    WidgetButton* createButton(const string& name, int id);
    WidgetLabel* createLabel(const string& name, int id);
    WidgetImage* createImage(const string& name, int id);
    WidgetFrame* createFrame(const string& name, int id);
    WidgetCheckBox* createCheckBox(const string& name, int id);
    WidgetProgress* createProgress(const string& name, int id);
    // Null, with the child closed again, for an axis setAxis refuses; a vertical slider is
    // 15 by 100.
    WidgetSlider* createSlider(const string& name, int id, eSliderAxis axis);
    // Editing kinds (<Kestrova/WidgetTextEdit.h>, <Kestrova/WidgetList.h>,
    // <Kestrova/WidgetComboBox.h>); null as for createWidgetByType.
    WidgetTextEdit* createTextEdit(const string& name, int id);
    WidgetNumberEdit* createNumberEdit(const string& name, int id);
    WidgetList* createList(const string& name, int id);
    WidgetComboBox* createComboBox(const string& name, int id);
    // The child, or null.
    Widget* getWidgetByID(int id);
    // The child when it is exactly of that kind, else null.
    WidgetButton* getButton(int id);
    WidgetLabel* getLabel(int id);
    WidgetImage* getImage(int id);
    WidgetFrame* getFrame(int id);
    WidgetCheckBox* getCheckBox(int id);
    WidgetProgress* getProgress(int id);
    WidgetSlider* getSlider(int id);
    // The child when it is exactly of that kind (a number edit is no text edit here), else null.
    WidgetTextEdit* getTextEdit(int id);
    WidgetNumberEdit* getNumberEdit(int id);
    WidgetList* getList(int id);
    WidgetComboBox* getComboBox(int id);
    // The child's kind; 0 when there is no such child.
    eWidgetType getWidgetType(int id);
    // Closes one child, or every child for 0; inside the panel's update the close waits
    // for its end. 0; -1791 for an unknown id.
    int closeWidget(int id);
    // 0, or -511 id below 1, -510 empty name, -509 no room, -1791 unknown id, -508 name used.
    int setWidgetName(int id, const string& name);
    // The children in ascending id order.
    void getWidgetInfoList(vector<WidgetInfo>& out) const;

    // Flow layout of the shown children in creation order. setLayout: -511 outside 0..2,
    // -510 for 3. The other setters refuse with -2047 while the layout is PL_NONE, and
    // -511 for a value outside the enumeration; negative paddings and spacing become 0.
    int setLayout(ePanelLayout layout);
    int setLayoutAlign(eLayoutAlign align);
    int setLayoutJustify(eLayoutJustify justify);
    int setLayoutPadding(int top, int right, int bottom, int left);
    int setLayoutSpacing(int spacing);
    ePanelLayout getLayout() const;
    eLayoutAlign getLayoutAlign() const;
    eLayoutJustify getLayoutJustify() const;
    int getLayoutSpacing() const;
    // -511 when a pointer is null, else 0.
    int getLayoutPadding(int* top, int* right, int* bottom, int* left) const;
    // The layout is recomputed on the next update.
    void invalidateLayout();

    // Any value is stored (0); an ephemeral panel lives at least 1000 ms once shown.
    int setPanelType(ePanelType type, int ttlMs);
    ePanelType getPanelType() const;
    // The time to live of an ephemeral panel, else 0.
    int getPanelTTL() const;
    // PSM_SCREEN gives the frame the size of the area its screen draws in, at once and again
    // whenever that area changes (a window resize, fullscreen, a logical presentation, a load
    // from an archive); PSM_MANUAL gives it back the size it had. Whatever gives the frame a
    // size, its children are placed again against it: one anchored by the centre or an edge
    // keeps its anchors, an enclosed one stays inside, and an absolute one keeps its place
    // where the frame holds it. 0; -511 outside 0..1.
    int setSizeMode(ePanelSizeMode mode);
    ePanelSizeMode getSizeMode() const;
    // The screen the panel is drawn on and takes events from: 0 (the default screen) or a
    // screen id 0x04000000..0x04FFFFFF, which need not exist yet; -511 otherwise. A frame
    // anchored by the centre or an edge is placed again against that screen when it exists
    // (a loaded panel was placed against the default screen), and again whenever that
    // screen's size or logical presentation changes (Screen::setSize, a new window); an
    // absolute position stays. A screen is the area it draws in: its logical size while a
    // logical presentation is set, else its window's. The frame keeps its size (PSM_SCREEN:
    // it takes that area's).
    int attachTo(int screenId);
    int getScreen() const;
    int setScreenDesired(int screenIndex);
    int getScreenDesired() const;
    // 0 uses the global theme; -511 negative id, -1791 unknown theme.
    int setTheme(int themeId);
    int getTheme() const;
    // Whether the kit events of the panel and its widgets go into SDL's queue (the default).
    // Off, the widgets still answer the user and run their callbacks, but the application
    // receives none of their events: for a panel shown to be looked at, such as an editor's
    // preview of a stored panel, whose widget ids may be the application's own. Not stored.
    void setEventsQueued(bool queued);
    // The caption drawn by the base widget, placed inside the panel. 0.
    int setTitle(const string& text, const Position& x, const Position& y);
    void getTitle(string& out) const;
    // The frame: position, size, skin, visibility and features of the panel.
    Widget& baseWidget();

    // Stores the panel into an open archive: one ZOV_GUIWIDGET block per child (named
    // "PanelName/WidgetName", ascending ids), one for the frame under the panel's name, the
    // resources they name, and last the ZOV_GUIPANEL block. 0; -1782 (EC_NOT_OPEN) no archive
    // of that id open, -511 a panel or child name the block rules refuse, or a panel name
    // holding the separator '/' (nothing is written), -2288 record version other than 10, -1535
    // no memory, else the first failing widget save or block add (the blocks written before
    // stay). Once stored,
    // the blocks of widgets the panel no longer has ("PanelName/..." blocks no other stored
    // panel uses) are deleted.
    int save(int archiveId);
    // The same into an archive file, created when it does not exist; -511 for an empty path,
    // or the archive manager's code when the file cannot be opened or created.
    int save(const string& path);

    class PIMPL;

private:
    friend struct PanelAccess;
    Panel(int id, const string& name);
    ~Panel() override;
    int update(SDL_Event* event, int mouseFree);
    int render();
};

// A small box that shows watched values, one line per watch ("name value"), refreshed every
// interval; drawn above the panels and below the consoles. The window reads the watched
// variables through their pointers, so they must outlive their watches.
class KESTROVA_API DebugWindow : public ObjectBase {
public:
    bool info(int key) override;
    // An integer watch, a float watch, or both values on one line. 0; -2047 while the window
    // is disabled, -511 empty name, -510 no pointer, -2046 name already watched.
    int addWatch(const string& name, int* value, float* value2);
    // A text watch, shown whole. Codes as above.
    int addWatch(const string& name, const string* text);
    // 0; -2047 while disabled, -511 empty name, -1791 no such watch.
    int removeWatch(const string& name);
    // 0 (the default screen) or a screen id 0x04000000..0x04FFFFFF, which need not exist
    // yet; -511 otherwise.
    int attachTo(int screenId);
    int getScreen() const;
    // Milliseconds between refreshes (0: every update); -511 for a negative value.
    int setRefreshInterval(int ms);
    int getRefreshInterval() const;
    // The box: position, size, colours, font, visibility; it can be dragged.
    Widget& baseWidget();

    class PIMPL;

private:
    friend struct DebugWindowAccess;
    DebugWindow(int id, const string& name);
    ~DebugWindow() override;
    int update(SDL_Event* event, int mouseFree);
    int render();
};

// Owns every panel, console and debug window (one id counter for the three kinds), the
// themes, and the order of the panels. Main builds it and drives it from Main::update.
class KESTROVA_API GUIMgr : public ManagerBase {
public:
    // Kinds of GUI object, the top byte of `create`'s kindAndVersion and of their ids.
    static constexpr unsigned KIND_PANEL = 0x42000000;
    static constexpr unsigned KIND_CONSOLE = 0x44000000;
    static constexpr unsigned KIND_DEBUGWINDOW = 0x48000000;
    // The console the kit makes at start-up; it cannot be closed.
    static constexpr int DEFAULT_CONSOLE = 0x44000000;

    GUIMgr();
    ~GUIMgr() override;
    // 0 reports the manager and every object, -1 the manager alone, an id that object.
    bool info(int key) override;
    // Closes one object, or every object but the default console for 0. Inside an update
    // pass or a console command the close waits for the end of the pass (0 is answered).
    // -511 negative id, -1791 unknown id, -2047 the default console.
    int close(int id) override;
    int getCount() const override;
    // -511 name refused, -1791 unknown id, -2047 name in use, -509/-508 a panel name
    // leaving no room for its children's names.
    int setName(int id, const string& name) override;
    // A panel, console or debug window: kindAndVersion is KIND_* | record version (0 is
    // 10, the only one accepted). The id, or -511 bad name, -2047 name in use, -504 unknown
    // kind, -2302/-2300/-2298 bad version, -2520 ids exhausted.
    int create(const string& name, unsigned kindAndVersion) override;
    // The object when the id is of that kind and registered, else null.
    Panel* getPanel(int id);
    Console* getConsole(int id);
    DebugWindow* getDebugWindow(int id);

    // The front shown panel, or -1791 when none is shown.
    int getPanelFocus() const;
    // Brings a shown panel to the front: drawn over the other panels and the first to take
    // input, so a click where it covers others is its own. A new panel (create, load) stands
    // behind every panel made before it, a click on a panel brings it forward, and showing a
    // panel's frame brings only a PT_MODAL or PT_EPHEMERAL panel to the front: call this after
    // baseWidget().show() when a modeless panel (a settings dialog over the game's board or
    // HUD) must stand in front. 0; -1791 not a panel, -2047 its frame hidden or disabled (show
    // it first), -1790 not in the order.
    int setPanelFocus(int id);
    // The text or number field of a shown panel that holds the keyboard gives it up as on a
    // click elsewhere: it commits what it shows (code 9 and onValueCommitted when the text
    // changed since its last commit, a refused number as setOnInputRefused tells), then code 5
    // with WF_LOSTFOCUS_EVENT. For an application about to store, ask about or leave what the
    // user edits. The field, or null when no field of a shown panel held the keyboard.
    Widget* releaseKeyboard();

    // A theme filled with the Default theme's values: its id, or -511 bad name, -2047 name
    // in use.
    int createTheme(const string& name);
    // False for the built-in themes and unknown ids; panels using it fall back to the global
    // theme.
    bool closeTheme(int id);
    GUITheme* getTheme(int id);
    // -1 selects Default; 0, or -1791 for an unknown theme.
    int setGlobalTheme(int id);
    int getGlobalTheme() const;
    int getThemeDefault() const;
    int getThemeDark() const;
    int getThemeFlat() const;

    // Runs `callback` with the field each time a number field (WidgetNumberEdit) refuses what
    // the user typed into it: a character no number is written with, or a text that reads as
    // no number (an emptied field among them), after which the field shows and keeps the value
    // it had; or a number beyond its range or finer than its step or a whole number, after which
    // it shows the bound or the rounded value it took. WidgetNumberEdit::wasInputRefused gives
    // the text as typed. It runs too when a text field's length limit left out part of what the
    // user typed or pasted (WidgetTextEdit::setMaxLength); WidgetTextEdit::wasInputCut gives it. One callback serves every panel; an empty function removes it. It runs
    // on the application's thread, inside Main::update or inside the call that took the keyboard
    // away from the field; it may show a message box that has a lifetime, but must not wait.
    void setOnInputRefused(Widget::Callback callback);

    // Image ids of the 40x40 message-box icons, loaded on first request (a negative code
    // when loading failed; the next request tries again).
    int getIconInfo();
    int getIconWarning();
    int getIconQuestion();
    int getIconError();

    // A panel stored by Panel::save, loaded under its name (which may begin with '@' or '#');
    // a panel of that name already loaded gains a holder and its id is returned. The id, or
    // -511 bad name, -1782 (EC_NOT_OPEN) no archive of that id open, the archive's code for a missing panel block,
    // -1263 / -2288 / -1262 / -1261 / -1260 for a broken panel record (no panel is left), or
    // create's code. A broken widget block is logged and leaves that widget out. The loaded
    // panel's frame starts hidden: attach the panel to the game's screen (Panel::attachTo)
    // and show it (baseWidget().show()).
    int load(int archiveId, const string& name);
    // The same from an archive file opened read-only for the call; -511 for an empty path.
    int load(const string& file, const string& name);
    // Deletes a stored panel's child blocks, its frame's block and its panel block (whose
    // deletion's result is returned), and the blocks of widgets it lost before ("Name/..."
    // blocks no other stored panel uses); codes as for load. A loaded panel is not touched.
    int remove(int archiveId, const string& name);

    class PIMPL;

private:
    friend class KitLoopSubsystems;
    // From the update loop: every event and each logic tick (1 when a text-entry element
    // holds the keyboard focus), and drawing once per drawn frame.
    int update(SDL_Event* event);
    int render();
};

}  // namespace Kestrova
