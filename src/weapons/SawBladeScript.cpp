/*
 * Gives a blade its contact sound: onStart finds the source on the same object and applies the
 * sound preference once, and contacts that begin while the clip plays do not restart it.
 */
#include "weapons/SawBladeScript.h"

#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "state/keys.h"

void SawBladeScript::onStart() {
    source = gameObject().getComponent<vx::AudioSource>();
    if (vx::AudioSource* s = source.get())
        s->mute = world().service<vx::PrefsService>().store().getInt(keys::pref::Sound) != 1;
}

void SawBladeScript::onCollisionEnter(const vx::Collision&) {
    vx::AudioSource* s = source.get();
    if (s && !s->isPlaying()) s->play();
}

VX_COMPONENT(SawBladeScript) {}
