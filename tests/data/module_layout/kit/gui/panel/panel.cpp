#include "gui/widget/widget_pimpl.h"
#include "core/main/main_pimpl.h"
