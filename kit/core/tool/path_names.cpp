// Lexical path helpers: slashes, absolute form, directory, name and extension of a path.
#include <Kestrova/Tool.h>

#include "core/platform/paths.h"
#include "core/platform/program_path.h"

namespace Kestrova {

string Tool::pathNormalize(const string& path) { return platform::forwardSlashes(path); }

bool Tool::fileGetAbsolutePath(const string& in, string& out) { return platform::absolutePath(in, out); }

bool Tool::fileGetDir(const string& in, string& out) {
    if (in.empty()) return false;
    string path = pathNormalize(in);
    size_t slash = path.rfind('/');
    // A file right under the root keeps "/" as its directory: an empty one would mean
    // the current directory to whoever joins a name to it.
    if (slash == 0) {
        out.assign(1, '/');
    } else {
        out = slash == string::npos ? string() : path.substr(0, slash);
    }
    return true;
}

bool Tool::fileGetExePath(string& out) { return fileGetDir(platform::programPath(), out); }

bool Tool::fileGetName(const string& in, string& out) {
    if (in.empty()) return false;
    size_t separator = in.find_last_of("\\/");
    string name = separator == string::npos ? in : in.substr(separator + 1);
    size_t dot = name.rfind('.');
    out = dot == string::npos ? name : name.substr(0, dot);
    return true;
}

bool Tool::fileGetExtension(const string& in, string& out) {
    if (in.empty()) return false;
    size_t dot = in.rfind('.');
    out = dot == string::npos ? string() : in.substr(dot + 1);
    return true;
}

bool Tool::fileCheckExtension(const string& file, const string& ext) {
    if (file.empty() || ext.empty()) return false;
    size_t dot = file.rfind('.');
    if (dot == string::npos) return false;
    return file.compare(dot + 1, string::npos, ext) == 0;
}

}  // namespace Kestrova
