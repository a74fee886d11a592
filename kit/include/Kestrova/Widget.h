#pragma once
// The common base of every GUI element, and the frame of every panel, console and debug
// window: geometry and placement, visibility with fading, the interaction state machine,
// per-state skins that override the theme field by field, backgrounds and callbacks.
#include <Kestrova/Base.h>
#include <Kestrova/Position.h>

#include <cstdint>
#include <functional>

union SDL_Event;

namespace Kestrova {

class Panel;
struct WidgetAccess;

// Kinds of widget, as bit values; stored in widget records.
enum eWidgetType : int {
    WT_WIDGET = 0,
    WT_LABEL = 1,
    WT_IMAGE = 2,
    WT_FRAME = 4,
    WT_BUTTON = 8,
    WT_CHECKBOX = 16,
    WT_PROGRESS = 32,
    WT_SLIDER = 64,
    WT_TEXTEDIT = 256,
    WT_NUMBEREDIT = 512,
    WT_LIST = 1024,
    WT_COMBOBOX = 2048,
};

// The five interaction states. Every per-state operation below also takes -1: setters then
// change all five states, getters read the current state.
enum eWidgetState : int {
    WS_NORMAL = 0,
    WS_HOVERED = 1,
    WS_PRESSED = 2,
    WS_ACTION = 3,
    WS_DEACTIVATED = 4,
};

// Feature switches, combined with |.
enum eWidgetFeature : uint32_t {
    WF_FADING = 0x10000,           // show and hide fade in and out over 500 ms
    WF_DRAGDROP = 0x20000,         // the left mouse button drags the widget
    WF_ENCLOSE = 0x40000,          // the position (and the text's) is kept wholly inside the container
    WF_DETACH = 0x80000,           // placed against the screen instead of the panel
    WF_BGFIT = 0x100000,           // backgrounds are stretched to the widget, not the reverse
    WF_BGDISABLE = 0x200000,       // no background is drawn
    WF_EVENTS = 0x400000,          // reacts to input and runs its callbacks
    WF_MOUSEOVER_EVENT = 0x800000, // kit event code 4 on every update while hovered or pressed
    WF_LOSTFOCUS_EVENT = 0x1000000 // kit event code 5 on the fall back to normal
};

class KESTROVA_API Widget : public CMemAllocator {
public:
    // Runs on the application's thread, inside Main::update; it may change the widget but
    // must not close the widget itself (closing its panel through GUIMgr::close is safe).
    using Callback = std::function<void(Widget&)>;

    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // The id the panel's caller chose (a base widget carries its panel's, console's or
    // debug window's id) and the full name "PanelName/WidgetName".
    int getID() const;
    const string& getName() const;
    eWidgetType getType() const;
    eWidgetState getState() const;
    uint32_t getFeatures() const;
    int getWidth() const;
    int getHeight() const;
    uint8_t getAlphaMod() const;
    // The requested placement, as given to setPosition.
    const Position& getPositionX() const;
    const Position& getPositionY() const;
    // The resolved position relative to the container (the panel, or, when the widget is
    // detached or is a base widget, the area the screen its panel, console or debug window is
    // attached to draws in: its logical size while a logical presentation is set).
    int getX() const;
    int getY() const;
    // Null pointers are skipped; true.
    bool getMargin(int* top, int* right, int* bottom, int* left) const;
    // GS_HIDDEN while hidden; otherwise GS_NONE (disabled) when deactivated, else GS_SHOWN
    // (a fading widget counts as shown).
    eGeneralStatus status() const;

