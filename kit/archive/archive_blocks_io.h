#pragma once
// What the modules that keep their resources as archive blocks (images, GUI records, audio,
// video, particles, the setup dialog) need of the archive module, beside its public classes.
#include <Kestrova/Memory.h>

#include <functional>

namespace Kestrova {

class Archive;

// The open archive a load, save or remove by archive id reaches for its block `name`. Null
// when no archive of that id is open, after the default log has said so: every such call then
// answers EC_NOT_OPEN. Safe while the kit is torn down (null, nothing logged).
Archive* openArchiveForBlock(int archiveId, const string& name);

// checkNameLimit for the name of a block: a name refused for its length is also said in the
// default log, since a caller that made the name from a longer one (a file name, a level's name)
// learns otherwise only a code.
int checkBlockNameLimit(const string& name, unsigned limit, bool allowPrefix);

// True when the last open of the archive file at path that gave a key was refused because
// that key does not open it (EC_WRONG_KEY), and no open with a key has opened it since: a
// keyless open refused for its missing key then says which key the game gave in vain.
bool archiveKeyWasRefused(const string& path);

// Backslashes become slashes and ".kdc" is added when the path has another extension;
// "://" paths stay as they are.
string normalizeArchivePath(const string& path);

// What a resource's save into an archive file does around its save into an open archive:
// the normalised file is opened read-write, or created with the default index size, save
// runs with its id, and the archive is closed again. The archive manager's code when the
// file cannot be opened or made; EC_READ_ONLY, after a log line, when this process holds the
// file open read-only (those opens keep the index they read); else what save answered.
int saveIntoArchiveFile(const string& archivePath, const std::function<int(int archiveId)>& save);

}  // namespace Kestrova
