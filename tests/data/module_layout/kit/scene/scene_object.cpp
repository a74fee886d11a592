#include "particles/particle_mgr_pimpl.h"
#include "scene/scene_pimpl.h"
#include <vector>
