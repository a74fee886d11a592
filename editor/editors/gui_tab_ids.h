/*
 * Gives the editor's code fixed numbers for finding controls in a panel and for telling which one
 * an action came from. The constants hold no state, but some carry meaning through their order,
 * because the skin editor computes a widget state from an id. The tab's field helpers quietly
 * ignore an id that has no widget of the expected kind, so a number that differs from the panel's
 * shows up as a dead row rather than an error. Numbers mostly run on from group to group, with a
 * few exceptions, so check the whole list before taking a free one.
 */
#pragma once
// Widget ids of the GUI tab's panel and of its two dialogs, and the radio groups they use. Every
// id is unique within the editor, so the tab's action handler can dispatch on it alone.

namespace GuiTabIds {

// Panel properties.
constexpr int ADD_WIDGET = 900;
constexpr int DELETE_WIDGET = 901;
constexpr int WIDGET_LIST_SLIDER = 902;
constexpr int TYPE_LABEL = 903;
constexpr int WIDGETS_LABEL = 904;
constexpr int NAME_LABEL = 905;
constexpr int ID_LABEL = 906;
constexpr int SCREEN_LABEL = 907;
constexpr int SCREEN_BOX = 908;
constexpr int WIDGET_NAME = 909;
constexpr int WIDGET_ID = 910;
constexpr int WIDGET_LIST = 911;
constexpr int PANEL_TYPE = 912;
constexpr int TTL_ICON = 913;
constexpr int TTL_SECONDS = 914;
constexpr int THEME_ICON = 915;
constexpr int THEME = 916;
constexpr int LAYOUT_LABEL = 917;
constexpr int LAYOUT = 918;
constexpr int ALIGN_ICON = 919;
constexpr int ALIGN = 920;
constexpr int JUSTIFY_ICON = 921;
constexpr int JUSTIFY = 922;

// The selected widget's common rows.
constexpr int STATUS_LABEL = 923;
constexpr int STATUS = 924;
constexpr int ALPHA_LABEL = 925;
constexpr int ALPHA = 926;
constexpr int SIZE_FRAME = 927;
constexpr int WIDTH_ICON = 928;
constexpr int WIDTH = 929;
constexpr int HEIGHT_ICON = 930;
constexpr int HEIGHT = 931;
constexpr int FIT_SCREEN = 932;
constexpr int POS_X_LABEL = 933;
constexpr int POS_X_MODE = 934;
constexpr int POS_X_OFFSET = 935;
constexpr int POS_Y_LABEL = 936;
constexpr int POS_Y_MODE = 937;
constexpr int POS_Y_OFFSET = 938;
constexpr int MARGINS_LABEL = 939;
constexpr int MARGIN_TOP = 940;
constexpr int MARGIN_RIGHT = 941;
constexpr int MARGIN_BOTTOM = 942;
constexpr int MARGIN_LEFT = 943;
constexpr int FEATURES_FRAME = 944;
constexpr int FEATURE_EVENTS = 945;
constexpr int FEATURE_OVER = 946;
constexpr int FEATURE_LOST = 947;
constexpr int FEATURE_DRAG = 948;
constexpr int FEATURE_FADE = 949;
constexpr int FEATURE_ENCLOSE = 950;
// The run skips 951 here, so the feature ids cannot be walked as one unbroken range.
constexpr int FEATURE_BGFIT = 952;
constexpr int FEATURE_NOBG = 953;
constexpr int TOOLTIP_LABEL = 954;
constexpr int TOOLTIP = 955;

// The skin editor.
constexpr int SKIN_FRAME = 956;
// This id and the next four must stay consecutive and in this order: onSkinAction() subtracts
// SKIN_NORMAL to get the state, so 957 to 961 become 0 to 4.
constexpr int SKIN_NORMAL = 957;
constexpr int SKIN_HOVERED = 958;
constexpr int SKIN_PRESSED = 959;
constexpr int SKIN_ACTION = 960;
constexpr int SKIN_DEACTIVATED = 961;
constexpr int SKIN_LABEL = 962;
// Forms one choice with SKIN_COLORS and SKIN_ASSET, whose ids lie apart at 981 and 982.
// onSkinAction() unchecks the other two itself.
constexpr int SKIN_THEME = 963;
constexpr int SKIN_FONT_LABEL = 964;
// Has no case of its own in onSkinAction(), and neither does SKIN_ANIM. Both use the default
// branch, as would any further id passed there.
constexpr int SKIN_FONT = 965;
constexpr int SKIN_IMAGE_LABEL = 966;
constexpr int SKIN_IMAGE = 967;
constexpr int SKIN_SPRITE_LABEL = 968;
constexpr int SKIN_SPRITE = 969;
constexpr int SKIN_ANIM_LABEL = 970;
constexpr int SKIN_ANIM = 971;
constexpr int SKIN_BG_ICON = 972;
// Holds a colour without alpha, unlike SKIN_BORDER_COLOR and SKIN_SELECT_COLOR.
constexpr int SKIN_BG_COLOR = 973;
constexpr int SKIN_BORDER_ICON = 974;
constexpr int SKIN_BORDER_COLOR = 975;
constexpr int SKIN_BORDER_WIDTH_LABEL = 976;
constexpr int SKIN_BORDER_WIDTH = 977;
constexpr int SKIN_CORNER_LABEL = 978;
constexpr int SKIN_CORNER = 979;
// Lies within the skin editor's numbers, yet the skin editor does not show or hide it with its
// rows.
constexpr int FEATURES_LABEL = 980;
constexpr int SKIN_COLORS = 981;
constexpr int SKIN_ASSET = 982;
constexpr int SKIN_SELECT_ICON = 983;
constexpr int SKIN_SELECT_COLOR = 984;
// The three swatches must be frames in the panel, because setSwatchColor() looks them up as such
// and skips anything else.
constexpr int SKIN_SELECT_SWATCH = 985;
constexpr int SKIN_BG_SWATCH = 986;
constexpr int SKIN_BORDER_SWATCH = 987;

// The "Special" frame: rows of one widget kind.
constexpr int SPECIAL_FRAME = 988;
constexpr int SPECIAL_LABEL = 989;
constexpr int VALUE_LABEL = 990;
constexpr int VALUE = 991;
constexpr int RANGE_LABEL = 992;
constexpr int RANGE = 993;
constexpr int THUMB_LABEL = 994;
constexpr int THUMB = 995;
constexpr int AXIS_LABEL = 996;
constexpr int AXIS = 997;
constexpr int TEXT_LABEL = 998;
constexpr int TEXT = 999;
constexpr int FILLED = 1000;
constexpr int KEY_LABEL = 1001;
constexpr int KEY = 1002;
constexpr int CHECKED = 1003;
constexpr int GROUP_LABEL = 1004;
constexpr int GROUP = 1005;
constexpr int AUTO_SORT = 1006;
constexpr int MULTILINE = 1007;
constexpr int READ_ONLY = 1008;
constexpr int MIN_LABEL = 1009;
constexpr int MIN = 1010;
constexpr int MAX_LABEL = 1011;
constexpr int MAX = 1012;
constexpr int STEP_LABEL = 1013;
constexpr int STEP = 1014;
constexpr int ALLOW_FLOAT = 1015;
constexpr int MULTI_SELECT = 1016;
constexpr int TOOLTIP_SETTINGS = 1017;
// Numbered after the add-widget dialog's ids, so this group does not end at 1017.
constexpr int SIZE_LABEL = 1033;

// The tooltip settings dialog.
constexpr int TOOLTIP_FONT_LABEL = 1018;
constexpr int TOOLTIP_FONT = 1019;
constexpr int TOOLTIP_BG_ICON = 1020;
constexpr int TOOLTIP_BG_COLOR = 1021;
constexpr int TOOLTIP_BG_SWATCH = 1022;
constexpr int TOOLTIP_BORDER_ICON = 1023;
constexpr int TOOLTIP_BORDER_COLOR = 1024;
constexpr int TOOLTIP_BORDER_SWATCH = 1025;
constexpr int TOOLTIP_BG_LABEL = 1026;
constexpr int TOOLTIP_BORDER_LABEL = 1027;

// The add-widget dialog.
constexpr int ADD_TYPE_TITLE = 1028;
constexpr int ADD_NAME_LABEL = 1029;
constexpr int ADD_NAME = 1030;
constexpr int ADD_ID_LABEL = 1031;
constexpr int ADD_ID = 1032;
// The next constant starts 100 higher, which leaves 1040 to 1139 for ids counted up from this one.
constexpr int ADD_TYPE_FIRST = 1040;
constexpr int ADD_DESCRIPTION_FIRST = 1140;

// Buttons of both dialogs, answered by the message box's loop.
constexpr int DIALOG_OK = 1;
// The three button values are separate bits, so 3 is not a free value: it equals OK and Cancel
// together.
constexpr int DIALOG_CANCEL = 2;
constexpr int DIALOG_USE_THEME = 4;

// Group numbers are kept well above the widget ids, so the two are easy to tell apart.
constexpr int SKIN_STATE_GROUP = 9001;
constexpr int ADD_TYPE_GROUP = 9101;

}  // namespace GuiTabIds
