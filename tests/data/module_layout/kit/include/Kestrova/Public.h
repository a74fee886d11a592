#include "gui/widget/widget_pimpl.h"
