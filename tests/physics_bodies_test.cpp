// Rigid bodies: force and impulse semantics, gravity scale, inertia, moves,
// sleeping, and transform writes teleporting bodies.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/data/scenes.h"
#include "support/physics_probe.h"

using namespace vx;
using vxtest::get;
using vxtest::steps;

namespace {

// A free body without gravity, so only the applied force changes its velocity.
const char* kFreeBody = R"({"objects": [
  {"name": "Body", "components": [
     {"type": "RigidBody", "gravityScale": 0, "angularDrag": 0},
     {"type": "BoxCollider", "size": [2, 2]}]}
]})";

}  // namespace

// Every row gets its own world, so no velocity or mass carries over from the row before.
TEST(PhysicsBody, ForceActsForOneStepImpulseAtOnce) {
    struct Case {
        const char* name;
        ForceMode mode;
        float mass;
        Vec2 force;
        Vec2 expectedDv;
    };
    // Force: dv = F / m x 0.02 s. Impulse: dv = I / m. The 2x2 box weighs 1
    // unless a mass is set: the collider area plays no part.
    const Case cases[] = {
        {"force, default mass", ForceMode::Force, 0, {10, 0}, {0.2f, 0}},
        {"force, mass 2", ForceMode::Force, 2, {10, -4}, {0.1f, -0.04f}},
        {"impulse, mass 2", ForceMode::Impulse, 2, {10, 0}, {5, 0}},
        {"impulse, mass 0.5", ForceMode::Impulse, 0.5f, {0, 3}, {0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        ASSERT_TRUE(vx::loadSceneFromString(w, kFreeBody));
        steps(w, 1);
        auto* rb = get<RigidBody>(w, "Body");
        // A mass of 0 in the table means that none is set, which leaves the body at its default of
        // 1.
        if (c.mass > 0) rb->setMass(c.mass);
        EXPECT_FLOAT_EQ(rb->mass(), c.mass > 0 ? c.mass : 1.0f);
        // Starting from (1, 1) and not from rest shows that a push adds to the velocity instead of
        // replacing it.
        rb->setVelocity({1, 1});
        rb->addForce(c.force, c.mode);
        // An impulse shows in the velocity before any step has run. A force is not checked here,
        // as it takes effect during the step.
        if (c.mode == ForceMode::Impulse) {
            EXPECT_NEAR(rb->velocity().x, 1 + c.expectedDv.x, 1e-4f);
            EXPECT_NEAR(rb->velocity().y, 1 + c.expectedDv.y, 1e-4f);
        }
        steps(w, 1);
        // For the force on mass 2: 10 / 2 x 0.02 = 0.1 and -4 / 2 x 0.02 = -0.04, so the velocity
        // becomes (1.1, 0.96).
        EXPECT_NEAR(rb->velocity().x, 1 + c.expectedDv.x, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, 1 + c.expectedDv.y, 1e-4f);
        // A force is gone after its step.
        steps(w, 1);
        // If the force of the first row were still acting, x would be 1.4 by now and not 1.2.
        EXPECT_NEAR(rb->velocity().x, 1 + c.expectedDv.x, 1e-4f);
    }
}

TEST(PhysicsBody, ForceAtPointTurnsAboutTheCentreWithTheSetInertia) {
    World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, kFreeBody));
    steps(w, 1);
    auto* rb = get<RigidBody>(w, "Body");
    // Derived inertia of a 2x2 box of mass 1 about its centre: (4 + 4) / 12.
    EXPECT_NEAR(rb->inertia(), 8.0f / 12.0f, 1e-4f);
    // A set inertia takes the place of the one derived from the colliders until it is set to 0
    // again.
    rb->setInertia(0.31f);
    EXPECT_NEAR(rb->inertia(), 0.31f, 1e-5f);
    // Torque 1 x 2 = 2 about the centre for one step: dw = 2 / 0.31 x 0.02 rad/s.
    rb->addForceAtPosition({0, 2}, {1, 0});
    steps(w, 1);
    // Angular velocity is in degrees per second: 2 / 0.31 x 0.02 is about 0.129 rad/s, or 7.39
    // degrees per second.
    EXPECT_NEAR(rb->angularVelocity(), 2 / 0.31f * 0.02f * kRad2Deg, 1e-2f);
    // Pushing off centre takes nothing from the straight motion: a force of 2 on mass 1 still
    // gives 2 x 0.02 = 0.04.
    EXPECT_NEAR(rb->velocity().y, 2 * 0.02f, 1e-5f);
    rb->setInertia(0);  // back to the colliders' value
    EXPECT_NEAR(rb->inertia(), 8.0f / 12.0f, 1e-4f);
}

