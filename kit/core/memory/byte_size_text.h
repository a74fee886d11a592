#pragma once
// Byte counts as report text, such as "512 B", "1.50 KB" or "-2.00 KB".
#include <cstdint>

namespace Kestrova::Accounting {

void formatByteSize(int64_t bytes, char* out, int outSize, bool decimals);

}  // namespace Kestrova::Accounting
