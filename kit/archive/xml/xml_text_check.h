#pragma once
// The one pass over a document's text that comes before tinyxml2 reads it.
//
// It refuses what the library would read otherwise than written, or take although XML does not
// allow it where that changes what is read:
// - references: only XML's five entities and character references to characters XML allows.
//   The library keeps an entity a DTD declares as text, which a save escapes ("&co;" comes back
//   as "&amp;co;"), reads "&#0;" as nothing, and takes a "&" that begins no reference as the
//   character;
// - processing instructions whose target is no name, or is "xml" anywhere but as the
//   declaration that opens the document;
// - a DOCTYPE after the root or a second one, and parameter entities in its internal subset
//   (the kit expands none);
// - an end tag outside every element, where the library stops reading the document, markup
//   left open, and a document without an element;
// - a NUL byte with text after it: the library stops reading there;
// - a character XML does not allow, written as itself (xml_forbidden_characters.h).
// The attributes the internal subset declares with a default value or a tokenized type are
// noted for the check after the parse (xml_declared_attributes.h): the kit applies neither the
// default nor the blank-collapsing of such a type.
//
// It also finds the well-formed markup that the library would refuse or cut, to be handed past
// it whole (xml_kept_markup.h): a processing instruction after anything but instructions (the
// library takes every "<?" for a declaration, which it allows only at the start), and a
// DOCTYPE whose subset holds a ">" that ends no declaration, in a quoted value, a comment or an
// instruction (the library ends each "<!" markup at its first ">").
#include <Kestrova/Memory.h>

#include <cstddef>
#include <string_view>

namespace Kestrova {

// Markup of the text, from its "<" to just past its ">".
struct KeptMarkup {
    size_t begin = 0;
    size_t end = 0;
    bool doctype = false;  // otherwise a processing instruction
};

struct DeclaredAttribute {
    string element;
    string attribute;
    bool hasDefault = false;  // "#FIXED" or a plain default value
    bool tokenized = false;   // any type but CDATA
};

struct XMLTextCheck {
    string fault;  // why the text is refused; empty when it is not
    size_t faultAt = 0;
    // The fault is markup left open or a document without an element, which the library says
    // in its own words where it sees it too; it may read such a text otherwise (it ends every
    // "<!" markup at its first ">", and takes a text without an element).
    bool libraryWords = false;
    vector<KeptMarkup> kept;            // in the order of the text
    // The binding (first) declaration of each attribute of an element, where it has a default
    // or a tokenized type, in the order of the element's and the attribute's names.
    vector<DeclaredAttribute> declared;
};

// Checks the text up to its first fault. Faults of form this pass does not name are the
// library's to refuse.
void checkXMLText(std::string_view text, XMLTextCheck& check);

// The line of the text's byte at offset, the first being 1: a line ends at LF, CR or CR LF
// (the library counts LF alone, so a file with CR line ends is one line to it).
int lineAt(std::string_view text, size_t offset);

}  // namespace Kestrova
