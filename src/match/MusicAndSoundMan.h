// The player's sound options applied to the audio sources of a scene: every
// source on this object and its active descendants (gathered each time the
// component becomes enabled) is muted or not by the stored switches — a
// source whose object bears the tag "MUSIC" by "MUSIC", every other one by
// "SOUND" — and "VIBRATION" goes to BadLogic's isVibration. A switch is on
// when it is stored as 1; any other value (unset, 0, 2) is off.
//
// The switches are applied on enable, right after the sources are gathered
// (each scene brings its own sources), and again by changeInfo (menu start,
// the options screen after a change). The most recently enabled one is
// Instance(world).
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class AudioSource;
}

class MusicAndSoundMan : public vx::Component, public vx::SceneSingleton<MusicAndSoundMan> {
public:
    // The tag that makes a source count as music.
    static constexpr std::string_view kMusicTag = "MUSIC";

    // The sources this component mutes.
    std::vector<vx::Ref<vx::AudioSource>> AD;
    // The switches as last read.
    bool isMusic = false;
    bool isSound = false;

    // Reads the three switches and applies them.
    void changeInfo();

    void onEnable() override;
};
