#pragma once
// "kdc://dir/file.kdc/resource" names a block inside a KDC archive, the archive's path being
// relative to the directory of the file that holds the reference, so that archives and the
// files that point into them can be moved together.
#include <Kestrova/Memory.h>

namespace Kestrova {

bool isArchiveUri(const string& text);

// 0 on success; -432 not a "kdc://" address, -431 no ".kdc/" after the scheme, -430 empty
// archive path or resource name, -429 absolute archive path. On failure both outputs stay empty.
// sameFile is set when the address names the archive that baseFile itself is. While a trial's
// scratch archive stands in for the archive named (archive_stand_in.h), the address names it.
int parseArchiveUri(const string& uri, const string& baseFile, string& archivePath, string& entry,
                    bool* sameFile);

// Resolves "." and ".." without touching the file system. A root ("/", "//" or "X:/") is kept
// and never climbed above; a relative path keeps the ".." it cannot resolve.
string collapsePath(const string& path);

}  // namespace Kestrova
