#pragma once
// Floats as the decimals people write them: a float stands for the shortest decimal text that
// reads back as it, so 30.7f is 30.7 and not 30.700000762939453.
#include <Kestrova/Base.h>

namespace Kestrova {

// That shortest text, in fixed notation for decimal exponents -4 to 7 (where printf's "%.8g"
// writes fixed notation) and in scientific notation beyond; "inf" or "nan" for the others.
string shortestFloatText(float value);

// The decimal `value` stands for, as a double: arithmetic on it (snapping to a step of 0.1f,
// which stands for one tenth) lands on the decimals a user typed.
double floatAsDecimal(float value);

}  // namespace Kestrova
