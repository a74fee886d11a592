#include "scene/scene_log.h"
