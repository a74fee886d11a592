#pragma once
// The rows of a list that one entry takes when its text is wider than the list: a list draws
// each item on one line, so a long entry goes on over the rows below it, indented.
#include <Kestrova/WidgetList.h>

// The rows that show `name` followed by `note` (" (part of map m.tmx)", or empty) whole in
// `list`: one row when both fit its width, as the fonts of a plain and of a selected row draw
// them; else the name, broken where it must be, and the note from a row of its own, broken
// between words. Every row after the first begins with two spaces.
Kestrova::vector<Kestrova::string> listEntryRows(Kestrova::WidgetList& list, const Kestrova::string& name,
                                                  const Kestrova::string& note);
