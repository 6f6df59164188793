// Values that are not finite numbers never reach the physics engine: each
// kind of call refuses them, logs once, and the bodies keep finite poses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/data/scenes.h"
#include "support/physics_probe.h"
#include "support/scratch.h"

using namespace vx;
using vxtest::get;
using vxtest::steps;

namespace {

// Both kinds are needed because they slip past different checks: NaN makes ordered comparisons
// false, while infinity compares normally and passes a test such as x > 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Only x, y and the rotation are checked, as the simulation is two-dimensional and z plays no part
// in it.
bool finitePose(const Transform& t) {
    Vec3 p = t.position();
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(t.rotation());
}

}  // namespace

// Twenty bad calls must leave exactly one error line, so a script that repeats a mistake in each
// frame cannot flood the log. Each case gets a fresh World, which keeps one case's report from
// silencing the next.
TEST(PhysicsFinite, NonFiniteValuesAreRefusedOnceAndBodiesStayFinite) {
    // B hangs from A by a springy fixed joint and H by a hinge; B falls on
    // the floor. Each case makes its bad call on every one of 20 steps.
    const char* scene = R"({"objects": [
      {"name": "Floor", "transform": {"position": [0, -3]}, "components": [{"type": "BoxCollider", "size": [20, 1]}]},
      {"name": "A", "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]},
      {"name": "B", "transform": {"position": [1.2, 0]},
       "components": [{"type": "RigidBody"}, {"type": "CircleCollider"},
                      {"type": "FixedJoint", "connectedBody": "A", "frequency": 4},
                      {"type": "HingeJoint", "connectedBody": "A", "useLimits": true}]}
    ]})";
    struct Case {
        const char* what;
        std::function<void(World&)> call;
    };
    // The body is looked up on each call because every case builds its own World, and a stored
    // pointer would outlive it. The table's lambdas hold this helper by reference, so it must be
    // declared before them.
    auto body = [](World& w) { return get<RigidBody>(w, "B"); };
    // The cases cover bodies, transforms, collider shapes, friction, joints and world gravity. The
    // overflow case passes finite numbers: a scale of 1e20 on both axes gives a 1x1 box an area of
    // 1e40, beyond the float limit of about 3.4e38. Checking the arguments alone would not catch
    // it.
    std::vector<Case> table = {
        {"setPosition", [&](World& w) { body(w)->setPosition({kNaN, 0}); }},
        {"setRotation", [&](World& w) { body(w)->setRotation(kInf); }},
        {"setVelocity", [&](World& w) { body(w)->setVelocity({0, -kInf}); }},
        {"setAngularVelocity", [&](World& w) { body(w)->setAngularVelocity(kNaN); }},
        {"addForce", [&](World& w) { body(w)->addForce({kInf, 0}); }},
        {"addForce impulse", [&](World& w) { body(w)->addForce({kNaN, 1}, ForceMode::Impulse); }},
        {"addForceAtPosition", [&](World& w) { body(w)->addForceAtPosition({1, 0}, {kNaN, 0}); }},
        {"addTorque", [&](World& w) { body(w)->addTorque(-kInf); }},
        {"addRelativeForce", [&](World& w) { body(w)->addRelativeForce({0, kNaN}); }},
        {"movePosition", [&](World& w) { body(w)->movePosition({kInf, kInf}); }},
        {"moveRotation", [&](World& w) { body(w)->moveRotation(kNaN); }},
        {"setMass", [&](World& w) { body(w)->setMass(kInf); }},
        {"setInertia", [&](World& w) { body(w)->setInertia(kNaN); }},
        {"setGravityScale", [&](World& w) { body(w)->setGravityScale(kInf); }},
        {"setLinearDrag", [&](World& w) { body(w)->setLinearDrag(kNaN); }},
        {"transform teleport", [&](World& w) { w.find("B")->transform().setPosition({kNaN, 1, 0}); }},
        {"transform rotation", [&](World& w) { w.find("A")->transform().setRotation(kInf); }},
        {"circle radius", [&](World& w) { get<CircleCollider>(w, "B")->setRadius(kInf); }},
        {"collider offset", [&](World& w) { get<CircleCollider>(w, "B")->setOffset({kNaN, 0}); }},
        {"box size", [&](World& w) { get<BoxCollider>(w, "A")->setSize({1, kInf}); }},
        {"shape that overflows in the world", [&](World& w) { w.find("A")->transform().setLocalScale({1e20f, 1e20f, 1}); }},
        {"friction", [&](World& w) { get<BoxCollider>(w, "A")->setFriction(kNaN); }},
        {"joint anchor", [&](World& w) { get<FixedJoint>(w, "B")->setAnchor({kInf, 0}); }},
        {"joint frequency", [&](World& w) { get<FixedJoint>(w, "B")->setFrequency(kInf); }},
        {"hinge limits", [&](World& w) { get<HingeJoint>(w, "B")->setLimits(-kInf, 10); }},
        {"gravity", [&](World& w) { w.service<Physics>().setGravity({0, kNaN}); }},
    };
    for (auto& c : table) {
        SCOPED_TRACE(c.what);
        World w;
        // Capturing starts before the scene loads, so an error from loading would also break the
        // count of one.
        vxtest::LogCapture log;
        ASSERT_TRUE(vx::loadSceneFromString(w, scene));
        // Two good steps come first, so the bad values meet bodies and joints that are already
        // being simulated.
        steps(w, 2);
        for (int i = 0; i < 20; ++i) {
            // The call comes before the step, so a value that got through would be used by the
            // engine at once.
            c.call(w);
            steps(w, 1);
        }
        EXPECT_EQ(log.errors.size(), 1u) << (log.errors.empty() ? "nothing logged" : log.errors[0]);
        for (const char* name : {"A", "B"}) {
            const Transform& t = w.find(name)->transform();
            EXPECT_TRUE(finitePose(t)) << name << " at " << t.position().x << ", " << t.position().y;
            auto* rb = get<RigidBody>(w, name);
            EXPECT_TRUE(std::isfinite(rb->velocity().x) && std::isfinite(rb->velocity().y)) << name;
        }
        // B starts at y = 0 and has had 22 steps, about 0.44 s. The loose limit shows that
        // refusing a value does not freeze or reset the body.
        EXPECT_LT(w.find("B")->transform().position().y, -0.05f) << "the bodies still fall";
        // The collider must stay in the simulation with its last good shape, not be dropped
        // because a new one was refused.
        EXPECT_TRUE(get<CircleCollider>(w, "B")->simulated());
    }
}

TEST(PhysicsFinite, SettingsFileGravityMustBeFinite) {
    vxtest::ScratchDir dir("physics-settings");
    // Both numbers are valid JSON but do not fit their types. -1e39 becomes infinite as a float,
    // and 4294967297 is 2^32 + 1, which cut to 32 bits would turn into a believable 1. The range
    // must therefore be checked before narrowing.
    dir.write("physics.json", R"({"layers": ["Default"], "gravity": [0, -1e39], "velocityIterations": 4294967297})");
    vxtest::LogCapture log;
    World w(dir.assets());
    Physics& p = w.service<Physics>();
    // The test stops here unless there are two errors, as the lines below index both. Gravity is
    // expected to be reported first.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("/gravity"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[1].find("/velocityIterations"), std::string::npos) << log.errors[1];
    EXPECT_EQ(p.gravity(), Vec2(0, -9.81f)) << "the default stays";
    EXPECT_EQ(p.velocityIterations(), 8);
}
