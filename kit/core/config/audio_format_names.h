#pragma once
// Words of the configuration report for an audio output format.
#include <Kestrova/Memory.h>

namespace Kestrova {

string audioSampleFormatName(int format);
string audioChannelLayoutName(int channels);

}  // namespace Kestrova