    // Stores the anchored coordinates and resolves them against the container: with
    // WF_ENCLOSE the widget is kept inside it, otherwise at least 4 pixels stay inside. The
    // text is placed by the same rule inside the widget; with WF_ENCLOSE a text larger than the
    // widget covers it and keeps its anchor (a centred one stays centred). 0.
    int setPosition(const Position& x, const Position& y);
    // Values below 1 become 1; the size is clamped to the container's, except for a panel's
    // base widget, which keeps its size on any screen (a panel made for a larger screen is
    // drawn cut by the screen's edges). A panel's base widget given a new size or place, by
    // this call, setPosition or the panel's fit to its screen, places the panel's children
    // again against it, as their anchors say. 0; -1 for a base or detached widget asked while
    // it fades.
    virtual int setSize(int width, int height);
    // Inner margins for kinds with an inner layout; true.
    virtual bool setMargin(int top, int right, int bottom, int left);
    // Sets (on) or clears the eWidgetFeature bits; true.
    bool setFeatures(uint32_t bits, bool on);
    // Opacity 0..255 set by the application; true.
    bool setAlphaMod(uint8_t alpha);
    // Fade in or out with WF_FADING; true. A hidden widget neither updates nor draws.
    // Showing a panel's frame (Panel::baseWidget) brings the panel to the front only when it is
    // PT_MODAL or PT_EPHEMERAL. A modeless panel keeps its place in the panels' order, where a
    // panel created or loaded later stands behind those made before it, until a click on it
    // brings it forward: a modeless dialog shown over the game's panels (a settings panel over
    // the board) is drawn under them and gets its clicks only where they leave it uncovered.
    // Call GUIMgr::setPanelFocus with the panel's id after show() to bring it to the front.
    bool show();
    bool hide();
    // Back to normal, or deactivated (input ignored, the deactivated skin drawn); true.
    bool enable();
    bool disable();

    // Skin overrides of one state (or all for -1); they win over the theme field by field.
    // setBackgroundColor also removes the state's background image or sprite (-2047 when
    // closing an owned one fails). Widths and corners refuse negatives with -511; a border
    // width is stored as at most half the widget's smaller side. 0 on success.
    int setBackgroundColor(uint8_t r, uint8_t g, uint8_t b, int state);
    int setBorderColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int state);
    int setBorderWidth(int width, int state);
    int setBorderCorner(int radius, int state);
    int setSelectionColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int state);
    // A font the widget shares (not closed by it); -1791 for an unknown font id. 0.
    virtual int setFont(int fontId, int state);
    // The resolved values (theme merged with the overrides); null pointers are skipped. 0.
    int getBackgroundColor(uint8_t* r, uint8_t* g, uint8_t* b, int state);
    int getBorderColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a, int state);
    int getSelectionColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a, int state);
    int getBorderWidth(int state);
    int getBorderCorner(int state);
    // The resolved font id; the built-in "Arial10Black" when the skin names none.
    int getFont(int state);
    // Bits 0x01 background, 0x02 border colour, 0x04 border width, 0x08 corner,
    // 0x10 selection colour, 0x20 font: the fields the widget overrides. -1 is not a state here.
    uint32_t getSkinOverrideMask(int state) const;
    // Drops the overrides of the state (or all) so the theme applies again, closing owned
    // fonts, sprites and images; 0, -2047 when such a close fails.
    int resetSkin(int state);

    // An image drawn instead of the background colour of one state (-1 is refused with
    // -511); the widget takes the image over and closes it when it is replaced, cleared or
    // the widget goes. Unless WF_BGFIT, the widget takes the image's size, its text keeping its
    // measured size and placed again within it (a centred text stays centred). Setting normal
    // also shows it in hovered and deactivated, setting pressed also in action, where those
    // have no background of their own. -1791 unknown image, -2046 an owned close failed; 0.
    int setBackgroundImage(int imageId, int state);
    // A sprite animation as background of one state, or of all five (-1) with consecutive
    // animations from `animation` on; the widget takes the sprite over. -1791 unknown sprite,
    // -510 animation not selectable, -1789 sprite without sheet, -2045 an owned close failed; 0.
    int setBackgroundSprite(int spriteId, int state, int animation);
    // The same with an image loaded from the ZOV_IMAGE block `name` of an open archive (-511
    // for an empty name) or of the archive file at archivePath, opened read-only for the
    // call (-511 empty path, -510 empty name, -509 state -1). An image that cannot be set
    // is closed again; errors of the archive and image managers are passed through.
    int setBackgroundImage(int archiveId, const string& name, int state);
    int setBackgroundImage(const string& archivePath, const string& name, int state);
    // The same for a sprite loaded from a ZOV_SPRITE block (-511 empty name; for the path
    // form -511 empty path, -510 empty name).
    int setBackgroundSprite(int archiveId, const string& name, int state, int animation);
    int setBackgroundSprite(const string& archivePath, const string& name, int state, int animation);
    // Image id or -1; -1 reads the current state.
    int getBackgroundImage(int state) const;
    // Sprite id or -1, and its animation when the pointer is not null; -511 for state -1.
    int getBackgroundSprite(int state, int* animation) const;
    // Back to the background colour of the state (or all); 0, -2047 when a close fails.
    int clearBackground(int state);

    // At most 63 bytes, cut before a split UTF-8 character; 0.
    int setTooltip(const string& text);
    const string& getTooltip() const;
    // Milliseconds the tooltip stays shown, 0 for no limit; -511 for a negative value.
    int setTooltipTTL(int milliseconds);
    int getTooltipTTL() const;
    int setTooltipFollowCursor(bool follow);
    bool isTooltipFollowingCursor() const;
    // The widget's own tooltip look, winning over its theme's tooltip style: colours (true),
    // a font shared by id (0 or more sets the override, a negative id clears it) or looked
    // up by name (empty clears it); 0, or -2047 when closing an owned font failed.
    bool setTooltipBackgroundColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    bool setTooltipBorderColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    int setTooltipFont(int fontId);
    int setTooltipFontName(const string& name);
    // The resolved tooltip look; null pointers are skipped. True.
    bool getTooltipBackgroundColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a);
    bool getTooltipBorderColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a);
    // The tooltip's font id: the style's, else the widget's own font, else "Arial10Black".
    int getTooltipFont();
    // Bits 0x01 background, 0x02 border, 0x04 font: what the widget overrides.
    uint32_t getTooltipOverrideMask() const;
    // Back to the theme's tooltip style; 0, or -2047 when closing an owned font failed.
    int resetTooltipStyle();

    // Replace the stored callback; an empty function removes it. True.
    bool setOnAction(Callback callback);
    bool setOnHoverEnter(Callback callback);
    bool setOnHoverExit(Callback callback);
    bool setOnPressed(Callback callback);
    bool setOnFocusLost(Callback callback);
    bool setOnValueCommitted(Callback callback);
    bool setOnSelectionChanged(Callback callback);
    bool setOnValueChanged(Callback callback);
    bool setOnToggled(Callback callback);

    // Writes the widget's report to the default log at info level (nested 1: without the
    // header line, for kinds that wrote their own); true.
    virtual bool info(int nested);

    class PIMPL;

