// The background music and the countdown sound, in the menu and in matches.
// The most recently enabled MusicManager is Instance(world).
//
// playClipBG picks a track uniformly at random among `clipsBG` (the world's
// random source) and loops it on `admusicBG` from the start; stopMusic stops
// it; PlayClip plays the countdown sound on `adCountTime` from the start.
// pauseMusicBG / resumeMusicBG hold the track where it is and go on from
// there (the match's pause). Missing sources or no tracks: nothing plays.
//
// The tracks are named by asset path and loaded on the frame after the
// first one (or when one is played before that): a synthesised track takes
// a tenth of a second to build in the browser, which the scene's first
// frame would otherwise wait for. An unknown track is an error line then.
// playClipBGSoon starts a track after the frame being drawn (the menu's
// first frame shows without waiting for its music).
#pragma once

#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_singleton.h"
#include "platform/tasks/task.h"

namespace vx {
class AudioSource;
}

class MusicManager : public vx::Component, public vx::SceneSingleton<MusicManager> {
public:
    // Instance(world): set each time the component becomes enabled.

    // The background tracks (scene data): asset paths ("synth:music_calm").
    std::vector<std::string> clipsBG;
    // The source holding the countdown sound.
    vx::Ref<vx::AudioSource> adCountTime;
    // The source of the background music.
    vx::Ref<vx::AudioSource> admusicBG;

    // Starts a background track chosen at random, looped.
    void playClipBG();
    // The same, once the frame being drawn is done.
    void playClipBGSoon();
    // The track at `index` of clipsBG, loaded (empty when it cannot be).
    vx::Asset<vx::AudioClip> track(std::size_t index);
    // A uniformly random index into clipsBG (0 when there are none).
    int randomIndex();
    // Stops the background track.
    void stopMusic();
    // Plays the countdown sound from the start.
    void PlayClip();
    // Pauses the background track where it is (the match's pause) and plays
    // it on from there (resume).
    void pauseMusicBG();
    void resumeMusicBG();

    void onEnable() override;
    void onStart() override;

private:
    vx::Task loadTracksLater();
    vx::Task playLater();
};
