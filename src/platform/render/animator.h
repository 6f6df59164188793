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
// started (the rest pose). reset() puts that rest pose back and stops.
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
    void onUpdate() override;

private:
    struct Rest {
        Vec3 position, scale;
        bool captured = false;
    };
    struct AlphaTarget {
        Ref<Component> target;
        float alpha = 1;
    };
    void captureRest();
    void apply(float t);
    void restoreRest();
    std::string clip_;
    float time_ = 0;
    bool playing_ = false;
    Rest rest_;
    std::vector<AlphaTarget> alphas_;
};

}  // namespace vx
