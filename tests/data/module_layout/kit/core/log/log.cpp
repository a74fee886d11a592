#include "core/main/main_pimpl.h"
#include "gui/console/current_console.h"
