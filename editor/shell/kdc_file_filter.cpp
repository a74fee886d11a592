// KDC archives by name.
#include "shell/kdc_file_filter.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

// Takes the text after the last dot as the extension unless that dot sits in a folder's name:
// "a.kdc/b" has none, "b.KDC" matches.
bool hasKdcExtension(const Kestrova::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == Kestrova::string::npos || (slash != Kestrova::string::npos && dot < slash)) return false;
    Kestrova::string extension = path.substr(dot + 1);
    Kestrova::Main::instance().tool().strToLowerCase(extension);
    return extension == "kdc";
}
