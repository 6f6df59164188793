// The old-TV flicker: a short fade of a full-screen overlay, played by the
// follow camera whenever it switches to its smoothed framing style.
//
// The overlay is a screen-covering image with an AlphaTween (`tweenAlpha`);
// the tween's duration and curve are scene data. When the tween finishes the
// overlay object is deactivated (OffOldTV), and the next PlayOldTV brings it
// back, so the flicker can play any number of times.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class AlphaTween;
}

class OldTVScript : public vx::Component {
public:
    // The overlay's alpha tween.
    vx::Ref<vx::AlphaTween> tweenAlpha;

    // Shows the overlay, rewinds its tween to the start and plays it forward.
    void PlayOldTV();
    // Deactivates the overlay object (the tween's finish event).
    void OffOldTV();

    void onCreate() override;

    // Flickers played so far.
    int playCount() const { return plays_; }

private:
    void listen();
    int plays_ = 0;
    bool listening_ = false;
};
