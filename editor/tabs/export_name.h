#pragma once
// The file name an export writes beside the archive. Item and block names come from archives
// made elsewhere, so only their last path component may name a file: "../../x", "/abs/x" and
// "a\\x" all give "x", and nothing can be written outside the archive's directory.
#include <Kestrova/Base.h>

// The text after the last '/' or '\' of itemName into out; false (out untouched) when that is
// empty, "." or "..".
bool exportFileStem(const Kestrova::string& itemName, Kestrova::string& out);