protected:
    // Only panels, consoles and debug windows build widgets. A null panel makes a base
    // widget, whose id is its owner's.
    Widget(int id, const string& name, Panel* panel);
    virtual ~Widget();
    // Called by hide and disable; kinds drop what they hold. A panel's frame widget passes it
    // on to every widget of its panel, so a hidden panel keeps no keyboard or open list.
    virtual void onDisabled();
    // One routed event (or the neutral event); -1 hidden, else bits: 0x01 mouse over,
    // 0x10 takes no events, 0x20 dragged, 0x80 pressed.
    virtual int update(SDL_Event* event, int mouseFree);
    // Draws on a screen id or image id at most as opaque as alphaLimit (-1: no limit);
    // -1 when nothing was drawn.
    virtual int render(int target, int alphaLimit);
    // Stores the widget as a ZOV_GUIWIDGET block under its full name, then the sprites,
    // images and fonts it names, each under its own name. 0; -1782 (EC_NOT_OPEN) no archive of
    // that id open, -511 a name the block rules refuse, -2288 record version other than 10,
    // -1535 no memory, or the archive's code for the block.
    int save(int archiveId);

private:
    friend struct WidgetAccess;
    PIMPL* pImpl;
};

// A push button: pressing and releasing the left button over it (or its shortcut key)
// pushes kit event code 3 and runs onAction.
class KESTROVA_API WidgetButton : public Widget {
public:
    // Stores the caption and where it sits inside the button; true.
    bool setText(const string& text, const Position& x, const Position& y);
    // Copies the caption; true.
    bool getText(string& out) const;
    // SDL keycode that presses the button, 0 for none.
    uint32_t getKey() const;
    bool setKey(uint32_t keycode);
    bool info(int nested) override;

protected:
    friend struct WidgetAccess;
    WidgetButton(int id, const string& name, Panel* panel);
    int update(SDL_Event* event, int mouseFree) override;
};

}  // namespace Kestrova
