// The values of the three built-in themes "Default", "Dark" and "Flat".
#include "gui/theme/theme_pimpl.h"

namespace Kestrova {

namespace {

// An opaque colour. Backgrounds use it, because a skin's background takes three channels in
// applySlots and no alpha.
struct Rgb {
    uint8_t r, g, b;
};
// A colour with its alpha, for borders, selections and both tooltip colours.
struct Rgba {
    uint8_t r, g, b, a;
};

// One slot: a value per state (normal, hovered, pressed, action, deactivated), and a border
// width and corner shared by the five states.
struct SlotLook {
    // The three arrays are indexed by state in the order given above, the same index applySlots
    // uses for the second level of theme.skins, so reordering one without the other would give
    // states each other's colours.
    Rgb background[5];
    Rgba border[5];
    Rgba selection[5];
    // Copied into the skins of all five states, so a table row cannot give, say, the hovered state
    // a thicker border than the normal one.
    int32_t width;
    int32_t corner;
};

// One value for all three channels: grey(170) is {170, 170, 170}.
constexpr Rgb grey(uint8_t v) { return {v, v, v}; }

// Alpha 0 in the colour, while the width is set separately: the fourth row of each table pairs
// this colour with a width of 1.
constexpr Rgba kNoBorder{0, 0, 0, 0};
constexpr Rgba kSelection{90, 145, 210, 160};
// Repeats one value for the five states. A braced value with commas has to be wrapped in
// parentheses, as in ALL5((Rgb{30, 30, 35})), or the preprocessor takes its channels for separate
// macro arguments.
#define ALL5(v) {v, v, v, v, v}
// The first value goes to normal, hovered, pressed and action, the last to deactivated. The same
// rule about parentheses holds for both arguments.
#define FOUR_AND(v, last) {v, v, v, v, last}

constexpr Rgba kDefaultEdge{29, 82, 129, 255};
constexpr Rgba kDefaultEdgeOff{118, 126, 138, 220};
// Shared by the button and checkbox rows. They list its five elements one by one because an array
// member cannot be initialised from another array.
constexpr Rgb kDefaultPressBg[5] = {{214, 214, 210}, {198, 214, 232}, {176, 198, 222}, {90, 145, 210}, grey(196)};

// The row number is the slot number from themeSlotOf, so the order of rows is fixed: row 0 is the
// plain widget, row 4 the button, row 8 both the text and the number edit, row 10 the combo box.
// For example, a pressed progress bar reads row 6, third background, {58, 104, 162}. A missing row
// would still compile and leave the last slot all zeros.
const SlotLook kDefault[kThemeSlots] = {
    {ALL5(grey(170)), ALL5((Rgba{255, 255, 255, 255})), ALL5(kSelection), 1, 1},
    {ALL5(grey(170)), ALL5(kNoBorder), ALL5(kSelection), 0, 0},
    {ALL5(grey(170)), ALL5(kNoBorder), ALL5(kSelection), 0, 0},
    {FOUR_AND((Rgb{128, 144, 164}), (Rgb{160, 160, 164})), ALL5(kNoBorder), ALL5(kSelection), 1, 0},
    {{kDefaultPressBg[0], kDefaultPressBg[1], kDefaultPressBg[2], kDefaultPressBg[3], kDefaultPressBg[4]},
     FOUR_AND(kDefaultEdge, kDefaultEdgeOff), ALL5(kSelection), 1, 2},
    {{kDefaultPressBg[0], kDefaultPressBg[1], kDefaultPressBg[2], kDefaultPressBg[3], kDefaultPressBg[4]},
     FOUR_AND(kDefaultEdge, kDefaultEdgeOff), ALL5(kSelection), 2, 0},
    {{{186, 190, 194}, {191, 195, 200}, {58, 104, 162}, {191, 195, 200}, {170, 170, 174}}, ALL5(kNoBorder),
     ALL5(kSelection), 0, 0},
    {{{186, 190, 194}, {191, 195, 200}, {191, 195, 200}, {78, 128, 190}, {156, 156, 160}}, ALL5(kNoBorder),
     ALL5(kSelection), 0, 0},
    {{{206, 206, 202}, {202, 204, 206}, {202, 204, 206}, {202, 204, 206}, grey(196)},
     FOUR_AND(kDefaultEdge, kDefaultEdgeOff), FOUR_AND((Rgba{102, 156, 224, 170}), (Rgba{120, 150, 190, 120})), 1, 2},
    {{{206, 206, 202}, {196, 202, 210}, {196, 202, 210}, {196, 202, 210}, grey(196)},
     FOUR_AND(kDefaultEdge, kDefaultEdgeOff),
     {kSelection, kSelection, kSelection, {118, 170, 228, 155}, {120, 150, 190, 120}}, 1, 2},
    {{{206, 206, 202}, {196, 202, 210}, {196, 202, 210}, {142, 184, 232}, grey(196)},
     FOUR_AND(kDefaultEdge, kDefaultEdgeOff),
     {kSelection, kSelection, kSelection, {118, 170, 228, 155}, {120, 150, 190, 120}}, 1, 2},
};

// The last channel tells the edges from the field borders: edges are fully opaque at 255, field
// borders let 180 of 255 through, and each has a weaker colour for the deactivated state.
constexpr Rgba kDarkEdge{80, 130, 180, 255};
constexpr Rgba kDarkEdgeOff{60, 60, 68, 255};
constexpr Rgba kDarkField{80, 80, 95, 180};
constexpr Rgba kDarkFieldOff{60, 60, 68, 180};
constexpr Rgb kDarkPressBg[5] = {{55, 55, 62}, {70, 100, 140}, {45, 80, 115}, {88, 142, 214}, {45, 45, 50}};
// The same blue as the action background of kDarkPressBg, at alpha 160, and at 120 for the
// deactivated state below.
constexpr Rgba kDarkListSelection{88, 142, 214, 160};
constexpr Rgba kDarkSelectionOff{88, 142, 214, 120};

// Rows follow the same slot order as kDefault. The action state shows in different members: the
// text edit row keeps its background and changes its border to {96, 146, 214, 220}, while the list
// and combo box rows keep their border and change the background to {88, 142, 214}.
const SlotLook kDark[kThemeSlots] = {
    {ALL5((Rgb{30, 30, 35})), ALL5(kDarkField), ALL5(kSelection), 1, 1},
    {ALL5((Rgb{30, 30, 35})), ALL5(kNoBorder), ALL5(kSelection), 0, 0},
    {ALL5((Rgb{30, 30, 35})), ALL5(kNoBorder), ALL5(kSelection), 0, 0},
    {FOUR_AND((Rgb{72, 84, 100}), (Rgb{60, 60, 68})), ALL5(kNoBorder), ALL5(kSelection), 1, 0},
    {{kDarkPressBg[0], kDarkPressBg[1], kDarkPressBg[2], kDarkPressBg[3], kDarkPressBg[4]},
     FOUR_AND(kDarkEdge, kDarkEdgeOff), ALL5(kSelection), 1, 2},
    {{kDarkPressBg[0], kDarkPressBg[1], kDarkPressBg[2], kDarkPressBg[3], kDarkPressBg[4]},
     FOUR_AND(kDarkEdge, kDarkEdgeOff), ALL5(kSelection), 2, 0},
    {{{45, 45, 50}, {48, 48, 54}, {56, 98, 156}, {48, 48, 54}, {35, 35, 40}}, ALL5(kNoBorder), ALL5(kSelection), 0,
     0},
    {{{50, 50, 58}, {50, 50, 58}, {50, 50, 58}, {74, 116, 176}, {35, 35, 40}}, ALL5(kNoBorder), ALL5(kSelection), 0,
     0},
    {{{38, 38, 44}, {40, 40, 46}, {40, 40, 46}, {40, 40, 46}, {30, 30, 35}},
     {kDarkField, kDarkField, kDarkField, {96, 146, 214, 220}, kDarkFieldOff},
     FOUR_AND((Rgba{104, 156, 224, 185}), kDarkSelectionOff), 1, 2},
    {{{38, 38, 44}, {42, 42, 50}, {42, 42, 50}, {88, 142, 214}, {30, 30, 35}}, FOUR_AND(kDarkField, kDarkFieldOff),
     FOUR_AND(kDarkListSelection, kDarkSelectionOff), 1, 2},
    {{{38, 38, 44}, {42, 42, 50}, {42, 42, 50}, {88, 142, 214}, {30, 30, 35}}, FOUR_AND(kDarkField, kDarkFieldOff),
     FOUR_AND(kDarkListSelection, kDarkSelectionOff), 1, 2},
};

// The three edges are one grey and differ in alpha alone, so the border grows stronger from
// deactivated (80) over normal (96) to hovered (112).
constexpr Rgba kFlatEdge96{128, 128, 128, 96};
constexpr Rgba kFlatEdge112{128, 128, 128, 112};
constexpr Rgba kFlatEdge80{128, 128, 128, 80};
constexpr Rgba kFlatListSelection{110, 155, 210, 160};
constexpr Rgba kFlatSelectionOff{110, 155, 210, 120};
// The action state is the one that leaves the greys. Hovered and deactivated share grey(185), so
// the background alone does not tell these two apart.
constexpr Rgb kFlatPressBg[5] = {grey(200), grey(185), grey(170), {150, 190, 150}, grey(185)};

// Same slot order again. Only the last three rows, the edits, the list and the combo box, have a
// visible border colour; the other rows use kNoBorder.
const SlotLook kFlat[kThemeSlots] = {
    {FOUR_AND(grey(210), grey(190)), ALL5(kNoBorder), ALL5(kSelection), 0, 0},
    {ALL5(grey(170)), ALL5(kNoBorder), ALL5(kSelection), 0, 0},
    {ALL5(grey(170)), ALL5(kNoBorder), ALL5(kSelection), 0, 0},
    {FOUR_AND(grey(150), grey(166)), ALL5(kNoBorder), ALL5(kSelection), 1, 0},
    {{kFlatPressBg[0], kFlatPressBg[1], kFlatPressBg[2], kFlatPressBg[3], kFlatPressBg[4]}, ALL5(kNoBorder),
     ALL5(kSelection), 0, 0},
    {{kFlatPressBg[0], kFlatPressBg[1], kFlatPressBg[2], kFlatPressBg[3], kFlatPressBg[4]}, ALL5(kNoBorder),
     ALL5(kSelection), 0, 0},
    {{grey(178), grey(180), {64, 102, 148}, grey(180), grey(166)}, ALL5(kNoBorder), ALL5(kSelection), 0, 0},
    {{grey(176), grey(176), grey(176), {74, 116, 166}, grey(164)}, ALL5(kNoBorder), ALL5(kSelection), 0, 0},
    {{grey(198), grey(196), grey(196), grey(196), grey(184)},
     {kFlatEdge96, kFlatEdge112, kFlatEdge112, {92, 136, 190, 160}, kFlatEdge80},
     FOUR_AND((Rgba{92, 136, 190, 175}), kFlatSelectionOff), 1, 0},
    {{grey(198), grey(192), grey(192), {110, 155, 210}, grey(184)},
     {kFlatEdge96, kFlatEdge112, kFlatEdge112, kFlatEdge112, kFlatEdge80},
     FOUR_AND(kFlatListSelection, kFlatSelectionOff), 1, 0},
    {{grey(198), grey(192), grey(192), {110, 155, 210}, grey(184)},
     {kFlatEdge96, kFlatEdge112, kFlatEdge112, kFlatEdge112, {154, 154, 154, 140}},
     FOUR_AND(kFlatListSelection, kFlatSelectionOff), 1, 0},
};

#undef ALL5
#undef FOUR_AND

// Writes all 55 skins, eleven slots of five states, straight into the theme and not through
// setSkin, so the theme revision does not move here. Taking the table as a reference to an array
// of kThemeSlots rows makes the compiler reject a table of another length.
void applySlots(GUITheme::PIMPL& theme, const SlotLook (&looks)[kThemeSlots], const char* fontName) {
    for (int slot = 0; slot < kThemeSlots; ++slot) {
        const SlotLook& look = looks[slot];
        for (int s = 0; s < 5; ++s) {
            GUIThemeSkin& skin = theme.skins[static_cast<size_t>(slot)][static_cast<size_t>(s)];
            skin.backgroundR = look.background[s].r;
            skin.backgroundG = look.background[s].g;
            skin.backgroundB = look.background[s].b;
            skin.borderR = look.border[s].r;
            skin.borderG = look.border[s].g;
            skin.borderB = look.border[s].b;
            skin.borderA = look.border[s].a;
            skin.selectionR = look.selection[s].r;
            skin.selectionG = look.selection[s].g;
            skin.selectionB = look.selection[s].b;
            skin.selectionA = look.selection[s].a;
            skin.borderWidth = look.width;
            skin.borderCorner = look.corner;
            // The font is given by name, with -1 as its id, the same pairing setSkinFontName
            // leaves behind.
            skin.fontName = fontName;
            skin.font = -1;
        }
    }
}

// Writes the whole tooltip look except for the font, which is the same white one in each built-in
// theme; the backgrounds passed in below are all dark enough to set it off.
void setTooltip(GUITheme::PIMPL& theme, Rgba background, Rgba border) {
    GUITooltipStyle& t = theme.tooltip;
    t.backgroundR = background.r;
    t.backgroundG = background.g;
    t.backgroundB = background.b;
    t.backgroundA = background.a;
    t.borderR = border.r;
    t.borderG = border.g;
    t.borderB = border.b;
    t.borderA = border.a;
    t.fontName = "@zov/font/Arial10White";
    t.font = -1;
}

}  // namespace

// Serves as a theme of its own and as the first step of the other two fills.
void fillDefaultTheme(GUITheme::PIMPL& theme) {
    setTooltip(theme, {86, 102, 126, 236}, {184, 202, 224, 255});
    applySlots(theme, kDefault, "@zov/font/Arial10Black");
}

// The Default fill has to come first: the two calls after it write the same fields again, so the
// later values win, and in the reverse order the theme would end up as Default. The skin font
// turns white for the dark backgrounds.
void fillDarkTheme(GUITheme::PIMPL& theme) {
    fillDefaultTheme(theme);
    setTooltip(theme, {42, 44, 52, 236}, {120, 138, 168, 255});
    applySlots(theme, kDark, "@zov/font/Arial10White");
}

// Layered over Default in the same way, with the black skin font kept.
void fillFlatTheme(GUITheme::PIMPL& theme) {
    fillDefaultTheme(theme);
    setTooltip(theme, {102, 102, 108, 236}, {196, 196, 202, 255});
    applySlots(theme, kFlat, "@zov/font/Arial10Black");
}

}  // namespace Kestrova
