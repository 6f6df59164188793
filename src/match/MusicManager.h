// The background music. Entry point for the music work: the instance slot
// and the background-track request the HUD's countdown makes; the tracks,
// the sources and playing them are filled in by that work (no-op until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"

class MusicManager : public vx::Component, public vx::SceneSingleton<MusicManager> {
public:
    // Instance(world): set each time the component becomes enabled.

    // Starts a background track chosen at random, looped.
    void playClipBG();
    // Stops the background track.
    void stopMusic();
    // Plays the countdown sound from the start.
    void PlayClip();
    // Pauses the background track where it is (the match's pause) and plays
    // it on from there (resume).
    void pauseMusicBG();
    void resumeMusicBG();

    void onEnable() override;
};
