#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

#include <SDL3/SDL_filesystem.h>

#include "archive/archive_pimpl.h"
#include "core/platform/file_identity.h"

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

vector<string> missingDirectories(const string& path) {
    vector<string> missing;
    for (size_t slash = path.rfind('/'); slash != string::npos && slash > 0; slash = path.rfind('/', slash - 1)) {
        string directory = path.substr(0, slash);
        // A path too long to look up is too long to have been made: its shorter parents may be.
        platform::FileIdentity identity;
        const platform::FileIdentityResult found = platform::fileIdentity(directory.c_str(), identity);
        if (found != platform::FileIdentityResult::Missing && found != platform::FileIdentityResult::NameTooLong)
            break;
        missing.push_back(std::move(directory));
    }
    return missing;
}

void removeDirectories(const vector<string>& directories) {
    // Deepest first; a directory that something else has filled meanwhile stays.
    for (const string& directory : directories) SDL_RemovePath(directory.c_str());
}

}  // namespace Kestrova
