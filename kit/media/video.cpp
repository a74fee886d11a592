#include <Kestrova/Video.h>

namespace Kestrova {

Video::~Video() = default;

}  // namespace Kestrova
