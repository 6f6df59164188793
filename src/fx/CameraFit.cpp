/*
 * Gathers the stage's solid platform boxes into one rectangle, then limits the camera's size and
 * position to it. The size is settled first, because the clamped centre depends on it.
 */
#include "fx/CameraFit.h"

#include <algorithm>

#include "fighter/names.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"

namespace camerafit {

Bounds arenaOf(vx::World& world) {
    Bounds b;
    for (vx::GameObject* o : world.findAllWithTag(names::tag::Platform)) {
        for (vx::Collider* c : o->getComponents<vx::Collider>()) {
            // Triggers and colliders out of the simulation do not bound the arena.
            if (c->isTrigger() || !c->simulated()) continue;
            vx::Vec2 lo, hi;
            c->bounds(lo, hi);
            if (!b.valid) {
                b.min = lo;
                b.max = hi;
                b.valid = true;
            } else {
                b.min = {std::min(b.min.x, lo.x), std::min(b.min.y, lo.y)};
                b.max = {std::max(b.max.x, hi.x), std::max(b.max.y, hi.y)};
            }
        }
    }
    return b;
}

// The size is half the view's height. An arena 16 wide and 10 high at aspect 2 allows min(5, 8 /
// 2) = 4.
float largestSize(const Bounds& b, float aspect) {
    const float halfH = (b.max.y - b.min.y) / 2;
    const float halfW = (b.max.x - b.min.x) / 2;
    return aspect > 0 ? std::min(halfH, halfW / aspect) : halfH;
}

namespace {
// With bounds 0 to 20 and half 4, a centre at 2 moves to 4. The middle case also keeps
// std::clamp's lower limit below its upper one.
float clampAxis(float v, float half, float lo, float hi) {
    // A view as wide as the bounds (or wider) stands in their middle.
    if (hi - lo <= 2 * half) return (lo + hi) / 2;
    return std::clamp(v, lo + half, hi - half);
}
}  // namespace

vx::Vec3 clampCentre(const Bounds& b, vx::Vec3 at, float size, float aspect) {
    if (!b.valid) return at;
    return {clampAxis(at.x, size * aspect, b.min.x, b.max.x), clampAxis(at.y, size, b.min.y, b.max.y), at.z};
}

vx::Vec3 fit(const Bounds& b, vx::Camera& camera, vx::Vec3 at) {
    if (!b.valid) return at;
    const float aspect = camera.aspect();
    camera.orthographicSize = std::min(camera.orthographicSize, largestSize(b, aspect));
    return clampCentre(b, at, camera.orthographicSize, aspect);
}

}  // namespace camerafit
