/*
 * Fills a sprite from its element: the frame size first, then one child element per row of the
 * sheet, each with its own child elements for frame times. The row count comes from dividing the
 * sheet's height by the frame height, and it bounds the animation ids and fixes how many
 * animations must be present. A failure at any level ends the reading and is passed up as false,
 * after the cursor has been moved back to the parent.
 */
#include <Kestrova/Main.h>
#include <Kestrova/Sprite.h>

#include "importers/bix_elements.h"

namespace EditorZov {

using Kestrova::LL_WARNING;
using Kestrova::string;

namespace {

bool isNamed(Kestrova::XML& document, const char* expected) {
    string name;
    return document.nodeGetName(name) && name == expected;
}

// The frame times of one animation, from its first `frames` child elements. The cursor enters
// the children and comes back to the animation.
bool readFrames(BIXContext& context, Kestrova::Sprite& sprite, int animation, int frames) {
    Kestrova::XML& document = context.document;
    // An animation without children is accepted and no frame times are set, whatever its frames
    // attribute says. Once there is at least one child, the count is checked.
    if (!document.nodeChild()) return true;
    int read = 0;
    bool ok = true;
    // At most `frames` children are read. With frames 4, a fifth child is ignored, while only
    // three children end the loop early and fail the check below. What is counted is elements, not
    // distinct ids, so a repeated id overwrites the earlier time and still counts.
    while (read < frames) {
        int frame = 0, ms = 0;
        if (!isNamed(document, "frame")) {
            context.log.msg(LL_WARNING, "  [XML2KDC] Warning: no 'frame' tag found.\n");
            ok = false;
        } else if (!bixInt(document, "id", frame)) {
            context.log.msg(LL_WARNING, "  [XML2KDC] Warning: idAnim '%d': no 'id' frame attribute found.\n", animation);
            ok = false;
        } else if (!bixInt(document, "ms", ms)) {
            context.log.msg(LL_WARNING, "  [XML2KDC] Warning: idAnim '%d': no 'ms' frame attribute found.\n", animation);
            ok = false;
        } else if (frame < 0 || frame >= frames) {
            context.log.msg(LL_WARNING, "  [XML2KDC] Warning: idAnim '%d': idFrame '%d' is out of range [0,%d].",
                            animation, frame, frames - 1);
            ok = false;
        }
        if (!ok) break;
        sprite.setFrameTimeIndex(animation, frame, static_cast<unsigned short>(ms));
        ++read;
        if (!document.nodeNext()) break;
    }
    // Reached from each way out of the loop, so the animation loop above can move on from the
    // animation element.
    document.nodeParent();
    if (ok && read != frames) {
        context.log.msg(LL_WARNING, "  [XML2KDC] Warning: idAnim '%d': parsed '%d' frames from a total of '%d'.",
                        animation, read, frames);
        ok = false;
    }
    return ok;
}

// One animation element, the cursor on it.
bool readAnimation(BIXContext& context, Kestrova::Sprite& sprite, int rows) {
    Kestrova::XML& document = context.document;
    if (!isNamed(document, "animation")) {
        context.log.msg(LL_WARNING, "  [XML2KDC] Warning: no 'animation' tag found.\n");
        return false;
    }
    int id, type, status, frames, hotX, hotY, first, last;
    // All eight attributes are required, and the first frame's is read under the spelling
    // "starframe", which documents have to match.
    if (!bixInt(document, "id", id) || !bixInt(document, "type", type) || !bixInt(document, "status", status) ||
        !bixInt(document, "frames", frames) || !bixInt(document, "hotx", hotX) || !bixInt(document, "hoty", hotY) ||
        !bixInt(document, "starframe", first) || !bixInt(document, "endframe", last))
        return false;
    // Checked before the setters below, which use the id as an index: with 4 rows, ids 0 to 3 are
    // accepted.
    if (id < 0 || id >= rows) {
        context.log.msg(LL_WARNING, "  [XML2KDC] Warning: idAnim '%d' is out of range [0,%d].\n", id, rows - 1);
        return false;
    }
    // Types 4 and 5 both give 2, for example. The warning below prints the halved value, not the
    // one in the document.
    const int kind = type >> 1;  // the document doubles the kit's type; its lowest bit means nothing
    if (kind != Kestrova::ST_LOOP && kind != Kestrova::ST_PINGPONG && kind != Kestrova::ST_ONESHOT) {
        context.log.msg(LL_WARNING, "  [XML2KDC] Warning: type '%d' is unknown.\n", kind);
        return false;
    }
    sprite.setAnimTypeIndex(id, static_cast<Kestrova::eSpriteType>(kind));
    sprite.setAnimStateIndex(id, static_cast<unsigned short>(status));
    sprite.setAnimHotSpotIndex(id, hotX, hotY);
    sprite.setAnimRangeIndex(id, first, last);
    return readFrames(context, sprite, id, frames);
}

// One animation element per row of the sheet, in any order.
bool readAnimations(BIXContext& context, Kestrova::Sprite& sprite, int rows) {
    Kestrova::XML& document = context.document;
    // Counts elements rather than ids, so two animations with the same id both count and the later
    // one overwrites the earlier. A sprite without children passes only if the sheet has no rows.
    int visited = 0;
    if (document.nodeChild()) {
        bool ok = true;
        do {
            ++visited;
            ok = readAnimation(context, sprite, rows);
        } while (ok && document.nodeNext());
        document.nodeParent();
        if (!ok) return false;
    }
    if (visited != rows) {
        context.log.msg(LL_WARNING, "  [XML2KDC] Warning: parsed '%d' animations from a total of '%d'.", visited, rows);
        return false;
    }
    return true;
}

}  // namespace

bool importBIXSprite(BIXContext& context, string& name) {
    return importBIXImageOwner(context, name, Kestrova::Main::instance().spriteMgr(),
                               [&](Kestrova::Sprite& sprite, int, int height) {
                                   if (refusedAsEffectCompanion(context, name, true)) return false;
                                   int frameWidth = 0, frameHeight = 0;
                                   // A frame height below 1 is refused here because it divides the
                                   // sheet height below. A height of 128 with frames of 32 gives 4
                                   // rows; 130 also gives 4, as the remainder is dropped.
                                   if (!bixInt(context.document, "xoffset", frameWidth) ||
                                       !bixInt(context.document, "yoffset", frameHeight) || frameHeight < 1)
                                       return false;
                                   sprite.setOffset(frameWidth, frameHeight);
                                   return readAnimations(context, sprite, height / frameHeight);
                               });
}

}  // namespace EditorZov
