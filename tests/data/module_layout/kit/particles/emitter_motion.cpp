#include "scene/object_layer_collision.h"
