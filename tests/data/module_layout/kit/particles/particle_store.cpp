#include "archive/archive_blocks_io.h"
#include <SDL3/SDL.h>
