/*
 * Names the numbers by which the tab's build tables create widgets and the rest of the editor
 * finds them again. The same constant serves in a table row, in a lookup by id, in the enabling
 * lists and as a case label in applyMainParameter, so a value is changed here and nowhere else.
 * The numbers follow no order within a group. The build tables also use bare numbers from the same
 * range, such as 1601 and 1603, so a new id has to be checked against those rows as well as
 * against this list.
 */
#pragma once
// Widget ids of the Effects tab, across its three panels (the tab panel and the two floating
// panels). They are fixed and unique within the editor, and the tab's action handler
// dispatches on them. Labels, frames and section titles carry plain ids in their build tables.

namespace EffectsId {

// Tab panel: preview, presets and commands.
constexpr int BG_CHECKER = 1662;
constexpr int BG_WHITE = 1663;
constexpr int BG_BLACK = 1664;
constexpr int EFFECT_INFO = 1665;
constexpr int RENDER_LABEL = 1666;
constexpr int PRESET = 1602;
constexpr int PLAY = 1655;
constexpr int PAUSE = 1656;
constexpr int STOP = 1657;
constexpr int BURST = 1659;
constexpr int ADVANCED = 1727;
constexpr int APPEARANCE = 1734;

// Tab panel: parameters.
constexpr int VISUAL = 1605;
constexpr int IMAGE = 1607;
constexpr int SPRITE = 1609;
constexpr int ANIM = 1611;
constexpr int GLOW = 1612;
constexpr int GLOW_VALUE = 1614;
constexpr int SPRITE_PHASE = 1808;
constexpr int SHAPE = 1617;
// Icons that need greying have ids of their own, because enableMainPanel switches an icon and its
// field by separate calls.
constexpr int WIDTH_ICON = 1660;
constexpr int WIDTH = 1619;
constexpr int HEIGHT_ICON = 1661;
constexpr int HEIGHT = 1621;
constexpr int LOCAL_SPACE = 1622;
constexpr int RATE = 1625;
constexpr int MAX = 1627;
constexpr int DURATION_ICON = 1813;
constexpr int DURATION = 1629;
constexpr int LOOP = 1630;
constexpr int LIFE_ICON = 1814;
constexpr int LIFE_MIN = 1632;
constexpr int LIFE_MAX_ICON = 1815;
constexpr int LIFE_MAX = 1634;
constexpr int DIRECTION = 1645;
constexpr int ANGLE = 1637;
constexpr int SPREAD = 1639;
constexpr int SPEED_MIN = 1641;
constexpr int SPEED_MAX = 1643;

// Advanced panel.
constexpr int CLOSE_ADVANCED = 1728;
constexpr int BLEND = 1668;
constexpr int DRAW_ORDER = 1670;
constexpr int EMISSION_DISTANCE = 1672;
constexpr int VELOCITY_LIMIT = 1674;
constexpr int VELOCITY_INHERIT = 1676;
constexpr int GRAVITY_X = 1648;
constexpr int GRAVITY_Y = 1650;
constexpr int DAMPING = 1652;
constexpr int TURBULENCE = 1654;
constexpr int ATTRACTION = 1678;
constexpr int ATTRACTION_RADIUS = 1680;
constexpr int ATTRACTION_FALLOFF = 1682;
constexpr int ORBIT = 1684;
constexpr int ORBIT_RADIUS = 1686;
constexpr int ORBIT_FALLOFF = 1688;
constexpr int SCALE_START = 1691;
constexpr int SCALE_END = 1693;
constexpr int ROTATION = 1695;
constexpr int SPIN = 1697;
constexpr int STRETCH = 1699;
constexpr int ALIGN_VELOCITY = 1700;
constexpr int SIMULATION_SCALE = 1703;
constexpr int WARMUP_ICON = 1816;
constexpr int WARMUP = 1705;
constexpr int SEED = 1707;
constexpr int COLLISION = 1709;
constexpr int BOUNCINESS = 1711;
constexpr int TIMED_ENTRY = 1800;
constexpr int ADD_TIMED_BURST = 1801;
constexpr int DELETE_TIMED_BURST = 1802;
constexpr int TIMED_TIME_ICON = 1817;
constexpr int TIMED_TIME = 1715;
constexpr int TIMED_COUNT = 1717;
constexpr int SUB_ENTRY = 1804;
constexpr int ADD_SUB_EMITTER = 1805;
constexpr int DELETE_SUB_EMITTER = 1806;
constexpr int SUB_PRESET = 1720;
constexpr int SUB_DEATH = 1721;
constexpr int SUB_COLLISION = 1722;
constexpr int SUB_PROBABILITY = 1724;
constexpr int SUB_INHERITANCE = 1726;

// Appearance panel.
constexpr int CLOSE_APPEARANCE = 1735;
constexpr int COLOUR_KEY = 1739;
constexpr int ADD_COLOUR_KEY = 1740;
constexpr int DELETE_COLOUR_KEY = 1741;
constexpr int COLOUR_TIME = 1743;
constexpr int COLOUR_VALUE_ICON = 1745;
constexpr int COLOUR_VALUE = 1746;
constexpr int COLOUR_VALUE_SWATCH = 1747;
constexpr int RAMP_SWATCH_FIRST = 1763;
constexpr int TINT_ENTRY = 1754;
constexpr int ADD_TINT = 1755;
constexpr int DELETE_TINT = 1756;
constexpr int TINT_COLOUR_ICON = 1758;
constexpr int TINT_COLOUR = 1759;
constexpr int TINT_COLOUR_SWATCH = 1760;
constexpr int TINT_PREVIEW_FIRST = 1786;
constexpr int SCALE_KEY = 1778;
constexpr int ADD_SCALE_KEY = 1779;
constexpr int DELETE_SCALE_KEY = 1780;
constexpr int SCALE_TIME = 1782;
constexpr int SCALE_VALUE = 1784;
// Length of a run of ids counted up from a FIRST constant. Twelve from RAMP_SWATCH_FIRST are 1763
// to 1774, and twelve from TINT_PREVIEW_FIRST are 1786 to 1797. No constant above falls inside
// either run, so raising this number means checking the ids that follow: SCALE_KEY at 1778 and
// TIMED_ENTRY at 1800.
constexpr int PREVIEW_SWATCHES = 12;

}  // namespace EffectsId
