// Moves a kinematic body along a path of waypoints at a steady speed: a saw
// blade or spike bar that sweeps the arena, a platform that shuttles.
//
// The path starts where the object is placed; `waypoints` are offsets from
// that point, visited in order. At the last one the mover either runs back
// through them in reverse (`pingPong`) or closes the loop back to the start.
// The body travels by movePosition every physics step, so it pushes what is
// in its way instead of jumping through it. `spin` turns it as it goes
// (degrees per second, e.g. a saw blade's rotation).
//
// A path without waypoints, or whose points all coincide, holds the object
// still (it may still spin); a speed of zero or less does the same.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace vx {
class RigidBody;
}

class PathMover : public vx::Component {
public:
    // --- Scene settings ----------------------------------------------------
    std::vector<vx::Vec2> waypoints;
    // World units per second along the path (scaled time: slow motion slows it).
    float speed = 4;
    bool pingPong = true;
    float spin = 0;

    // --- State -------------------------------------------------------------
    // Where the path starts (the object's position at start-up).
    vx::Vec2 origin{};
    // The segment being travelled: from point `from` to point `to` of the
    // path (start = 0, waypoint i = i + 1), and how far along it the body is.
    int from = 0, to = 0;
    float along = 0;
    vx::Ref<vx::RigidBody> body;

    // The path's point i in world coordinates.
    vx::Vec2 point(int i) const;
    int pointCount() const { return static_cast<int>(waypoints.size()) + 1; }
    // Where the body is on the path now.
    vx::Vec2 position() const;
    // Moves `distance` along the path (through as many waypoints as it covers).
    void advance(float distance);

    void onStart() override;
    void onFixedUpdate() override;

private:
    // The point after `to` on a path running from `from` to `to`.
    int nextAfter(int fromPoint, int toPoint) const;
};
