#pragma once
// The configuration document: root element zov_config with general, video and audio children.
#include <Kestrova/Config.h>
#include <Kestrova/XML.h>

namespace Kestrova {

// The setup dialog's own screen, which a saved configuration leaves out.
inline constexpr char kSetupScreenName[] = "Zov Setup";

// Values read back from a stored configuration: 1 or 2 (else window mode), 1 to 4 (else no
// logical presentation), 1 or 2 (else the default audio driver).
eConfigScreenMode storedScreenMode(int value);
SDL_RendererLogicalPresentation storedLogicalPresentation(int value);
eConfigAudioDriver storedAudioDriver(int value);

// Applies the loaded document, then closes it whatever happens. 0; -1279 when general,
// video or audio is missing (what came before stays applied).
int applyConfiguration(ConfigMgr& config, int documentId);

// Fills a new document whose cursor stands on its root with the current settings.
void writeConfiguration(ConfigMgr& config, XML& document);

}  // namespace Kestrova
