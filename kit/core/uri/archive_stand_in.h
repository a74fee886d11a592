#pragma once
// A trial's scratch archive standing in for the archive it copies: while a stand-in lives, an
// archive address that resolves to that archive resolves to the scratch archive instead. The
// maps, tile sets and templates a trial copies name their own archive by its file name
// ("kdc://game.kdc/tiles.tsx"); in the scratch archive they read what the trial wrote there.
// One stand-in at a time; application thread only.
#include <Kestrova/Memory.h>

namespace Kestrova {

class ArchiveStandIn {
public:
    // `standIn` answers for the archive file `archive` until this is destroyed.
    ArchiveStandIn(const string& archive, const string& standIn);
    ~ArchiveStandIn();
    ArchiveStandIn(const ArchiveStandIn&) = delete;
    ArchiveStandIn& operator=(const ArchiveStandIn&) = delete;
};

// The path of the archive that answers for the archive at `path` (collapsed, as
// collapsePath gives it): its stand-in's while one lives, else `path` itself.
string archiveStandingFor(const string& path);

}  // namespace Kestrova
