#pragma once
// The page the micro-benchmark HTML report fills in: a table and a chart of the benchmarks.

namespace Kestrova {

// The page with LF line ends and "{{NAME}}" placeholders; the report turns the line ends
// into CRLF before it fills the placeholders in.
extern const char* const benchPageTemplate;

}  // namespace Kestrova
