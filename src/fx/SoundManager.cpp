/*
 * Plays one-shot clips through two sources, one for hits and one shared by damage and death, and
 * hands the world's instance over to the component started last.
 */
#include "fx/SoundManager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

void SoundManager::playClipHit() {
    vx::AudioSource* s = Audio_Hit.get();
    if (!s || s->isPlaying()) return;
    s->playOneShot(clipHit);
}

void SoundManager::playClipDame() {
    vx::AudioSource* s = Audio_Dame.get();
    if (!s) return;
    // Cuts off what the shared source still plays; playClip_Dead has no such stop, so its clip
    // overlaps.
    s->stop();
    s->playOneShot(clipDame, 1.0f);
}

void SoundManager::playClip_Dead() {
    if (vx::AudioSource* s = Audio_Dame.get()) s->playOneShot(clipDead_Player);
}

void SoundManager::onCreate() { world().dontDestroyOnLoad(&gameObject()); }

void SoundManager::onStart() {
    // Read before setInstance overwrites it. The later comparison keeps a component that is
    // already the instance from destroying itself.
    SoundManager* previous = Instance(world());
    setInstance(world(), this);
    if (previous && previous != this) world().destroy(&previous->gameObject());
}

VX_COMPONENT(SoundManager) {
    t.field("Audio_Dame", &SoundManager::Audio_Dame);
    t.field("Audio_Hit", &SoundManager::Audio_Hit);
    t.field("clipHit", &SoundManager::clipHit);
    t.field("clipDame", &SoundManager::clipDame);
    t.field("clipDead_Player", &SoundManager::clipDead_Player);
}
