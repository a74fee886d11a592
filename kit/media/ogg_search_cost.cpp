#include "media/ogg_search_cost.h"

#include "media/ogg_page_reader.h"

namespace Kestrova {

bool oggSearchWithinBound(SDL_IOStream* io) {
    OggPageReader pages(io, true);
    OggPage page;
    // Only what the walk checksums is wanted.
    while (pages.read(page)) continue;
    return pages.checkedPageBytes() <= kMaxOggSearchFactor * pages.bytesRead() + kOggSearchSlackBytes;
}

}  // namespace Kestrova
