// The path of another archive as seen from the directory of the open one, for the kdc:// texts
// a scene stores: relative paths keep a project working wherever its folder is moved.
#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "scenes/ctrl_scenes.h"

using namespace Kestrova;

namespace {

bool isNetworkPath(const Kestrova::string& path) { return path.size() >= 2 && path[0] == '/' && path[1] == '/'; }
bool hasDrive(const Kestrova::string& path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

bool CtrlScenes::makeRelativeKdcPath(const Kestrova::string& current, const Kestrova::string& external,
                                     Kestrova::string& out) {
    out.clear();
    Tool& tool = Main::instance().tool();
    Kestrova::string absoluteCurrent, absoluteExternal, directory;
    if (!tool.fileGetAbsolutePath(current, absoluteCurrent) || !tool.fileGetAbsolutePath(external, absoluteExternal) ||
        !tool.fileGetDir(absoluteCurrent, directory))
        return false;
    const bool network = isNetworkPath(absoluteCurrent);
    if (network != isNetworkPath(absoluteExternal) || hasDrive(absoluteCurrent) != hasDrive(absoluteExternal))
        return false;
    vector<Kestrova::string> from, to;
    tool.strTovStr(directory, "/", from);
    tool.strTovStr(absoluteExternal, "/", to);
    if (from.empty()) return false;
    size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    // Different drives or roots share nothing; a network path must share server and share too.
    if (common == 0 || (network && common < 4)) return false;
    for (size_t i = common; i < from.size(); ++i)
        if (!from[i].empty()) out += "../";
    for (size_t i = common; i < to.size(); ++i) {
        if (to[i].empty()) continue;
        if (!out.empty() && out.back() != '/') out += "/";
        out += to[i];
    }
    return !out.empty();
}
