// The screens' share of the update loop: text input while a text field has the keyboard,
// the render callbacks of a drawn frame, and presenting the shown screens.
#include "core/config/config_pimpl.h"

namespace Kestrova {

// No screen has a window or a render callback until screens arrive with their subsystem.
int ConfigMgr::PIMPL::setTextInput(bool) { return 0; }

int ConfigMgr::PIMPL::callRenderCallbacks(int) { return -1; }

int ConfigMgr::PIMPL::render() { return 0; }

uint8_t ConfigMgr::getMTFriendly() const { return partOf<PIMPL>(*this).mtFriendly; }

void ConfigMgr::setMTFriendly(uint8_t ms) { partOf<PIMPL>(*this).mtFriendly = ms; }

}  // namespace Kestrova
