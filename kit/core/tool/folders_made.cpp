#include "core/tool/folders_made.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include "core/platform/paths.h"

namespace Kestrova {

bool FoldersMade::makeFor(const string& filePath) {
    Tool& tool = Main::instance().tool();
    const string file = tool.pathNormalize(filePath);
    // Made as every writer makes them, each folder the path names on its way, ".." or not: a
    // folder is judged by where it leads, and one climbed through is made and taken too.
    vector<string> missing;
    for (size_t slash = file.find('/', 1); slash != string::npos; slash = file.find('/', slash + 1)) {
        const string folder = file.substr(0, slash);
        const size_t nameStart = folder.rfind('/') == string::npos ? 0 : folder.rfind('/') + 1;
        const string name = folder.substr(nameStart);
        if (name.empty() || name == "." || name == ".." || name.back() == ':') continue;
        if (!tool.dirExists(platform::collapseSegments(folder))) missing.push_back(folder);
    }
    if (missing.empty()) return true;
    const bool madeAll = tool.dirCreate(file);
    for (const string& folder : missing)
        if (tool.dirExists(folder)) made.push_back(folder);
    return madeAll;
}

void FoldersMade::removeEmpty() {
    Tool& tool = Main::instance().tool();
    // A folder that still holds something is not this write's to take: removing fails and it stays.
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder) tool.fileRemove(*folder);
    made.clear();
}

}  // namespace Kestrova
