#pragma once
// What a box says when the kit refused to load a file: the kit names why in SDL's error text, and
// a box that only says "could not be imported" leaves the user guessing which of the file, its
// format or the kit is at fault.
#include <Kestrova/Base.h>

// `what`, then a blank line and SDL's current error text as a sentence (capitalised, ended by a
// full stop); `what` alone when that text is empty.
Kestrova::string withKitReason(const char* what);
