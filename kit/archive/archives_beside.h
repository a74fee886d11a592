#pragma once
// The archives in the folder of an archive: a map names another archive by a path relative to
// its own ("kdc://other.kdc/ember"), so the archives beside one are where the stored items that
// use its blocks from outside live. Each is opened read-only, without taking its writer lock;
// a file that is no archive this process can read (another kind of file, or one encrypted with
// a key it does not have) is left out without a word, as it is nobody's fault.
#include <Kestrova/Archive.h>

namespace Kestrova {

class ArchivesBeside {
public:
    // Opens every "*.kdc" file in the folder of the open archive `archive` but the archive
    // itself and the scratch files written beside archives (hidden ones, and those of growth
    // and defragmentation). Application thread only.
    explicit ArchivesBeside(const Archive& archive);
    // Closes what it opened.
    ~ArchivesBeside();
    ArchivesBeside(const ArchivesBeside&) = delete;
    ArchivesBeside& operator=(const ArchivesBeside&) = delete;

    // The archives opened, in the order of their file names.
    const vector<Archive*>& archives() const { return opened; }

private:
    vector<int> ids;
    vector<Archive*> opened;
};

// Opens the archive file at `path` read-only as ArchivesBeside does, saying nothing when it
// cannot: the id, or the negative code of ArchiveMgr::load. Close it with ArchiveMgr::close.
int openArchiveQuietly(const string& path);

// The file name of the archive at `path`, as the user knows it among the archives beside it.
string archiveFileName(const string& path);

// Whether the archive files at `a` and `b` are one file, as their paths tell.
bool isSameArchiveFile(const string& a, const string& b);

}  // namespace Kestrova
