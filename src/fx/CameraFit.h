// Keeps the match camera's view inside the arena. The arena's bounds come
// from the stage: the union of the boxes of the solid colliders tagged
// "platform" (floor, ceiling and walls), taken when the camera starts. A view
// wider or taller than the bounds is zoomed in until it fits (the camera's
// orthographic size is lowered), and the camera is then moved so that no part
// of the view lies outside them; a stage without platforms leaves the camera
// alone.
#pragma once

#include "platform/core/math.h"

namespace vx {
class Camera;
class World;
}  // namespace vx

namespace camerafit {

struct Bounds {
    vx::Vec2 min{}, max{};
    bool valid = false;
};

// The union of the solid "platform" colliders of `world` now.
Bounds arenaOf(vx::World& world);
// The largest orthographic size whose view (aspect = width / height) fits.
float largestSize(const Bounds& b, float aspect);
// `at` moved so that a view of `size` and `aspect` centred there stays
// inside `b` (z unchanged).
vx::Vec3 clampCentre(const Bounds& b, vx::Vec3 at, float size, float aspect);
// Both steps on `camera` placed at `at`: lowers its size to fit and returns
// the clamped centre.
vx::Vec3 fit(const Bounds& b, vx::Camera& camera, vx::Vec3 at);

}  // namespace camerafit
