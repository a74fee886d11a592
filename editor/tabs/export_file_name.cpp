// The file an export writes, kept beside the archive whatever the item is called.
#include "tabs/export_file_name.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

using namespace Kestrova;

bool exportFileName(const string& itemName, string& out) {
    const size_t separator = itemName.find_last_of("/\\");
    const string last = separator == string::npos ? itemName : itemName.substr(separator + 1);
    if (last.empty() || last == "." || last == "..") return false;
    out = last;
    return true;
}

bool exportPathBesideArchive(const string& archivePath, const string& itemName, string& out) {
    string fileName;
    if (!exportFileName(itemName, fileName)) return false;
    string directory;
    Main::instance().tool().fileGetDir(archivePath, directory);
    if (!directory.empty() && directory.back() != '/') directory += '/';
    out = directory + fileName;
    return true;
}
