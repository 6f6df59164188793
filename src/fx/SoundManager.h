// The three combat sounds: a hit, damage taken and a death.
//
// Rules: a hit sound is skipped while the previous hit sound still plays; a
// new damage sound cuts the previous damage or death sound short; a death
// sound overlaps whatever the damage source plays.
//
// It survives scene loads. Each match scene brings one (in its audio
// template); the one started last is Instance(world), and the one it
// replaces is destroyed with its sources (they would only pile up, one set
// per level played, with nothing left to call them).
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class AudioSource;
}

class SoundManager : public vx::Component, public vx::SceneSingleton<SoundManager> {
public:
    // Instance(world): Set when the component first becomes active.

    // The source for damage and death.
    vx::Ref<vx::AudioSource> Audio_Dame;
    // The source for hits.
    vx::Ref<vx::AudioSource> Audio_Hit;
    vx::Asset<vx::AudioClip> clipHit;
    vx::Asset<vx::AudioClip> clipDame;
    vx::Asset<vx::AudioClip> clipDead_Player;

    // A hit (the smoke puff's sound).
    virtual void playClipHit();
    // Damage taken.
    virtual void playClipDame();
    // A fighter's death.
    // The three are virtual so that a stand-in can take them (the death-order
    // test records them).
    virtual void playClip_Dead();

    void onCreate() override;
    void onStart() override;
};
