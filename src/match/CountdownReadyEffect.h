// A big animated label: the HUD's countdown number and its result title.
// setText writes the label, shows it and restarts the animator, so the
// pop-in plays again for every new text (its clip is scene data; it should
// run on unscaled time, as the countdown and the titles show while the match
// is frozen).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class Text;
class Animator;
}  // namespace vx

class CountdownReadyEffect : public vx::Component {
public:
    // The label.
    vx::Ref<vx::Text> txtNumber;
    // Plays the label's pop-in.
    vx::Ref<vx::Animator> anim;

    // Label text <- text; shows the label; restarts the animator.
    void setText(const std::string& text);
    // Hides the label (the fight goes on after a revive: no result stands).
    void clearText();

    // The label starts hidden: the first activation hides it (unless a text
    // was already set, when the effect was shown and given its text within
    // the same frame).
    void onStart() override;

private:
    bool hasText_ = false;
};