// The boxes stand 4 apart and move straight up or down, so they never touch and gravity alone sets
// their speeds.
TEST(PhysicsBody, GravityScalePerBody) {
    World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
      {"name": "Zero", "transform": {"position": [-4, 0]},
       "components": [{"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider"}]},
      {"name": "One", "transform": {"position": [0, 0]},
       "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]},
      {"name": "Up", "transform": {"position": [4, 0]},
       "components": [{"type": "RigidBody", "gravityScale": -2}, {"type": "BoxCollider"}]}
    ]})"));
    EXPECT_EQ(w.service<Physics>().gravity(), Vec2(0, -9.81f));
    steps(w, 50);  // one second
    EXPECT_NEAR(get<RigidBody>(w, "Zero")->velocity().y, 0, 1e-5f);
    EXPECT_NEAR(get<RigidBody>(w, "One")->velocity().y, -9.81f, 1e-3f);
    // -2 x -9.81 = 19.62 upwards after one second. The tolerance is twice that of "One", in line
    // with the doubled speed.
    EXPECT_NEAR(get<RigidBody>(w, "Up")->velocity().y, 19.62f, 2e-3f);
    // The transform follows the body.
    EXPECT_NEAR(w.find("One")->transform().position().y, get<RigidBody>(w, "One")->position().y, 1e-5f);
    // A second of free fall covers about 9.81 / 2 = 4.9; the bound of 4.5 leaves room for the
    // error of fixed steps.
    EXPECT_LT(w.find("One")->transform().position().y, -4.5f);
}

TEST(PhysicsBody, MoveRotationReachesTheTargetInOneStepAndKeepsTheSpin) {
    World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, kFreeBody));
    steps(w, 1);
    auto* rb = get<RigidBody>(w, "Body");
    // At 10 degrees per second the spin alone would turn the body by 0.2 degrees in a step. The
    // result below is 30 and not 30.2, so the move decides where the step ends.
    rb->setAngularVelocity(10);
    rb->moveRotation(rb->rotation() + 30);
    steps(w, 1);
    EXPECT_NEAR(rb->rotation(), 30, 1e-2f);
    EXPECT_NEAR(w.find("Body")->transform().rotation(), 30, 1e-2f);
    // Turning 30 degrees in 0.02 s takes 1500 degrees per second. That speed must not stay on the
    // body once the move is done.
    EXPECT_NEAR(rb->angularVelocity(), 10, 1e-3f);
}

TEST(PhysicsBody, StackOfTwentyBoxesSettlesAndSleeps) {
    World w;
    std::string scene = R"({"objects": [
      {"name": "Floor", "transform": {"position": [0, -0.5]},
       "components": [{"type": "BoxCollider", "size": [20, 1]}]})";
    // The floor's top is at y = 0 and the boxes are 1 high, so centres 1.02 apart leave gaps of
    // 0.02 that close as the stack settles. Box19 starts at 0.5 + 19 x 1.02 = 19.88 and comes to
    // rest near 19.785.
    for (int i = 0; i < 20; ++i)
        scene += R"(, {"name": "Box)" + std::to_string(i) + R"(", "transform": {"position": [0, )" +
                 std::to_string(0.5 + i * 1.02) +
                 R"(]}, "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]})";
    scene += "]}";
    ASSERT_TRUE(vx::loadSceneFromString(w, scene));
    steps(w, 500);  // ten seconds
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        auto* rb = get<RigidBody>(w, ("Box" + std::to_string(i)).c_str());
        EXPECT_TRUE(rb->isSleeping());
        EXPECT_NEAR(rb->position().x, 0, 0.05f);
        // Box2D keeps polygons a skin (about 0.015) apart.
        EXPECT_NEAR(rb->position().y, 0.5f + i * 1.015f, 0.03f);
    }
    // A force wakes a sleeping body.
    auto* top = get<RigidBody>(w, "Box19");
    // No mode is given, so this acts as a force. The body has to be awake right after the call,
    // before another step runs.
    top->addForce({0, 1});
    EXPECT_FALSE(top->isSleeping());
}

