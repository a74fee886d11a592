// Which archive answers for an archive address while a trial's scratch archive stands in.
#include "core/uri/archive_stand_in.h"

#include "core/uri/archive_uri.h"

namespace Kestrova {

namespace {

struct StandIn {
    string archive;
    string standIn;
};

StandIn& current() {
    static StandIn standIn;
    return standIn;
}

}  // namespace

ArchiveStandIn::ArchiveStandIn(const string& archive, const string& standIn) {
    current() = StandIn{collapsePath(archive), standIn};
}

ArchiveStandIn::~ArchiveStandIn() { current() = StandIn{}; }

string archiveStandingFor(const string& path) {
    const StandIn& standIn = current();
    return !standIn.archive.empty() && path == standIn.archive ? standIn.standIn : path;
}

}  // namespace Kestrova
