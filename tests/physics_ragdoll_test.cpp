// The stick figure the game's tuning assumes: 15 parts of 1 kg with weld
// joints of 4-18 Hz hold together under steering pushes and hit forces, once
// a second, for a minute. Also: a copied ragdoll's joints join the copy.
#include <gtest/gtest.h>

#include <cmath>

#include "../bench/ragdoll.h"
#include "platform/data/scenes.h"
#include "support/physics_probe.h"

using namespace vx;
using vxtest::get;

namespace {

// Steers the main body the way the fighter's movement controller does
// (velocity nudges capped at moveSpeed, a move-rotation toward the input
// direction), hits it once a second, and measures the joints.
class Torturer : public Component {
public:
    RigidBody* main = nullptr;
    std::vector<RigidBody*> parts;
    std::vector<FixedJoint*> joints;
    float moveSpeed = 15, speedTemp = 0;
    float worstGap = 0, worstSettledGap = 0;
    int hits = 0;
    double nextHit = 1;
    bool finite = true;

    float gap(const FixedJoint& j) const {
        Vec2 a = j.gameObject().transform().transformPoint(j.anchor());
        Vec2 b = j.connectedBody()->gameObject().transform().transformPoint(j.connectedAnchor());
        return Vec2::distance(a, b);
    }

    void onUpdate() override {
        double t = world().time().time();
        float dt = world().time().deltaTime();
        float angle = 0.9f * static_cast<float>(static_cast<int>(t / 3));  // new direction every 3 s
        float h = std::cos(angle), v = std::sin(angle);
        main->moveRotation(main->rotation() + std::atan2(v, h) * kRad2Deg * dt);
        if (speedTemp < moveSpeed) speedTemp += 0.1f;
        Vec2 vel = main->velocity();
        if (std::fabs(vel.x) < moveSpeed) vel.x += h * speedTemp;
        if (std::fabs(vel.y) < moveSpeed) vel.y += v * speedTemp;
        main->setVelocity(vel);

        float settled = 0;
        for (FixedJoint* j : joints) {
            float g = gap(*j);
            worstGap = std::max(worstGap, g);
            settled = std::max(settled, g);
        }
        for (RigidBody* p : parts) finite = finite && std::isfinite(p->position().x) && std::isfinite(p->position().y);

        if (t >= nextHit) {
            // Just before the hit: the figure has had a second to recover.
            worstSettledGap = std::max(worstSettledGap, settled);
            nextHit += 1;
            Vec2 d{std::cos(1.7f * hits), std::sin(1.7f * hits)};
            main->addForce(d * (6 * 600));
            parts[1 + hits % (parts.size() - 1)]->addForce(Vec2{-d.y, d.x} * (0.8f * 600 * 7));
            speedTemp = 0;
            ++hits;
        }
    }
};

const char* kArena = R"(
  {"name": "Floor", "tag": "platform", "transform": {"position": [0, -12.5]},
   "components": [{"type": "BoxCollider", "size": [52, 1]}]},
  {"name": "Ceiling", "tag": "platform", "transform": {"position": [0, 12.5]},
   "components": [{"type": "BoxCollider", "size": [52, 1]}]},
  {"name": "WallL", "tag": "platform", "transform": {"position": [-25.5, 0]},
   "components": [{"type": "BoxCollider", "size": [1, 26]}]},
  {"name": "WallR", "tag": "platform", "transform": {"position": [25.5, 0]},
   "components": [{"type": "BoxCollider", "size": [1, 26]}]})";

}  // namespace

TEST(PhysicsRagdoll, StickFigureHoldsTogetherUnderPushesAndHitsForAMinute) {
    World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, std::string(R"({"objects": [)") + kArena + ", " +
                                      vxbench::ragdollJson("Fighter", {0, -5}, 0, 8) + "]}"));
    w.service<Physics>().ignoreLayerCollision(8, 8);
    GameObject* fighter = w.find("Fighter");
    auto* torturer = fighter->addComponent<Torturer>();
    torturer->main = fighter->getComponent<RigidBody>();
    fighter->getComponentsInChildren(torturer->parts);
    fighter->getComponentsInChildren(torturer->joints);
    ASSERT_EQ(torturer->parts.size(), 15u);
    ASSERT_EQ(torturer->joints.size(), 14u);
    // The controller's gravity rule: the main body falls twice as hard.
    torturer->main->setGravityScale(2);

    w.advanceSeconds(60);

    EXPECT_GE(torturer->hits, 59);
    EXPECT_TRUE(torturer->finite);
    // A hit stretches the joints for a moment (a 3600 N push for one step is
    // a 72 m/s kick); no joint tears, and within a second they are back to
    // the small give that the steering tugs keep.
    EXPECT_LT(torturer->worstGap, 1.5f);
    EXPECT_LT(torturer->worstSettledGap, 0.15f);
    for (RigidBody* p : torturer->parts) {
        EXPECT_LT(std::fabs(p->position().x), 25.5f);
        EXPECT_LT(std::fabs(p->position().y), 12.5f);
    }
    std::printf("stick figure: worst joint gap %.3f, before each hit %.3f\n", torturer->worstGap,
                torturer->worstSettledGap);
}

TEST(PhysicsRagdoll, CopiedRagdollIsJoinedToItself) {
    World w;
    w.service<Physics>().setGravity({0, 0});
    ASSERT_TRUE(vx::loadSceneFromString(w, std::string(R"({"objects": [)") +
                                      vxbench::ragdollJson("Fighter", {0, 0}, 0, 8) + "]}"));
    GameObject* copy = vx::instantiate(w, *w.find("Fighter"), Vec3{10, 0, 0}, 0);
    ASSERT_NE(copy, nullptr);
    auto* hinge = copy->findChild("ShinL")->getComponent<HingeJoint>();
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->connectedBody(), copy->findChild("ThighL")->getComponent<RigidBody>());
    EXPECT_TRUE(hinge->useLimits());
    EXPECT_EQ(copy->findChild("Head")->getComponent<FixedJoint>()->connectedBody(),
              copy->findChild("Neck")->getComponent<RigidBody>());
    EXPECT_NEAR(copy->getComponent<RigidBody>()->inertia(), 0.31f, 1e-5f);
    vxtest::steps(w, 5);
    // Drive the copy's torso up: the copy's parts follow, the original's stay.
    for (int i = 0; i < 20; ++i) {
        copy->getComponent<RigidBody>()->setVelocity({0, 3});
        vxtest::steps(w, 1);
    }
    EXPECT_GT(copy->findChild("Head")->getComponent<RigidBody>()->position().y, 2.05f + 0.3f);
    EXPECT_NEAR(w.find("Fighter/Head")->getComponent<RigidBody>()->position().y, 2.05f, 0.01f);
}
