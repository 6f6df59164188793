/*
 * Moves the menu camera in fixed steps per frame towards a chosen point, then snaps it back to
 * rest.
 */
#include "fx/EffectFadeCamera.h"

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/data/registry.h"
#include "platform/render/camera.h"

void EffectFadeCamera::onStart() {
    // Replaces any camera set through the scene field.
    camMain = vx::Camera::main(world());
    setInstance(world(), this);
}

void EffectFadeCamera::PlayEffect(int index) {
    if (index < 0 || index >= static_cast<int>(To.size())) return;
    target = To[static_cast<std::size_t>(index)];
    playEffect = true;
}

void EffectFadeCamera::onUpdate() {
    vx::Camera* cam = camMain.get();
    if (!playEffect || !cam) return;
    vx::Transform& t = cam->gameObject().transform();
    const vx::Vec3 p = t.position();
    const vx::Vec3 to = target - p;
    const float d = to.length();
    // With duration 0.5 and distance 2 the camera covers a quarter of the way; at distance 0.3 it
    // lands on the target instead of overshooting.
    t.setPosition(d <= duration || d <= 0 ? target : p + to * (duration / d));
    if (vx::Vec3::distance(t.position(), target) < 0.1f) {
        playEffect = false;
        t.setPosition(From);
    }
}

VX_COMPONENT(EffectFadeCamera) {
    t.field("camMain", &EffectFadeCamera::camMain);
    t.field("From", &EffectFadeCamera::From);
    t.field("To", &EffectFadeCamera::To);
    t.field("duration", &EffectFadeCamera::duration);
}
