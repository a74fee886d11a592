#pragma once
#include <Kestrova/Tool.h>

#include "core/framework/pimpl.h"

namespace Kestrova {

class Tool::PIMPL : public PIMPL_B {};

}  // namespace Kestrova
