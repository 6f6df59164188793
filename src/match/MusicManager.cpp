#include "match/MusicManager.h"

#include "platform/data/registry.h"

void MusicManager::playClipBG() {}
void MusicManager::stopMusic() {}
void MusicManager::PlayClip() {}
void MusicManager::pauseMusicBG() {}
void MusicManager::resumeMusicBG() {}

void MusicManager::onEnable() { setInstance(world(), this); }

VX_COMPONENT(MusicManager) {}
