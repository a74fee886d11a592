// Reducing an item's name to a file name of the archive's own directory.
#include "tabs/export_name.h"

bool exportFileStem(const Kestrova::string& itemName, Kestrova::string& out) {
    const size_t separator = itemName.find_last_of("/\\");
    const Kestrova::string last = separator == Kestrova::string::npos ? itemName : itemName.substr(separator + 1);
    if (last.empty() || last == "." || last == "..") return false;
    out = last;
    return true;
}
