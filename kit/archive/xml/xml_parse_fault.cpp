/*
 * Turns the error state of a failed parse into one sentence for the document's writer, and logs
 * it. The tree supplies the line, the error text and whether a check refused the document;
 * parseFaultText chooses the form from these. The other two functions build on it: one parses a
 * text in a tree of its own, the other reads a tree whose parse has already failed.
 */
#include "archive/xml/xml_parse_fault.h"

#include <cstring>

#include "archive/xml/xml_tree.h"
#include "core/log/default_log.h"

namespace Kestrova {

namespace {

// The parser names its fault by the kind of markup it was reading; this says what the
// writer most likely got wrong in that markup.
const char* faultInWords(const string& errorName) {
    static const struct {
        const char* name;
        const char* words;
    } faults[] = {
        {"XML_ERROR_PARSING_ELEMENT", "a tag is not closed or not well written"},
        {"XML_ERROR_PARSING_ATTRIBUTE", "an attribute is not written as name=\"value\" (a quote lost?)"},
        {"XML_ERROR_PARSING_TEXT", "text holds a character or an entity that is not allowed"},
        {"XML_ERROR_PARSING_CDATA", "a CDATA section is not closed"},
        {"XML_ERROR_PARSING_COMMENT", "a comment is not closed"},
        {"XML_ERROR_PARSING_DECLARATION", "a processing instruction or declaration (<?...?>) is not closed"},
        {"XML_ERROR_PARSING_UNKNOWN", "a <! markup is not closed"},
        {"XML_ERROR_EMPTY_DOCUMENT", "the document holds no element"},
        {"XML_ERROR_MISMATCHED_ELEMENT", "an element is ended by another element's end tag"},
        {"XML_ERROR_ELEMENT_DEPTH_EXCEEDED", "elements are nested too deep"},
    };
    for (const auto& fault : faults)
        if (errorName == fault.name) return fault.words;
    return "the markup cannot be read";
}

}  // namespace

string parseFaultText(const XMLTree& tree) {
    const int line = tree.errorLine();
    if (line <= 0) return tree.errorText();
    // A check's refusal is already a sentence with no "Error=" field to take apart, so it only
    // gets the line in front.
    if (tree.refusedByCheck()) return string("line ") + std::to_string(line).c_str() + ": " + tree.errorText();
    // The parser's text: "Error=NAME ErrorID=N (0xN) Line number=L" and ": detail" when it has one.
    const char* text = tree.errorText();
    // Stays empty when the text has no "Error=" field; faultInWords then matches no entry and
    // gives its general phrase.
    string errorName;
    if (const char* name = std::strstr(text, "Error=")) {
        // Skips the six characters of "Error="; the name then runs to the next space.
        name += 6;
        errorName.assign(name, std::strcspn(name, " "));
    }
    string parser = errorName;
    // The search for ": " starts at the line field, so an earlier colon is not taken for the
    // detail: "Line number=3: XMLElement name=item" adds ", XMLElement name=item".
    if (const char* lineField = std::strstr(text, "Line number=")) {
        if (const char* detail = std::strstr(lineField, ": ")) parser += ", " + string(detail + 2);
    }
    return string("line ") + std::to_string(line).c_str() + ": " + faultInWords(errorName) + " (" + parser + ")";
}

string notWellFormedReason(const char* text, size_t length) {
    XMLTree tree;
    if (tree.parse(text, length) == 0) return string();
    return parseFaultText(tree);
}

string logParseFailure(const string& source, const XMLTree& tree) {
    const string reason = parseFaultText(tree);
    Log* log = defaultLog();
    // Without a log the reason is still returned, because the loaders keep it in lastParseFault.
    if (!log) return reason;
    if (tree.refusedByCheck())
        log->msg(LL_ERROR, "\n[XMLMgr] Error: '%s' cannot be read as written: %s.\n", source.c_str(), reason.c_str());
    else if (tree.errorLine() > 0)
        log->msg(LL_ERROR, "\n[XMLMgr] Error: '%s' is not well-formed XML: %s.\n", source.c_str(), reason.c_str());
    else
        log->msg(LL_ERROR, "\n[XMLMgr] Error: couldn't parse '%s' XML (%s).\n", source.c_str(), tree.errorText());
    return reason;
}

}  // namespace Kestrova
