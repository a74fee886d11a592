#pragma once
// Widget ids of the Scenes tab's object editor dialog. Ids that a user acts on reach the tab's
// action handler like the tab panel's own.
namespace SceneObjectEditId {

constexpr int PANEL_NUMBER = 1859;
constexpr int TITLE = 1860;
constexpr int INFO_FRAME = 1861;
constexpr int INFO_TITLE = 1862;
constexpr int NAME_LABEL = 1863;
constexpr int NAME = 1864;
constexpr int LAYER_LABEL = 1865;
constexpr int LAYER = 1866;
constexpr int PLACEMENT_FRAME = 1869;
constexpr int PLACEMENT_TITLE = 1870;
constexpr int COLOR_LABEL = 1871;
constexpr int COLOR_ICON = 1872;
constexpr int COLOR = 1873;
constexpr int COLOR_SWATCH = 1874;
constexpr int Z_LABEL = 1875;
constexpr int Z = 1876;
constexpr int BLOCKS = 1877;
constexpr int ROLES_FRAME = 1878;
constexpr int ROLES_TITLE = 1879;
constexpr int OCCLUDES = 1880;
constexpr int MOVEMENT_LABEL = 1881;
constexpr int MOVEMENT = 1882;
constexpr int PORTAL_CLOSED = 1883;
constexpr int UPDATE = 1884;
constexpr int CLOSE = 1885;
constexpr int VISIBLE = 1886;
constexpr int POSITION_LABEL = 1887;
constexpr int X_LABEL = 1888;
constexpr int X = 1889;
constexpr int Y_LABEL = 1890;
constexpr int Y = 1891;
constexpr int LIGHT_FRAME = 1892;
constexpr int LIGHT_TITLE = 1893;
constexpr int RANGE_LABEL = 1894;
constexpr int RANGE = 1895;
constexpr int INTENSITY_LABEL = 1896;
constexpr int INTENSITY = 1897;
constexpr int LIGHT_COLOR_LABEL = 1898;
constexpr int LIGHT_COLOR_ICON = 1899;
constexpr int LIGHT_COLOR = 1900;
constexpr int LIGHT_COLOR_SWATCH = 1901;
constexpr int SHADOWS = 1903;
constexpr int ANGLE_LABEL = 1904;
constexpr int ANGLE = 1905;
constexpr int DIRECTION_LABEL = 1906;
constexpr int DIRECTION = 1907;
constexpr int ANIMATION_FRAME = 1908;
constexpr int ANIMATION_TITLE = 1909;
constexpr int MODE_LABEL = 1910;
constexpr int MODE = 1911;
constexpr int RATE_LABEL = 1912;
constexpr int RATE = 1913;
constexpr int AMOUNT_LABEL = 1914;
constexpr int AMOUNT = 1915;
constexpr int RADIUS_LABEL = 1916;
constexpr int RADIUS = 1917;
constexpr int SECONDARY_LABEL = 1918;
constexpr int SECONDARY_ICON = 1919;
constexpr int SECONDARY = 1920;
constexpr int SECONDARY_SWATCH = 1921;
constexpr int BEHAVIOR_FRAME = 1922;
constexpr int BEHAVIOR_TITLE = 1923;
constexpr int AUTOPLAY = 1924;
constexpr int FOLLOW = 1925;
constexpr int OFFSET_X_LABEL = 1926;
constexpr int OFFSET_X = 1927;
constexpr int OFFSET_Y_LABEL = 1928;
constexpr int OFFSET_Y = 1929;
constexpr int OFFSCREEN_LABEL = 1930;
constexpr int OFFSCREEN = 1931;
constexpr int COLLISION_FRAME = 1932;
constexpr int COLLISION_TITLE = 1933;
constexpr int TILE_LABEL = 1934;
constexpr int TILE = 1935;
constexpr int COLLISION_OBJECT_LABEL = 1936;
constexpr int COLLISION_OBJECT = 1937;
constexpr int ADD_NAME = 1938;
constexpr int SOURCE_FRAME = 1939;
constexpr int SOURCE_TITLE = 1940;
// Each particle source row i (0 presets, 1 the open archive, 2 an external archive) is a
// label, a list and its slider: SOURCE_LABEL0 + 3 * i and on.
constexpr int SOURCE_LABEL0 = 1941;
constexpr int SOURCE_PRESETS = 1942;
constexpr int SOURCE_PRESETS_SCROLL = 1943;
constexpr int SOURCE_CURRENT = 1945;
constexpr int SOURCE_CURRENT_SCROLL = 1946;
constexpr int SOURCE_EXTERNAL_LABEL = 1947;
constexpr int SOURCE_EXTERNAL = 1948;
constexpr int SOURCE_EXTERNAL_SCROLL = 1949;
constexpr int SOURCE_BROWSE = 1950;

// Panel heights of the layouts.
constexpr int HEIGHT_LIGHT = 463;
constexpr int HEIGHT_PARTICLE_ADDING = 542;
constexpr int HEIGHT_PARTICLE = 382;
constexpr int HEIGHT_OTHER = 292;
// How far the groups under the particle source rows move down while those rows are shown.
constexpr int SOURCE_ROWS_SHIFT = 157;

}  // namespace SceneObjectEditId
