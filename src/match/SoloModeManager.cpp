#include "match/SoloModeManager.h"

#include "platform/data/registry.h"

void SoloModeManager::_OnEndGame(const std::string&) {}
void SoloModeManager::clickPause() {}
void SoloModeManager::onCreate() { setInstance(world(), this); }

VX_COMPONENT(SoloModeManager) {}
