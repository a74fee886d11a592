// "xml": the XML manager's console group. Its own commands show a node without moving the
// document's cursor.
#include <Kestrova/Console.h>
#include <Kestrova/Main.h>
#include <Kestrova/XML.h>

#include <tinyxml2.h>

#include "archive/xml/xml_pimpl.h"
#include "core/commands/kit_command_groups.h"
#include "core/commands/manager_commands.h"

namespace Kestrova {

namespace {

// The cursor, or the element a root-relative path names.
const tinyxml2::XMLNode* inspectedNode(const vector<string>& args, const XML& document) {
    // The arguments are the group's command at 1, the document's id at 2 and the optional path at
    // 3, so more than three means a path was given.
    const XMLTree& tree = documentPart(document).tree;
    return args.size() > 3 ? tree.findPath(args[3]) : tree.cursorNode();
}

// tinyxml2 gives a null value for the document node itself, which must not reach a %s.
const char* valueOf(const tinyxml2::XMLNode& node) { return node.Value() ? node.Value() : ""; }

int printNode(const tinyxml2::XMLNode& node, Console& console) {
    console.print(" Node: %s\n", valueOf(node));
    const tinyxml2::XMLElement* element = node.ToElement();
    // A comment or text node has no attributes, so its value is all there is to show.
    if (!element) return 0;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next())
        console.print(" %s = %s\n", a->Name(), a->Value());
    // Only a text that comes first is shown; in <a><b/>text</a> the text follows an element and is
    // left out.
    const tinyxml2::XMLNode* first = element->FirstChild();
    if (first && first->ToText()) console.print(" Text: %s\n", valueOf(*first));
    return 0;
}

int printChildren(const tinyxml2::XMLNode& node, Console& console) {
    console.print(" Node: %s\n", valueOf(node));
    // Lists nodes of every kind, so texts and comments appear by their content among the element
    // names.
    for (const tinyxml2::XMLNode* child = node.FirstChild(); child; child = child->NextSibling())
        console.print(" %s\n", valueOf(*child));
    return 0;
}

}  // namespace

int registerXMLCommands(Console* console) {
    return registerManagerCommands(
        console, "xml", "Loaded XML document inspection", []() -> ManagerBase& { return Main::instance().xmlMgr(); },
        {{"node <id> [path]", "Inspect the current node or a root-relative element path without changing navigation"},
         {"children <id> [path]", "List children of the current node"}},
        [](vector<string>* args, Console* target, ObjectBase* object) -> int {
            const tinyxml2::XMLNode* node = inspectedNode(*args, *static_cast<XML*>(object));
            // Reached when the path finds nothing or the document has no current node.
            if (!node) return -1791;
            // Two commands are registered above, so whatever is not "node" is "children".
            return (*args)[1] == "node" ? printNode(*node, *target) : printChildren(*node, *target);
        },
        {}, 0);
}

}  // namespace Kestrova
