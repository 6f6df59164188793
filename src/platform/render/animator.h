// Animator: plays short named motion clips on its object.
//
// Built-in clips (durations are the defaults; `speed` scales them):
//   "pop-in"           scale 0 -> 1.2 -> 1 over 0.35 s
//   "pop-out"          scale 1 -> 0 over 0.2 s
//   "float up and fade" rises by `floatDistance` (local units) and fades the
//                      alpha of every SpriteRenderer and UI graphic at and
//                      below the object from its value to 0 over 1 s
//   "fade-in"/"fade-out" alpha 0 -> 1 / 1 -> 0 over 0.3 s
//   "pulse"            scale 1 -> 1.15 -> 1 over 0.5 s, looping
// The clip acts relative to the object's pose and alphas when the clip
// started (the rest pose). Playing again while the object still shows the
// animator's own last pose starts from the same rest pose (restarting a
// pop-in mid-way does not shrink it); a pose changed by someone else since
// becomes the new rest pose. reset() puts the rest pose back and stops.
// Clips advance in onLateUpdate, on scaled time unless updateMode says
// UnscaledTime.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {

class Animator : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };

    // Played whenever the component becomes enabled (empty: none).
    std::string defaultClip;
    UpdateMode updateMode = UpdateMode::Normal;
    float speed = 1;
    float floatDistance = 1;

    // Plays a clip; fromStart restarts it when it is already playing (a
    // repeated play of the playing clip without fromStart goes on).
    // Unknown names log a warning and do nothing.
    void play(const std::string& clip, bool fromStart = true);
    // Restarts the current (or default) clip from its start.
    void restart();
    // Stops where it is.
    void stop();
    // Back to the rest pose and alphas; not playing.
    void reset();
    bool isPlaying() const { return playing_; }
    const std::string& currentClip() const { return clip_; }
    // 0 at the clip's start, 1 at its end.
    float normalizedTime() const;

    static bool hasClip(const std::string& name);

    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

    struct Clip;

private:
    struct AlphaTarget {
        Ref<Component> target;
        float rest = 1;
        float applied = -1;
    };
    void captureRest();
    void apply();
    void restoreRest();
    const Clip* clipDef_ = nullptr;
    std::string clip_;
    float time_ = 0;
    bool playing_ = false;
    bool hasRest_ = false;
    Vec3 restPosition_, restScale_{1, 1, 1};
    Vec3 appliedPosition_, appliedScale_;
    std::vector<AlphaTarget> alphas_;
};

}  // namespace vx
