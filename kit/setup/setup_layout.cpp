// A designer's custom setup layout: its check boxes read, and its changes merged into the
// built-in layout.
#include <Kestrova/Log.h>

#include <algorithm>

#include "core/log/default_log.h"
#include "setup/setup_layout.h"

namespace Kestrova {

namespace {

// Lets a custom layout change the built-in one without being able to break its structure.
// mergeSetupLayout copies the root attributes, then walks the built-in elements of each section
// and takes over changes from elements of the same path, so unknown elements are ignored. Check
// boxes of the designer's own are collected separately by readCustomCheckBoxes, which rejects bad
// or repeated keys and hands out widget ids. Both move the cursors of the documents they are given
// and do not put them back.
constexpr const char* kSections[] = {"main", "general", "video", "audio"};

bool isValidKey(const string& key) {
    // Needed because all_of is true for an empty range, so an empty key would pass.
    if (key.empty()) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// The states are 0 for disabled, 1 for enabled and 5 for hidden.
bool isWidgetState(int state) { return state == 0 || state == 1 || state == 5; }

void warn(const char* format, const char* first, const char* second = "") {
    if (Log* log = defaultLog()) log->msg(LL_WARNING, format, first, second);
}

string elementName(XML& document) {
    string name;
    document.nodeGetName(name);
    return name;
}

// Both cursors stand on the elements; only attributes both have are taken.
int mergeElement(XML& layout, XML& custom) {
    int changes = 0;
    const auto both = [&](const char* attribute) { return layout.hasAttribute(attribute) && custom.hasAttribute(attribute); };
    if (both("state")) {
        const int state = custom.getAttributeInt("state", -1);
        // A state outside the three known ones is ignored and the built-in state stays.
        if (isWidgetState(state) && state != layout.getAttributeInt("state", 0)) {
            layout.setAttributeInt("state", state);
            ++changes;
        }
    }
    for (const char* attribute : {"x", "y"}) {
        if (!both(attribute)) continue;
        const int value = custom.getAttributeInt(attribute, 0);
        if (value == layout.getAttributeInt(attribute, 0)) continue;
        layout.setAttributeInt(attribute, value);
        ++changes;
    }
    // A gain such as "0.5" must keep its fraction, so the value is compared as a number and
    // copied as written.
    if (both("value")) {
        const float value = custom.getAttributeFloat("value", 0.0f);
        // "0.50" against a built-in "0.5" is equal as a number and no change, while "0.75" is
        // copied as that text.
        if (value != layout.getAttributeFloat("value", 0.0f)) {
            layout.setAttributeString("value", custom.getAttributeString("value", ""));
            ++changes;
        }
    }
    // A sprite name is text: compared as a number, every name would read the same.
    for (const char* attribute : {"name", "text", "action", "width", "height"}) {
        if (!both(attribute)) continue;
        const string value = custom.getAttributeString(attribute, "");
        if (value == layout.getAttributeString(attribute, "")) continue;
        layout.setAttributeString(attribute, value);
        ++changes;
    }
    return changes;
}

// The walk follows the layout's children and looks each one up in the custom document by path, so
// the order of elements there does not matter.
int mergeSection(XML& layout, XML& custom, const char* section) {
    if (!custom.nodePointTo(2, "zov_setup", section) || !layout.nodePointTo(2, "zov_setup", section)) return 0;
    int changes = mergeElement(layout, custom);
    if (!layout.nodeChild()) return changes;
    do {
        const string name = elementName(layout);
        if (custom.nodePointTo(3, "zov_setup", section, name.c_str())) changes += mergeElement(layout, custom);
    } while (layout.nodeNext());
    return changes;
}

}  // namespace

// Answers how many entries were accepted. The list is emptied first, so calling it again does not
// add to an earlier result.
int readCustomCheckBoxes(XML& custom, const string& archiveName, vector<SetupCustomCheckBox>& out) {
    out.clear();
    if (!custom.nodePointTo(2, "zov_setup", "general") || !custom.nodeChild()) return 0;
    do {
        if (elementName(custom) != "checkbox") continue;
        SetupCustomCheckBox entry;
        entry.key = custom.getAttributeString("key", "");
        if (!isValidKey(entry.key)) {
            warn("\n[ConfigMgr] Warning: custom setup checkbox has invalid key '%s' in '%s', ignoring it.\n",
                 entry.key.c_str(), archiveName.c_str());
            continue;
        }
        // The first box with a key keeps it, since stored values are matched to boxes by key
        // alone.
        const bool seen = std::any_of(out.begin(), out.end(), [&](const SetupCustomCheckBox& e) { return e.key == entry.key; });
        if (seen) {
            warn("\n[ConfigMgr] Warning: custom setup checkbox key '%s' is duplicated in '%s', ignoring it.\n",
                 entry.key.c_str(), archiveName.c_str());
            continue;
        }
        entry.state = custom.getAttributeInt("state", 0);
        if (!isWidgetState(entry.state)) {
            warn("\n[ConfigMgr] Warning: custom setup checkbox '%s' has invalid state, using 0.\n", entry.key.c_str());
            entry.state = 0;
        }
        // "default" as the fallback makes buildCustomCheckBoxes use the built-in check box sprite.
        entry.spriteName = custom.getAttributeString("name", "default");
        entry.text = custom.getAttributeString("text", "");
        entry.x = custom.getAttributeInt("x", 0);
        entry.y = custom.getAttributeInt("y", 0);
        entry.value = custom.getAttributeInt("value", 0) != 0;
        // Ids follow the number of accepted entries, so a rejected one leaves no gap: with a good,
        // a bad and a good key, the two kept boxes get the first id and the one after it.
        entry.widgetId = SetupMgr::kFirstCustomCheckBoxId + static_cast<int>(out.size());
        out.push_back(entry);
    } while (custom.nodeNext());
    return static_cast<int>(out.size());
}

// Answers the number of attributes taken over, or 0 if the custom root is not zov_setup.
int mergeSetupLayout(XML& layout, XML& custom) {
    if (!custom.nodeFirst() || elementName(custom) != "zov_setup" || !layout.nodeFirst()) return 0;
    int changes = 0;
    for (const char* attribute : {"title", "cursor", "icon_img", "font"}) {
        // Unlike attributes deeper down, these need not exist in the layout and are counted even
        // if the value is the same.
        if (!custom.hasAttribute(attribute)) continue;
        layout.setAttributeString(attribute, custom.getAttributeString(attribute, ""));
        ++changes;
    }
    for (const char* section : kSections) changes += mergeSection(layout, custom, section);
    return changes;
}

}  // namespace Kestrova
