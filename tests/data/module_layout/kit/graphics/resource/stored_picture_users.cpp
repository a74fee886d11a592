#include "gui/record/widget_record.h"
#include "archive/entry_load.h"
