#pragma once
// The white space around what a user typed or pasted, which is no part of a name or a number.
#include <Kestrova/Base.h>

// The text without leading and trailing white space.
Kestrova::string trimSpaces(const Kestrova::string& text);
