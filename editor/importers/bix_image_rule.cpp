/*
 * Reads attributes off the element under the XML cursor and turns an image element into an image
 * held open by the image manager, with its color key and alpha set. The attribute readers return
 * false when the attribute is absent, so callers can tell a missing value from an empty or zero
 * one.
 */
#include <Kestrova/Main.h>

#include "importers/bix_elements.h"
#include "shell/spaces_around.h"

namespace EditorZov {

bool bixString(Kestrova::XML& element, const char* attribute, Kestrova::string& out) {
    if (!element.hasAttribute(attribute)) return false;
    out = element.getAttributeString(attribute, "");
    return true;
}

bool bixName(Kestrova::XML& element, Kestrova::string& out) {
    if (!bixString(element, "name", out)) return false;
    out = trimSpaces(out);
    return true;
}

bool bixInt(Kestrova::XML& element, const char* attribute, int& out) {
    if (!element.hasAttribute(attribute)) return false;
    out = element.getAttributeInt(attribute, 0);
    return true;
}

// For "per-surface" the color key and alpha are both required; any other blending value succeeds
// and leaves the image as loaded. A colorkey of 16711935 (0xFF00FF) becomes 255, 0, 255, while -1
// sets no key.
bool applyBIXImageRule(Kestrova::XML& element, Kestrova::Image& image) {
    Kestrova::string blending;
    if (!bixString(element, "alphablending", blending)) return false;
    if (blending != "per-surface") return true;
    int colorKey = 0, alphaMod = 0;
    if (!bixInt(element, "colorkey", colorKey)) return false;
    if (colorKey != -1)
        image.setColorKey(short((colorKey >> 16) & 0xFF), short((colorKey >> 8) & 0xFF), short(colorKey & 0xFF));
    if (!bixInt(element, "alphamod", alphaMod)) return false;
    image.setAlphaMod(alphaMod);
    return true;
}

int loadBIXImage(Kestrova::XML& element, const Kestrova::string& name) {
    Kestrova::string source;
    if (!bixString(element, "source", source)) return 0;
    Kestrova::ImageMgr& images = Kestrova::Main::instance().imageMgr();
    const int id = images.loadFromFile(source, name);
    if (id < 1) return 0;
    Kestrova::Image* image = images.get(id);
    // A loaded image whose rule fails is closed here, since the caller gets 0 and has no id to
    // close. On success the image stays open and the caller must release it.
    if (!image || !applyBIXImageRule(element, *image)) {
        images.close(id);
        return 0;
    }
    return id;
}

}  // namespace EditorZov
