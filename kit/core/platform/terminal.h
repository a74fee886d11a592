#pragma once
// Whether standard output reaches a person's terminal rather than a pipe or a file.
namespace Kestrova::platform {

// Asked anew at each call: a program may point its standard output elsewhere while it runs.
bool standardOutputIsTerminal();

}  // namespace Kestrova::platform
