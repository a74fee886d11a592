#pragma once
// Reading integers from a tab's fields, and groups of four check boxes that stand for one
// value from 1 to 4 (the tag of an audio track, for example).

namespace Kestrova {
class Panel;
}

// The value of number edit `widgetId` truncated, or the decimal value of text edit
// `widgetId` (the spaces around it no part of it), limited to max and then to min; `fallback`
// as it is when there is no such field or the text edit is empty. A number edit whose value
// the limits changed shows the value read, which is the one the tab keeps; `justTyped` (the
// user has just committed that field) adds a note saying so, quoting what was typed. The
// number edit then takes the limits as its range (boundIntField), so that what is typed next
// is judged, and told, by the one range.
int readIntField(Kestrova::Panel* panel, int widgetId, int fallback, int max, int min, bool justTyped = false);
// Number edit `widgetId` takes from min to max, max winning when they cross, as readIntField
// limits; nothing when it took that already. A tab whose limits follow the item gives them
// before it shows a value, which the field's range would otherwise limit.
void boundIntField(Kestrova::Panel* panel, int widgetId, int min, int max);

// 1 to 4 for the first of id1..id4 that equals widgetId, otherwise fallback.
int checkGroupIndex(int widgetId, int id1, int id2, int id3, int id4, int fallback);

// Unchecks the boxes of the group that exist, then checks the box for `value` (1 to 4); any
// other value checks the box for `fallback` (1 to 3, anything else the fourth). Nothing
// without a panel.
void setCheckGroup(Kestrova::Panel* panel, int value, int id1, int id2, int id3, int id4, int fallback);

// 1 to 4 for the first box of the group that exists and is checked, otherwise fallback.
int getCheckGroup(Kestrova::Panel* panel, int id1, int id2, int id3, int id4, int fallback);
