/*
 * Gathers the audio sources on enable and sets their mute flags from the stored switches. Later
 * calls of changeInfo go over that same list, so a source added afterwards is not touched until
 * the next enable.
 */
#include "match/MusicAndSoundMan.h"

#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "state/BadLogic.h"
#include "state/keys.h"

void MusicAndSoundMan::changeInfo() {
    vx::Prefs& store = world().service<vx::PrefsService>().store();
    isMusic = store.getInt(keys::pref::Music) == 1;
    isSound = store.getInt(keys::pref::Sound) == 1;
    // With music stored as 1 and sound as 0, a tagged source gets mute false and an untagged one
    // mute true.
    for (vx::Ref<vx::AudioSource>& r : AD)
        if (vx::AudioSource* s = r.get()) s->mute = s->gameObject().compareTag(kMusicTag) ? !isMusic : !isSound;
    BadLogic::of(world()).isVibration = store.getInt(keys::pref::Vibration) == 1;
}

void MusicAndSoundMan::onEnable() {
    setInstance(world(), this);
    AD.clear();
    for (vx::AudioSource* s : gameObject().getComponentsInChildren<vx::AudioSource>()) AD.emplace_back(s);
    changeInfo();
}

VX_COMPONENT(MusicAndSoundMan) {}
