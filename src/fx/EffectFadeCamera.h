// The menu camera's swoop: when the menu switches panels (StartManager), the
// camera moves towards one of two points by at most `duration` world units a
// frame and, once within 0.1 of it, jumps back to its rest position `From`.
// The stage behind the menu slides while the new panel fades in.
//
// First activation: camMain <- the main camera, Instance <- this.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class Camera;
}

class EffectFadeCamera : public vx::Component, public vx::SceneSingleton<EffectFadeCamera> {
public:
    vx::Ref<vx::Camera> camMain;
    // Rest position of the camera (world units).
    vx::Vec3 From{0, 0, -10};
    // The two swoop targets (index 0 and 1).
    std::vector<vx::Vec3> To = std::vector<vx::Vec3>(2);
    // Distance moved per frame, world units.
    float duration = 0.5f;
    bool playEffect = false;
    vx::Vec3 target;

    // Starts the swoop towards To[index] (nothing for an index it lacks).
    void PlayEffect(int index);

    void onStart() override;
    void onUpdate() override;
};
