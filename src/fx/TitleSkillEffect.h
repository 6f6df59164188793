// A floating text (the hit text "HEAD PUNCH", the coin text): sits on each
// text template of SkillTextManager and TextCoinManager.
//
// The text object is a world object: its position is where the text stands,
// in world units. The label is UI: it lives under a screen canvas of its own
// inside the template, and every frame it is put on the screen point of the
// object through the main camera, so the text keeps a readable size in
// pixels whatever the camera's zoom. The animator (on the object, usually
// "float up and fade") moves the object and fades the label.
//
// SetText shows the object for 1 s of scaled time (slow motion stretches it):
// then the animator goes back to its rest pose and the object deactivates,
// which gives it back to its pool.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/tasks/task.h"

namespace vx {
class Text;
class Animator;
}  // namespace vx

class TitleSkillEffect : public vx::Component {
public:
    // The label.
    vx::Ref<vx::Text> txtTitle;
    // The animator that plays the text's motion.
    vx::Ref<vx::Animator> anim;

    // Label text and colour; hides the object after 1 s of scaled time.
    void SetText(const std::string& text, vx::Color color);

    void onLateUpdate() override;

private:
    vx::Task hideAfterLifetime();
    void placeLabel();
};
