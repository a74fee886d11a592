// File names for exports.
#include "tabs/export_name.h"

// Cuts a path after its last slash or backslash: "maps/intro.xml" gives "intro.xml", "maps/" gives
// an empty name.
Kestrova::string lastPathComponent(const Kestrova::string& path) {
    const size_t separator = path.find_last_of("/\\");
    Kestrova::string name = separator == Kestrova::string::npos ? path : path.substr(separator + 1);
    if (name == "." || name == "..") name.clear();
    return name;
}
