// The wardrobe's live preview: a ragdoll stick figure (Fighter/Mannequin)
// hung from its kinematic core, which this moves every fixed step: a slow
// breathing bob and a sway that a tap sets swinging (a damped spring on the
// core's tilt and sideways offset); the welded limbs follow with their own
// lag. A tap (poke) also throws the head and sets off a burst of sparks in
// the worn spark colour.
//
// While the wardrobe shows (frame() each frame), the main camera is moved
// and zoomed so that the figure fills the preview frame's rectangle on
// screen, whatever the screen's shape; release() gives the camera back its
// position and size.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace vx {
class RigidBody;
class RectTransform;
class ParticleSystem;
class Camera;
}  // namespace vx
class Outfit;

class WardrobePreview : public vx::Component {
public:
    // The burst of a tap (a child of the figure).
    vx::Ref<vx::ParticleSystem> sparks;
    // World height framed around the figure (feet to above the head wear).
    float viewHeight = 8.5f;

    // Taps so far, and the sway state (degrees, units, per second).
    int pokes = 0;
    float tilt = 0, tiltSpeed = 0;
    float shift = 0, shiftSpeed = 0;

    // A tap: `side` -1 pushes the figure to the left, +1 to the right.
    void poke(float side);
    // Frames the figure inside `frame` (a UI rectangle) with the main camera.
    void frame(const vx::RectTransform& frame);
    // The camera's own position and size again.
    void release();
    Outfit* outfit() const;

    void onStart() override;
    void onFixedUpdate() override;

private:
    vx::Ref<vx::Camera> camera_;
    vx::Vec3 cameraRest_;
    float sizeRest_ = 0;
    bool framing_ = false;
    vx::Vec2 rest_;
    float time_ = 0;
};
