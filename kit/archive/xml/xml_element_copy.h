#pragma once
// Copying elements from one document into another, as they stand: a writer that rebuilds a
// document the kit reads only in part carries over what it does not make itself.
#include <Kestrova/XML.h>

#include <functional>

namespace Kestrova {

// Appends a copy of the element under `source`'s cursor (its attributes, texts, comments and
// child elements, in their order) as the last child of the element under `target`'s cursor;
// neither cursor moves. False, with `target` as it was, when a cursor stands on no element,
// the copy would lie deeper than a load accepts, or the memory cannot be had.
bool appendElementCopy(XML& target, const XML& source);
// Sets on the element under `target`'s cursor, after its own and in their order, the attributes
// of the element under `source`'s cursor that it lacks and `keep` accepts (by name). False when a
// cursor stands on no element or a value could not be set (the target's refusedValue() says why
// when it was the value).
bool copyMissingAttributes(XML& target, const XML& source, const std::function<bool(const char* name)>& keep);

}  // namespace Kestrova
