/*
 * Each fixed step turns speed into a distance, walks it along the path and places the object at
 * the resulting point. The place on the path is held as a segment (from, to) plus the length
 * already covered on it, and position() interpolates from these. onStart fixes the origin, so it
 * has to run before the first step.
 */
#include "weapons/PathMover.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/rigidbody.h"

using vx::Vec2;

namespace {
float distanceBetween(Vec2 a, Vec2 b) { return (b - a).length(); }
}  // namespace

Vec2 PathMover::point(int i) const {
    // Index 0 is the start; an index outside the path also falls back to it.
    if (i <= 0 || i > static_cast<int>(waypoints.size())) return origin;
    return origin + waypoints[static_cast<std::size_t>(i - 1)];
}

Vec2 PathMover::position() const {
    const Vec2 a = point(from), b = point(to);
    const float len = distanceBetween(a, b);
    // Avoids dividing by zero when both ends of the segment coincide.
    if (len <= 1e-6f) return a;
    return a + (b - a) * (along / len);
}

int PathMover::nextAfter(int fromPoint, int toPoint) const {
    const int n = pointCount();
    if (pingPong) {
        // With points 0, 1, 2, reaching 2 from 1 turns back to 1, and reaching 0 from 1 turns to 1
        // again. The closed loop below goes from 2 to (2 + 1) % 3 = 0.
        if (toPoint > fromPoint) return toPoint + 1 < n ? toPoint + 1 : toPoint - 1;
        return toPoint - 1 >= 0 ? toPoint - 1 : toPoint + 1;
    }
    return (toPoint + 1) % n;
}

void PathMover::advance(float distance) {
    if (pointCount() < 2 || !(distance > 0)) return;
    // A path whose points all coincide has nowhere to go: without this the
    // walk below would never use up the distance.
    float total = 0;
    for (int i = 1; i < pointCount(); ++i) total += distanceBetween(point(i - 1), point(i));
    if (total <= 1e-6f) return;
    while (distance > 0) {
        const float len = distanceBetween(point(from), point(to));
        const float left = len - along;
        // With length 2, along 1.5 and distance 0.8, 0.5 finishes this segment and 0.3 carries
        // into the next. A zero-length segment has nothing left, so it is passed at no cost.
        if (distance < left) {
            along += distance;
            return;
        }
        distance -= left;
        const int next = nextAfter(from, to);
        from = to;
        to = next;
        along = 0;
    }
}

void PathMover::onStart() {
    body = gameObject().getComponent<vx::RigidBody>();
    origin = gameObject().transform().position().xy();
    from = 0;
    to = pointCount() > 1 ? 1 : 0;
    along = 0;
    if (vx::RigidBody* rb = body.get(); rb && rb->bodyType() != vx::BodyType::Kinematic)
        vx::log::warning("PathMover on " + gameObject().name() + ": the body is not kinematic, the path fights its physics");
}

void PathMover::onFixedUpdate() {
    const float dt = world().time().deltaTime();
    if (speed > 0) advance(speed * dt);
    const Vec2 p = position();
    if (vx::RigidBody* rb = body.get()) {
        rb->movePosition(p);
        if (spin != 0) rb->moveRotation(rb->rotation() + spin * dt);
    } else {
        // Without a body the transform is set directly, keeping its z because the path is
        // two-dimensional.
        auto& t = gameObject().transform();
        t.setPosition({p.x, p.y, t.position().z});
    }
}

VX_COMPONENT(PathMover) {
    t.field("waypoints", &PathMover::waypoints);
    t.field("speed", &PathMover::speed);
    t.field("pingPong", &PathMover::pingPong);
    t.field("spin", &PathMover::spin);
}
