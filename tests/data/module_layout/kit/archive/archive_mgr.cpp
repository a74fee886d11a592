#include "core/framework/pimpl_manager.h"
#include "media/video/video_mgr_pimpl.h"
