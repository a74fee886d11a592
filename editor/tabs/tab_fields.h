#pragma once
// Reading integers from a tab's fields, and groups of four check boxes that stand for one
// value from 1 to 4 (the tag of an audio track, for example).

namespace Kestrova {
class Panel;
}

// The value of number edit `widgetId` truncated, or the decimal value of text edit
// `widgetId`, limited to max and then to min; `fallback` as it is when there is no such
// field or the text edit is empty. A number edit whose value the limits changed shows the
// value read, which is the one the tab keeps; `justTyped` (the user has just committed that
// field) adds a note saying so.
int readIntField(Kestrova::Panel* panel, int widgetId, int fallback, int max, int min, bool justTyped = false);

// 1 to 4 for the first of id1..id4 that equals widgetId, otherwise fallback.
int checkGroupIndex(int widgetId, int id1, int id2, int id3, int id4, int fallback);

// Unchecks the boxes of the group that exist, then checks the box for `value` (1 to 4); any
// other value checks the box for `fallback` (1 to 3, anything else the fourth). Nothing
// without a panel.
void setCheckGroup(Kestrova::Panel* panel, int value, int id1, int id2, int id3, int id4, int fallback);

// 1 to 4 for the first box of the group that exists and is checked, otherwise fallback.
int getCheckGroup(Kestrova::Panel* panel, int id1, int id2, int id3, int id4, int fallback);
