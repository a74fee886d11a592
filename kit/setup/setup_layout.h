#pragma once
// The setup dialog's layout document (root zov_setup): the built-in one, and what a
// designer's custom layout may change in it or add to it.
#include <Kestrova/XML.h>

#include "setup/setup_mgr.h"

namespace Kestrova {

inline constexpr char kDefaultSetupLayoutName[] = "@zov/xml/DefaultSetup";

// The built-in layout as XML text.
const char* defaultSetupLayout();

// The valid `checkbox` elements of the custom layout's general section, in document order,
// with warnings for invalid or repeated keys and invalid states. The number of entries.
int readCustomCheckBoxes(XML& custom, const string& archiveName, vector<SetupCustomCheckBox>& out);

// Copies into `layout` what the custom layout changes: root attributes, then the attributes
// both elements of a section have. The number of changes; 0 when the custom root is not
// zov_setup.
int mergeSetupLayout(XML& layout, XML& custom);

}  // namespace Kestrova