TEST(PhysicsBody, TransformWriteTeleportsBodiesBelowKeepingRelativePoses) {
    World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
      {"name": "Root", "components": [{"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider"}],
       "children": [
         {"name": "Arm", "transform": {"position": [2, 0]},
          "components": [{"type": "RigidBody", "gravityScale": 0}, {"type": "BoxCollider"}],
          "children": [{"name": "Hand", "transform": {"position": [1, 0]},
                        "components": [{"type": "CircleCollider", "radius": 0.25}]}]}]},
      {"name": "Wall", "transform": {"position": [10, 0]},
       "components": [{"type": "BoxCollider", "size": [1, 4]}]}
    ]})"));
    steps(w, 2);
    auto* root = get<RigidBody>(w, "Root");
    auto* arm = get<RigidBody>(w, "Root/Arm");
    arm->setVelocity({0, 1});
    steps(w, 1);
    // Taken as a copy, because the checks after the teleport need the arm's old position.
    Vec2 armBefore = arm->position();
    EXPECT_NEAR(armBefore.y, 0.02f, 1e-4f);
    // The hand's collider belongs to the arm's body.
    EXPECT_EQ(get<CircleCollider>(w, "Root/Arm/Hand")->attachedRigidbody(), arm);

    // Nothing is stepped from here to the end of the test, so the bodies and the overlap queries
    // must follow transform writes at once.
    w.find("Root")->transform().setPositionAndRotation({5, 5, 0}, 90);
    EXPECT_NEAR(root->position().x, 5, 1e-4f);
    EXPECT_NEAR(root->position().y, 5, 1e-4f);
    EXPECT_NEAR(root->rotation(), 90, 1e-3f);
    // Arm at (2, 0.02) relative to the root, turned by 90 degrees.
    EXPECT_NEAR(arm->position().x, 5 - armBefore.y, 1e-3f);
    // Turned by 90 degrees, the offset (2, 0.02) becomes (-0.02, 2), which puts the arm at (4.98,
    // 7).
    EXPECT_NEAR(arm->position().y, 5 + armBefore.x, 1e-3f);
    EXPECT_NEAR(arm->rotation(), 90, 1e-2f);
    // The velocity stays (0, 1) in world axes; it is not turned along with the body.
    EXPECT_NEAR(arm->velocity().y, 1, 1e-5f);  // teleporting keeps the velocity
    Physics& physics = w.service<Physics>();
    // The hand sits 1 further along the arm, which now points up, so it is found at (4.98, 8).
    EXPECT_EQ(physics.overlapPoint({5 - armBefore.y, 5 + armBefore.x + 1}), get<CircleCollider>(w, "Root/Arm/Hand"));

    // A static collider moves with its transform too.
    EXPECT_NE(physics.overlapPoint({10, 1.5f}), nullptr);
    // The wall is 4 high and centred on y = 0, so it reaches up to 2 and a point at 1.5 lies
    // inside it.
    w.find("Wall")->transform().setPosition({-10, 0, 0});
    EXPECT_EQ(physics.overlapPoint({10, 1.5f}), nullptr);
    EXPECT_NE(physics.overlapPoint({-10, 1.5f}), nullptr);

    // Moving a child collider object on its own re-places its shape on the body.
    w.find("Root/Arm/Hand")->transform().setLocalPosition({0, 3, 0});
    // The arm is turned by 90 degrees, so the local offset (0, 3) points to the left: the hand is
    // now near (1.98, 7), well away from its old place.
    Vec2 hand = w.find("Root/Arm/Hand")->transform().position().xy();
    EXPECT_EQ(physics.overlapPoint(hand), get<CircleCollider>(w, "Root/Arm/Hand"));
}

TEST(PhysicsBody, DisabledBodyLeavesTheWorldAndComesBackWithItsState) {
    World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, kFreeBody));
    steps(w, 1);
    auto* rb = get<RigidBody>(w, "Body");
    Physics& physics = w.service<Physics>();
    rb->setVelocity({3, 0});
    EXPECT_EQ(physics.bodyCount(), 1);
    // Disabling takes the body out of the simulation while the component lives on, so rb stays
    // usable and keeps the velocity and mass for the return.
    rb->setEnabled(false);
    EXPECT_EQ(physics.bodyCount(), 0);
    EXPECT_FALSE(get<BoxCollider>(w, "Body")->simulated());
    // At a speed of 3, five steps would carry a simulated body 5 x 0.02 x 3 = 0.3 along x.
    steps(w, 5);
    EXPECT_EQ(w.find("Body")->transform().position().x, 0) << "out of the world, it does not move";
    rb->setEnabled(true);
    EXPECT_TRUE(get<BoxCollider>(w, "Body")->simulated());
    EXPECT_NEAR(rb->velocity().x, 3, 1e-5f);
    EXPECT_NEAR(rb->mass(), 1, 1e-6f);
    // Deactivating the whole object has the same effect on the body count as disabling the
    // component.
    w.find("Body")->setActive(false);
    EXPECT_EQ(physics.bodyCount(), 0);
    w.find("Body")->setActive(true);
    EXPECT_EQ(physics.bodyCount(), 1);
}
