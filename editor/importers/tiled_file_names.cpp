/*
 * Derives resource names from image paths and turns references into absolute paths, leaving
 * normalization and file name splitting to the engine's Tool.
 */
#include "importers/tiled_file_names.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>

using Kestrova::string;

namespace {

Kestrova::Tool& tool() { return Kestrova::Main::instance().tool(); }

}  // namespace

bool makeImageResourceName(const string& path, string& name) {
    name.clear();
    string base, extension;
    if (!tool().fileGetName(path, base) || base.empty()) return false;
    // The extension of the file, not of a dotted directory above it.
    const size_t slash = path.find_last_of("\\/");
    // Only the last path component is passed, so art.v2/tiles gives tiles.png.
    tool().fileGetExtension(slash == string::npos ? path : path.substr(slash + 1), extension);
    name = base + "." + (extension.empty() ? string("png") : extension);
    return true;
}

bool isAbsolutePath(const string& path) {
    const string normal = tool().pathNormalize(path);
    if (normal.empty()) return false;
    // The size test guards index 2; "C:" and "C:art" are not absolute.
    return normal[0] == '/' || (normal.size() > 2 && normal[1] == ':' && normal[2] == '/');
}

bool resolveRelativePath(const string& baseDirectory, const string& path, string& absolutePath) {
    const string normal = tool().pathNormalize(path);
    if (normal.empty()) return false;
    string candidate = normal;
    if (!isAbsolutePath(normal)) {
        candidate = tool().pathNormalize(baseDirectory);
        // An empty base gets no slash, which would make the reference absolute. C:/maps with
        // ../art/a.png gives C:/maps/../art/a.png before resolution.
        if (!candidate.empty() && candidate.back() != '/') candidate += "/";
        candidate += normal;
    }
    return tool().fileGetAbsolutePath(candidate, absolutePath);
}
