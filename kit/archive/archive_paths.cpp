#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "archive/archive_pimpl.h"

namespace Kestrova {

string normalizeArchivePath(const string& path) {
    if (path.empty()) return path;
    Tool& tool = Main::instance().tool();
    string normal = tool.pathNormalize(path);
    if (normal.find("://") != string::npos) return normal;
    if (!tool.fileCheckExtension(normal, "kdc")) normal += ".kdc";
    return normal;
}

}  // namespace Kestrova
