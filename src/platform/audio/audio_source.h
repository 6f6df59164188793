// AudioSource: a component that plays clips.
//
// Fields (scene data): clip, volume (0..1), loop, mute, playOnAwake.
// volume and mute may be changed at any time; a playing sound takes them up
// at the end of the frame (and at once when it starts). loop is read when
// play() starts the clip.
//
// Voices: a source has one main voice (its own clip, started by play()) and
// any number of one-shots (playOneShot), which overlap each other and the
// main voice and never loop.
//   play()         starts `clip` from the beginning, cutting the main voice
//                  short; on a paused source it resumes instead (so pausing
//                  and playing again continues where it stopped). No clip:
//                  nothing.
//   playOneShot()  plays `clip` once at volume × volumeScale, without
//                  touching the main voice.
//   pause()        holds every voice of the source where it is;
//   unPause()      continues them (resume() is the same).
//   stop()         ends every voice, one-shots included.
//   isPlaying()    true while any voice of the source sounds and is not
//                  paused: a one-shot counts too, so "play only if nothing
//                  plays yet" and "stop cuts whatever plays" both cover
//                  sounds started either way. A muted source still plays.
//   time()         seconds into the main voice's clip (0 when there is none).
// Disabling the component or deactivating its object stops it; enabling it
// with playOnAwake set plays the clip.
// Timing follows the world's unscaled clock (see AudioService).
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace vx {

class AudioSource : public Component {
public:
    Asset<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    void play();
    void playOneShot(const Asset<AudioClip>& oneShot, float volumeScale = 1.0f);
    void pause();
    void unPause();
    void resume() { unPause(); }
    void stop();
    bool isPlaying() const;
    // Paused and not yet resumed or stopped.
    bool isPaused() const;
    float time() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace vx
