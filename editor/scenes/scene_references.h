#pragma once
// What a `source` attribute of a stored map, template or tile set points at: a block of the
// open archive, named plainly or by a kdc:// address, or something outside it.
#include <Kestrova/Base.h>

// The block name `reference` designates, into `name`. A plain name is used as it is (not
// external); a kdc:// address is parsed against `archivePath` (the open KDC file) and is
// external unless it names that file. False, outputs untouched, for a malformed address.
bool resolveSceneReference(const Kestrova::string& reference, const Kestrova::string& archivePath,
                           Kestrova::string& name, bool& external);
