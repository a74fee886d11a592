// Why a cursor, font, tile set or sprite could not give the image it keeps its name.
#include "graphics/resource/image_name_taken.h"

#include "core/log/default_log.h"

namespace Kestrova {

// Both warnings are worded from the same pieces: copy picks the nouns, givenHoldsIt picks the
// advice. When an image "hero" is to be copied for the object "@hero", plainName is "hero" and the
// image given holds it, so the first warning is logged.
void warnImageNameTaken(const ImageResourceKind& kind, const string& objectName, const string& givenImage,
                        const string& plainName, bool copy, bool givenHoldsIt) {
    Log* log = defaultLog();
    if (!log) return;
    const char* what = copy ? "a copy of image" : "image";
    const char* named = copy ? "the copy" : "it";
    if (givenHoldsIt) {
        log->msg(LL_WARNING,
                 "\n[%s] Warning: couldn't give %s '%s' %s '%s': %s is named '%s' on its way to '%s%s', a name "
                 "the image itself holds; let the %s take the image (take 1), or rename the image first.\n",
                 kind.logName, kind.kindName, objectName.c_str(), what, givenImage.c_str(), named, plainName.c_str(),
                 kind.ownerPrefix, plainName.c_str(), kind.kindName);
        return;
    }
    // The holder is a third image here, so taking the given one would meet the same clash, and the
    // message offers no such way out.
    log->msg(LL_WARNING,
             "\n[%s] Warning: couldn't give %s '%s' %s '%s': %s is named '%s' on its way to '%s%s', a name another "
             "open image holds.\n",
             kind.logName, kind.kindName, objectName.c_str(), what, givenImage.c_str(), named, plainName.c_str(),
             kind.ownerPrefix, plainName.c_str());
}

}  // namespace Kestrova
