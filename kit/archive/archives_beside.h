#pragma once
// The archives that can reach an archive by an address: a map names another archive by a path
// relative to its own ("kdc://other.kdc/ember", "kdc://../Effects/fire.kdc/smoke",
// "kdc://fx/effects.kdc/ember"), so the archives of the game's folder tree around one are where
// the stored items that use its blocks from outside live. Each is opened read-only, without
// taking its writer lock; a file that is no archive this process can read is left out without a
// word, as it is nobody's fault, but one encrypted with a key it does not have is told apart
// (lockedOut), as its maps may still use the blocks asked about.
#include <Kestrova/Archive.h>

namespace Kestrova {

// Why the climb from an archive's folder ended where it did.
enum class ClimbEnd {
    // Below a root or the user's home: every folder a game's tree can take in was climbed.
    Top,
    // Below a folder of another owner.
    OtherOwner,
    // Below a folder everyone writes in and only its owners remove from (sticky).
    SharedFolder,
    // Below a folder that could not be read.
    Unreadable,
};

class ArchivesBeside {
public:
    // Opens every "*.kdc" file of the archive's folder, of the folders above it up to the game's
    // top and of every folder under those, but the archive itself and the scratch files written
    // beside archives (hidden ones, and those of growth and defragmentation); hidden folders are
    // passed over too. An address climbs as far as the root, but a game's tree is one keeper's:
    // the walk climbs neither to a root nor to a folder of another owner or a sticky one everyone
    // writes in (a home's parent, the system's temporary folder), nor to the user's home, where
    // each project stands beside the others (climbEnd says which ended it). A folder of the
    // user's own tree that everyone may write in, without the sticky bit, is climbed through, and
    // so is the top of a repository: a game's effects may be a repository of their own while its
    // levels lie beside them. So that an archive kept in a large tree is answered for
    // at a user's pace, at most 1,024 folders and 20,000 names in them are read and 256 archives
    // opened, the nearest to the archive's folder first (cutShort says when that left some
    // unread). An archive encrypted under the key `archive` holds is opened
    // with it. Application thread only.
    explicit ArchivesBeside(const Archive& archive);
    // Closes what it opened.
    ~ArchivesBeside();
    ArchivesBeside(const ArchivesBeside&) = delete;
    ArchivesBeside& operator=(const ArchivesBeside&) = delete;

    // The archives opened, those of the folders nearest to the archive's own first, each
    // folder's in the order of their names.
    const vector<Archive*>& archives() const { return opened; }
    // The paths of the archives passed over because they are encrypted under a key this process
    // does not hold: their stored items were not read.
    const vector<string>& lockedOut() const { return locked; }
    // How many folders above the archive's own the top of the walk lies (0: its own folder).
    int topHeight() const { return top; }
    // Whether a bound left folders under that top unread.
    bool cutShort() const { return cut; }
    // Why the climb ended at that top.
    ClimbEnd climbEnd() const { return end; }

private:
    vector<int> ids;
    vector<Archive*> opened;
    vector<string> locked;
    int top = 0;
    bool cut = false;
    ClimbEnd end = ClimbEnd::Top;
};

// Opens the archive file at `path` read-only as ArchivesBeside does, with the key `keyHolder`
// holds when it is encrypted under that key, saying nothing when it cannot: the id, or the
// negative code of ArchiveMgr::load. Close it with ArchiveMgr::close.
int openArchiveQuietly(const string& path, const Archive& keyHolder);

// The file name of the archive at `path`, as the user knows it among the archives beside it.
string archiveFileName(const string& path);

// The archive at `path` as the user finds it from the archive at `fromArchive`: its path from that
// archive's folder, as a map there addresses it ("game.kdc", "../Backup/game.kdc",
// "art/pics.kdc"), the same whatever else lies around.
string archivePathFrom(const string& path, const string& fromArchive);

// Whether the archive files at `a` and `b` are one file, as their paths tell (a relative path
// read from the current folder).
bool isSameArchiveFile(const string& a, const string& b);

}  // namespace Kestrova
