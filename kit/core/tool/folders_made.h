#pragma once
// The folders a write makes for its file, kept so that a write that is not completed can take
// them away again and leave the disk as it found it.
#include <Kestrova/Memory.h>

namespace Kestrova {

class FoldersMade {
public:
    // Makes the folder `filePath` lies in, with every missing parent, as the kit's writers make
    // it; false when it cannot be made (what was made is still kept). Called for every file a
    // write makes, so that all their folders are known.
    bool makeFor(const string& filePath);
    // Takes away the folders made, the last made first, each only while it is empty.
    void removeEmpty();

private:
    // In the order they were made: a folder before the folders inside it.
    vector<string> made;
};

}  // namespace Kestrova
