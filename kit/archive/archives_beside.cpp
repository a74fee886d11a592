// Opening the archives in the folder of an archive, for the stored items that use its blocks.
#include "archive/archives_beside.h"

#include <Kestrova/Main.h>
#include <Kestrova/Tool.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>

#include "archive/archive_pimpl.h"
#include "archive/scratch_files.h"
#include "core/uri/archive_uri.h"

namespace Kestrova {

namespace {

bool endsWith(const string& text, const char* suffix) {
    const string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Trials, growth and defragmentation write their scratch archives beside the archive, each a
// copy of some of its items, which are no users of their own.
bool isScratchFile(const string& fileName) {
    string lower = fileName;
    Main::instance().tool().strToLowerCase(lower);
    return lower.empty() || lower[0] == '.' || endsWith(lower, kGrowthScratchSuffix) ||
           endsWith(lower, kDefragScratchSuffix);
}

}  // namespace

int openArchiveQuietly(const string& path) {
    return partOf<ArchiveMgr::PIMPL>(Main::instance().archiveMgr()).load(path, AOM_READONLY, nullptr, 0, false);
}

string archiveFileName(const string& path) {
    const string normal = normalizeArchivePath(path);
    const size_t slash = normal.find_last_of('/');
    return slash == string::npos ? normal : normal.substr(slash + 1);
}

bool isSameArchiveFile(const string& a, const string& b) {
    return collapsePath(normalizeArchivePath(a)) == collapsePath(normalizeArchivePath(b));
}

ArchivesBeside::ArchivesBeside(const Archive& archive) {
    Tool& tool = Main::instance().tool();
    const string own = archive.getName();
    string directory;
    tool.fileGetDir(own, directory);
    if (!directory.empty() && directory.back() != '/') directory += '/';
    int count = 0;
    char** names = SDL_GlobDirectory(directory.empty() ? "." : directory.c_str(), "*.kdc",
                                     SDL_GLOB_CASEINSENSITIVE, &count);
    if (!names) return;
    vector<string> files;
    for (int i = 0; i < count; ++i)
        if (!isScratchFile(names[i])) files.push_back(names[i]);
    SDL_free(names);
    std::sort(files.begin(), files.end());
    for (const string& file : files) {
        const string path = directory + file;
        if (isSameArchiveFile(path, own) || !tool.fileExists(path)) continue;
        const int id = openArchiveQuietly(path);
        Archive* beside = id > 0 ? Main::instance().archiveMgr().get(id) : nullptr;
        if (!beside) continue;
        ids.push_back(id);
        opened.push_back(beside);
    }
}

ArchivesBeside::~ArchivesBeside() {
    for (const int id : ids) Main::instance().archiveMgr().close(id);
}

}  // namespace Kestrova
