// What a full map export would replace, found by writing it once where nobody looks.
#include "scenes/map_export_questions.h"

#include <Kestrova/Main.h>
#include <Kestrova/Scene.h>
#include <Kestrova/Tool.h>
#include <Kestrova/XML.h>

#include "importers/read_whole_file.h"
#include "scenes/scratch_folder.h"
#include "tabs/overwrite_question.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <system_error>
#include <vector>

using namespace Kestrova;
namespace fs = std::filesystem;

namespace {

Main& kit() { return Main::instance(); }

// Whether the file at `existing` holds exactly the bytes of `written`.
bool sameBytes(const fs::path& written, const string& existing) {
    std::error_code failed;
    const auto size = fs::file_size(written, failed);
    if (failed) return false;
    uint8_t* wanted = nullptr;
    uint8_t* found = nullptr;
    int wantedSize = 0, foundSize = 0;
    const bool read = readWholeFile(written.string().c_str(), wanted, wantedSize, int64_t(size)) == 0 &&
                      readWholeFile(existing, found, foundSize, int64_t(size)) == 0;
    const bool same = read && wantedSize == foundSize && std::memcmp(wanted, found, size_t(wantedSize)) == 0;
    CMem::free(wanted);
    CMem::free(found);
    return same;
}

// The template files the written map names, as paths: its objects' `template` references.
std::set<fs::path> templateFiles(const fs::path& mapFile) {
    std::set<fs::path> files;
    XMLMgr& documents = kit().xmlMgr();
    const int id = documents.loadFromFile(mapFile.string().c_str(), "__map_export_written_map");
    XML* map = id > 0 ? documents.get(id) : nullptr;
    if (map && map->nodeFirst() && map->nodeChild()) {
        do {
            string element;
            if (!map->nodeGetName(element) || element != "objectgroup" || !map->nodeChild()) continue;
            do {
                const string reference = map->getAttributeString("template", "");
                if (!reference.empty()) files.insert((mapFile.parent_path() / reference.c_str()).lexically_normal());
            } while (map->nodeNext());
            map->nodeParent();
        } while (map->nodeNext());
    }
    if (id > 0) documents.close(id);
    return files;
}

// Asks about each file the scratch save wrote that would replace other bytes beside the
// target; false at the first No. `files` gets what the real save will write beside the
// target: the map first, then the rest by name, without a template that is there already.
bool askAboutReplacedFiles(const fs::path& scratch, const fs::path& mapFile, const string& directory,
                           vector<string>& files, vector<string>& named) {
    const std::set<fs::path> templates = templateFiles(mapFile);
    named.clear();
    for (const fs::path& file : templates) named.push_back(directory + fs::relative(file, scratch).generic_string().c_str());
    std::vector<fs::path> written;
    std::error_code failed;
    for (fs::recursive_directory_iterator it(scratch, failed), end; !failed && it != end; it.increment(failed))
        if (it->is_regular_file()) written.push_back(it->path().lexically_normal());
    std::sort(written.begin(), written.end());
    files.clear();
    files.push_back(directory + fs::relative(mapFile, scratch).generic_string().c_str());
    for (const fs::path& file : written) {
        if (file == mapFile.lexically_normal()) continue;
        const string beside = directory + fs::relative(file, scratch).generic_string().c_str();
        const bool there = kit().tool().fileExists(beside);
        if (templates.count(file)) {
            if (!there) files.push_back(beside);
            continue;
        }
        files.push_back(beside);
        if (!there || sameBytes(file, beside)) continue;
        if (confirmOverwriteOfPath(beside) != 0) return false;
    }
    return true;
}

}  // namespace

int confirmMapExportReplaces(Scene& scene, const string& target, const string& mapName, vector<string>& files,
                             vector<string>& templates) {
    const fs::path scratch = makeScratchFolder("kestrova-map-export-");
    if (scratch.empty()) return -1;
    const size_t slash = target.find_last_of('/');
    const string directory = slash == string::npos ? string() : target.substr(0, slash + 1);
    const string file = target.substr(directory.size());
    const fs::path staged = scratch / file.c_str();
    // A save that meets an error still writes what it can, and so will the real one: what the
    // scratch save wrote is asked about whatever it returned.
    scene.save(staged.string().c_str(), mapName, "", true);
    const string stem = file.substr(0, file.find('.'));
    const bool agreed = askAboutReplacedFiles(scratch, scratch / (stem + ".tmx").c_str(), directory, files, templates);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return agreed ? 0 : -1;
}

void addTemplatesWrittenUnderFreeNames(const string& mapFile, const vector<string>& templates, vector<string>& files) {
    const fs::path written = fs::path(mapFile.c_str()).lexically_normal();
    const string directory = written.parent_path().generic_string().c_str() + string("/");
    for (const fs::path& file : templateFiles(written)) {
        const string path = file.generic_string().c_str();
        // A reference out of the map's folder is kept, its document not written.
        if (path.compare(0, directory.size(), directory) != 0 || !kit().tool().fileExists(path)) continue;
        const auto foreseen = [&path](const string& known) {
            return fs::path(known.c_str()).lexically_normal().generic_string().c_str() == path;
        };
        if (std::none_of(templates.begin(), templates.end(), foreseen) &&
            std::find(files.begin(), files.end(), path) == files.end())
            files.push_back(path);
    }
}
