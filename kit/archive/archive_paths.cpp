#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_pimpl.h"

namespace Kestrova {

string normalizeArchivePath(const string& path) {
    if (path.empty()) return path;
    Tool& tool = Main::instance().tool();
    string normal = tool.pathNormalize(path);
    if (normal.find("://") != string::npos) return normal;
    // "Level.KDC" names an archive as well as "level.kdc" does.
    string extension;
    tool.fileGetExtension(normal, extension);
    tool.strToLowerCase(extension);
    if (extension != "kdc") normal += ".kdc";
    return normal;
}

}  // namespace Kestrova
