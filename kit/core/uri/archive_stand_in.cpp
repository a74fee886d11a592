// Which archive answers for an archive address while a trial's scratch archive stands in.
#include "core/uri/archive_stand_in.h"

#include "core/platform/paths.h"
#include "core/uri/archive_uri.h"

namespace Kestrova {

namespace {

struct StandIn {
    string archive;
    string standIn;
    // The archive's absolute path: an address read from another folder than the current one
    // names it by another relative path.
    string absolute = string();
};

StandIn& current() {
    static StandIn standIn;
    return standIn;
}

}  // namespace

ArchiveStandIn::ArchiveStandIn(const string& archive, const string& standIn) {
    StandIn& now = current();
    now = StandIn{collapsePath(archive), standIn};
    if (!platform::absolutePath(now.archive, now.absolute)) now.absolute.clear();
}

ArchiveStandIn::~ArchiveStandIn() { current() = StandIn{}; }

string archiveStandingFor(const string& path) {
    const StandIn& standIn = current();
    if (standIn.archive.empty()) return path;
    if (path == standIn.archive) return standIn.standIn;
    string absolute;
    return !standIn.absolute.empty() && platform::absolutePath(path, absolute) && absolute == standIn.absolute
               ? standIn.standIn
               : path;
}

}  // namespace Kestrova
