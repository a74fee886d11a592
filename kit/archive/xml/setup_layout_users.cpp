// The blocks a stored setup layout names.
#include "archive/xml/setup_layout_users.h"

#include "archive/xml/xml_element_walk.h"

namespace Kestrova {

namespace {

constexpr char kDocumentType[] = "ZOV_XML";
constexpr char kBuiltIn[] = "default";

// A value of "default" means the built-in resource, so a stored block that happens to have that
// name is not reported as used.
bool namesBlock(const char* value, const string& name) { return value && name == value && name != kBuiltIn; }

}  // namespace

// Moves the layout's cursor to the root before reading, then lets anyElement walk on until the
// first match.
bool setupLayoutUses(XMLTree& layout, const StoredItemQuestion& question) {
    if (!layout.nodeFirst()) return false;
    string root;
    if (!layout.nodeGetName(root) || root != "zov_setup") return false;
    const string& name = question.name();
    // The root names the window's resources; its sections and their widgets their background
    // sprites.
    return anyElement(layout, [&](int depth) {
        if (depth == 0)
            return (question.isAbout("ZOV_IMAGE") && namesBlock(layout.attribute("icon_img"), name)) ||
                   (question.isAbout("ZOV_CURSOR") && namesBlock(layout.attribute("cursor"), name)) ||
                   (question.isAbout("ZOV_FONT") && namesBlock(layout.attribute("font"), name));
        // Depth 1 is a section and depth 2 a widget; a "name" any deeper is not taken for a
        // sprite.
        return question.isAbout("ZOV_SPRITE") && depth <= 2 && namesBlock(layout.attribute("name"), name);
    });
}

void readSetupLayoutUsers(StoredRecord& record, StoredItemQuestion& question) {
    if (!record.isType(kDocumentType)) return;
    // A record that yields no document is passed over and adds no user to the question.
    if (XMLTree* layout = record.document(); layout && setupLayoutUses(*layout, question))
        question.add("setup layout", record.name());
}

}  // namespace Kestrova
