// Body-part set-up: tags, layers and kinds; tuning by object name (the two
// outer-arm names, joints, extra colliders, the lower legs' hinges, the leg
// fixer); boxer mode; the first-activation paint; a scene without the GUI
// controller.
#include <gtest/gtest.h>

#include "fighter/FixLegContact.h"
#include "fighter/SetupScript.h"
#include "platform/core/log.h"
#include "platform/physics/joints.h"
#include "platform/render/sprite_renderer.h"
#include "support/fighter_rig.h"

using namespace fightertest;

namespace {

// The fighter is taken by value, so the caller's JSON keeps its original arms. The rig names its
// outer arms "2Quad_Hand_Left (1)" and "2Quad_Hand_Right(1)"; the two added here swap the space
// before the bracket. They go in at the end, so the indices of the existing children do not shift.
json withExtraArms(json f) {
    // Near misses of the two outer-arm names.
    f["children"].push_back(part("2Quad_Hand_Right (1)", 4, 3, {{"nameTag", "ARM"}}));
    f["children"].push_back(part("2Quad_Hand_Left(1)", -4, 3, {{"nameTag", "ARM"}}));
    // Points each connectedBody among the direct children at the fighter by name, overwriting the
    // values of the older parts as well. Deeper descendants are not visited.
    for (auto& ch : f["children"])
        for (auto& c : ch["components"])
            if (c.contains("connectedBody")) c["connectedBody"] = f["name"];
    return f;
}

// Precondition: the part carries a FixedJoint, because the lookup is dereferenced directly.
float frequencyOf(SwapColorOnHit* s) { return s->gameObject().getComponent<vx::FixedJoint>()->frequency(); }

}  // namespace

// Builds both sides in one scene to show that the tags mirror each other: a body part on one side
// reacts to the attack tag of the other. Fists and feet carry an attack tag themselves, so their
// isHit is false and their tagHit stays empty.
TEST(PartSetUp, TagsLayersAndKinds) {
    Rig enemy;
    enemy.name = "E";
    enemy.player = false;
    enemy.x = 10;
    Scene s({guiManager(), fighter(Rig{}), fighter(enemy)});
    s.frames(1);
    struct Case {
        const char* fighter;
        const char* part;
        const char* tag;
        const char* layer;
        bool isHit;
        const char* tagHit;
    };
    const Case cases[] = {
        {"P", "HeadPlayer", "HEAD", "Player1", true, "EnemyAttack"},
        {"P", "Fist_Left", "PlayerAttack", "Player1", false, ""},
        {"E", "Foot_Right", "EnemyAttack", "Enemy1", false, ""},
        {"E", "2Quad_NECT (2)_1_top", "BODY", "Enemy1", true, "PlayerAttack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        SwapColorOnHit* p = s.part(c.fighter, c.part);
        // An assertion rather than an expectation, since the lines below dereference p. A wrong
        // name in the table therefore ends the whole test, not just its own case.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->gameObject().tag(), c.tag);
        EXPECT_EQ(p->gameObject().layer(), s.world.layers().nameToLayer(c.layer));
        EXPECT_EQ(p->isHit, c.isHit);
        EXPECT_EQ(p->tagHit, c.tagHit);
        // Inertia and damping are not in the table because the same values must hold for both
        // fighters and for attacking and non-attacking parts alike.
        EXPECT_FLOAT_EQ(p->rg2d->inertia(), 0.31f);
        EXPECT_FLOAT_EQ(p->gameObject().getComponent<vx::FixedJoint>()->dampingRatio(), 1);
    }
    // The slow-motion trigger tag also depends on the side, so the same fist is checked on both
    // fighters.
    EXPECT_EQ(s.part("P", "Fist_Left")->tagTriggerCheckAttack, "SLOWTRIGGER");
    EXPECT_EQ(s.part("E", "Fist_Left")->tagTriggerCheckAttack, "SLOW_PLAYER");
    EXPECT_TRUE(s.part("P", "Fist_Left")->trans_pointAT);
    EXPECT_FALSE(s.part("P", "HeadPlayer")->trans_pointAT);
    // The hit handlers copied the controller's power as configured.
    EXPECT_FLOAT_EQ(s.part("P", "HeadPlayer")->power, 300);
}

TEST(PartSetUp, OuterArmsAreRecognisedByTheirExactNames) {
    Scene s({guiManager(), withExtraArms(fighter(Rig{}))});
    s.frames(1);
    struct Case {
        const char* part;
        const char* nameTag;
        float frequency;
    };
    // Spaces in these names matter, including the trailing one in "1Quad_Nect ". A single space
    // separates a match from a miss: "2Quad_Hand_Right(1)" becomes a HAND at frequency 9, while
    // "2Quad_Hand_Right (1)" stays an ARM at 0.
    const Case cases[] = {
        {"2Quad_Hand_Left (1)", "HAND", 9},
        {"2Quad_Hand_Right(1)", "HAND", 9},
        {"2Quad_Hand_Right (1)", "ARM", 0},
        {"2Quad_Hand_Left(1)", "ARM", 0},
        {"2Quad_Hand_Left", "ARM", 4},
        {"2Quad_Hand_Right", "ARM", 4},
        {"3Quad_Leg_Left", "LEG", 8},
        {"3Quad_Leg_Right", "LEG", 8},
        {"1Quad_Nect (1)_2_bot", "BODY", 9},
        {"2Quad_NECT (2)_1_top", "BODY", 9},
        {"1Quad_Nect ", "BODY", 18},
        {"3Quad_Leg_Left (1)", "LEG", 6},
        {"HeadPlayer", "HEAD", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        SwapColorOnHit* p = s.part("P", c.part);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->nameTag, c.nameTag);
        EXPECT_FLOAT_EQ(frequencyOf(p), c.frequency);
    }
    // The outer arms keep their editor tag and kind.
    EXPECT_EQ(s.part("P", "2Quad_Hand_Right(1)")->gameObject().tag(), "ARM");
    // The name match rewrites nameTag to HAND, yet the object's tag is still ARM. Code that needs
    // to tell outer arms apart cannot rely on the object tag.
    EXPECT_TRUE(s.part("P", "2Quad_Hand_Right(1)")->isHand);
}

TEST(PartSetUp, ExtraCollidersAndIgnoredPairs) {
    Scene s({guiManager(), fighter(Rig{})});
    s.frames(1);
    auto& physics = s.world.service<vx::Physics>();
    // Fetches the collider on the part's own object, as opposed to the extra one on its child
    // object.
    auto box = [&](const std::string& part) { return s.obj("P/" + part)->getComponent<vx::BoxCollider>(); };
    struct Case {
        const char* part;
        const char* extra;
        const char* partner;
    };
    // Each row gives a part, the child object that set-up adds to it, and the neighbour whose own
    // collider that child must ignore.
    const Case cases[] = {
        {"2Quad_Hand_Left", "BoxCollider_HandLeft", "2Quad_Hand_Left (1)"},
        {"2Quad_Hand_Right", "BoxCollider_HandRight", "2Quad_Hand_Right(1)"},
        {"3Quad_Leg_Left", "BoxCollider", "3Quad_Leg_Left (1)"},
        {"3Quad_Leg_Right", "BoxCollider", "3Quad_Leg_Right (1)"},
        {"2Quad_NECT (2)_1_top", "BoxCollider_Body", "1Quad_Nect (1)_2_bot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        SwapColorOnHit* p = s.part("P", c.part);
        // Guards the get() below, which is dereferenced for the name, parent, transform and layer.
        ASSERT_TRUE(p->boxBoxCollider);
        vx::GameObject* extra = p->boxBoxCollider.get();
        EXPECT_EQ(extra->name(), c.extra);
        EXPECT_EQ(extra->parentObject(), &p->gameObject());
        EXPECT_EQ(extra->transform().localPosition(), vx::Vec3(0, 0, 0));
        EXPECT_EQ(extra->layer(), p->gameObject().layer());
        EXPECT_EQ(p->nameboxBoxColl, c.partner);
        EXPECT_TRUE(physics.getIgnoreCollision(*extra->getComponent<vx::BoxCollider>(), *box(c.partner)));
    }
    // Besides the extra boxes above, the thighs' own colliders must ignore both neighbours: the
    // lower body and the lower leg on the same side.
    for (const char* side : {"Left", "Right"}) {
        std::string thigh = std::string("3Quad_Leg_") + side;
        EXPECT_TRUE(physics.getIgnoreCollision(*box(thigh), *box("1Quad_Nect (1)_2_bot")));
        EXPECT_TRUE(physics.getIgnoreCollision(*box(thigh), *box(thigh + " (1)")));
    }
}

TEST(PartSetUp, LowerLegsAreHingedToTheThighs) {
    Scene s({guiManager(), fighter(Rig{})});
    s.frames(1);
    struct Case {
        const char* leg;
        const char* thigh;
        float lower, upper;
    };
    // The limits are mirror images: negating and swapping the left leg's -10 to 43 gives the right
    // leg's -43 to 10. A change to one side needs the matching change to the other.
    const Case cases[] = {{"3Quad_Leg_Left (1)", "3Quad_Leg_Left", -10, 43},
                          {"3Quad_Leg_Right (1)", "3Quad_Leg_Right", -43, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leg);
        SwapColorOnHit* p = s.part("P", c.leg);
        auto* hinge = p->gameObject().getComponent<vx::HingeJoint>();
        ASSERT_NE(hinge, nullptr);
        EXPECT_EQ(hinge->connectedBody(), s.obj(std::string("P/") + c.thigh)->getComponent<vx::RigidBody>());
        EXPECT_FLOAT_EQ(hinge->lowerAngle(), c.lower);
        EXPECT_FLOAT_EQ(hinge->upperAngle(), c.upper);
        EXPECT_TRUE(hinge->useLimits());
        EXPECT_FALSE(hinge->enableCollision());
        EXPECT_TRUE(hinge->autoConfigureConnectedAnchor());
        EXPECT_FLOAT_EQ(hinge->anchor().y, 0.9678017f);
        EXPECT_TRUE(hinge->simulated());
        EXPECT_FLOAT_EQ(p->ratioAddForceHit, 0.2f);
        EXPECT_FLOAT_EQ(p->ratioAddForceDame, 4);
    }
    // The health gathers the hinges the set-up added.
    EXPECT_EQ(s.health("P")->hingeJoints.size(), 2u);

    // The left thigh watches the legs.
    auto* fix = s.obj("P/3Quad_Leg_Left")->getComponent<FixLegContact>();
    // The component sits on the left thigh, so the "main" fields refer to the left leg and the
    // "dual" fields to the right one; the "_2" fields are the lower legs.
    ASSERT_NE(fix, nullptr);
    EXPECT_TRUE(fix->checking);
    EXPECT_EQ(fix->swapDual.get(), s.part("P", "3Quad_Leg_Right"));
    EXPECT_EQ(fix->swapMain_2.get(), s.part("P", "3Quad_Leg_Left (1)"));
    EXPECT_EQ(fix->swapDual_2.get(), s.part("P", "3Quad_Leg_Right (1)"));
    vx::GameObject* mainMark = s.obj("P/3Quad_Leg_Left/PointForce/PosFixLeg");
    vx::GameObject* dualMark = s.obj("P/3Quad_Leg_Right/PointForce/PosFixLegDual");
    ASSERT_NE(mainMark, nullptr);
    ASSERT_NE(dualMark, nullptr);
    // The marks are crossed: each hangs under its own thigh's PointForce but stands where the
    // other thigh's PointForce is.
    EXPECT_EQ(mainMark->transform().position(), s.obj("P/3Quad_Leg_Right/PointForce")->transform().position());
    EXPECT_EQ(dualMark->transform().position(), s.obj("P/3Quad_Leg_Left/PointForce")->transform().position());
}

TEST(PartSetUp, BoxerMode) {
    Scene s({guiManager(true), fighter(Rig{})});
    s.frames(1);
    // In the normal mode the same thigh does get a FixLegContact, as the hinge test checks.
    EXPECT_EQ(s.obj("P/3Quad_Leg_Left")->getComponent<FixLegContact>(), nullptr);
    // The controller adds 200 at start-up, after the parts copied and halved it.
    EXPECT_FLOAT_EQ(s.movement("P")->power, 500);
    SwapColorOnHit* body = s.part("P", "2Quad_NECT (2)_1_top");
    // The configured 300 is halved to 150. The order shows in the number: had the controller added
    // its 200 first, the copy would be (300 + 200) / 2 = 250.
    EXPECT_FLOAT_EQ(body->power, 150);
    EXPECT_FLOAT_EQ(body->ratioAddForceDame, 6);
    // The lower legs keep the 4 they have in normal mode, while the body part above reads 6.
    EXPECT_FLOAT_EQ(s.part("P", "3Quad_Leg_Left (1)")->ratioAddForceDame, 4);
    EXPECT_FLOAT_EQ(s.part("P", "Fist_Left")->ratioPowerAttack, 0.3f);
    EXPECT_TRUE(body->bolbox);
    EXPECT_TRUE(body->modeBoxer);
}

TEST(PartSetUp, FirstActivationPaintsTheSprites) {
    json f = fighter(Rig{});
    // A sprite excluded from tinting, and a part with its own colour.
    f["children"][0]["children"] = json::array(
        {{{"name", "Outline"}, {"tag", "BLOCKCOLOR"}, {"components", json::array({{{"type", "SpriteRenderer"}}})}}});
    f["children"][1]["components"][4]["isColorLocal"] = true;
    f["children"][1]["components"][4]["ColorLocal"] = {0, 0, 1, 1};
    Scene s({guiManager(), f});
    s.frames(1);
    auto sprite = [&](const std::string& path) { return s.obj(path)->getComponent<vx::SpriteRenderer>(); };
    // This colour comes from the set-up's colorNormal, which the second half of the test changes
    // to green to tell a repaint from a skipped one.
    EXPECT_EQ(sprite("P/HeadPlayer")->color, (vx::Color{0, 0, 0, 1}));
    EXPECT_EQ(sprite("P/HeadPlayer")->sortingOrder, 1);
    EXPECT_EQ(sprite("P/HeadPlayer/Outline")->color, vx::Color::white());
    EXPECT_EQ(sprite("P/2Quad_NECT (2)_1_top")->color, (vx::Color{0, 0, 1, 1}));
    EXPECT_EQ(sprite("P/2Quad_NECT (2)_1_top")->sortingOrder, 1);
    EXPECT_EQ(sprite("P/1Quad_Nect ")->sortingOrder, 0);
    SwapColorOnHit* head = s.part("P", "HeadPlayer");
    EXPECT_TRUE(head->callStart);

    // Once run, the set-up stays done until offCalls (as the endless spawner
    // re-runs it on the enemies it keeps for later).
    head->setup->colorNormal = {0, 1, 0, 1};
    // callStart is still true, so this call returns without painting and the head stays black
    // despite the new colorNormal.
    head->Start();
    EXPECT_EQ(sprite("P/HeadPlayer")->color, (vx::Color{0, 0, 0, 1}));
    // Clears the flag, which lets the next Start paint again. That run sets the flag once more,
    // and the BLOCKCOLOR child is still left white.
    head->offCalls();
    EXPECT_FALSE(head->callStart);
    head->Start();
    EXPECT_TRUE(head->callStart);
    EXPECT_EQ(sprite("P/HeadPlayer")->color, (vx::Color{0, 1, 0, 1}));
    EXPECT_EQ(sprite("P/HeadPlayer/Outline")->color, vx::Color::white());
}

TEST(PartSetUp, UndefinedAttackTagIsLoggedAndSkipped) {
    std::vector<std::string> lines;
    // Quiet mode and the sink are global to the process. The sink must be in place before the
    // scene is built, to catch what start-up logs.
    vx::log::setQuiet(true);
    vx::log::setSink([&](vx::log::Level, std::string_view m) { lines.emplace_back(m); });
    json f = fighter(Rig{});
    // Positions follow the rig's build order: child 6 is Fist_Left, and component 4 holds the part
    // script's fields. Reordering the rig would send this edit to another part.
    f["children"][6]["components"][4]["nameTagAttack"] = "Bogus";
    Scene s({guiManager(), f});
    s.frames(1);
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // returns. No fatal assertion stands between installing and removing it, which would skip this
    // line.
    vx::log::setSink(nullptr);
    vx::log::setQuiet(false);
    // Looks for a message that is exactly the part's name, not one that merely contains it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Fist_Left"), lines.end());
    EXPECT_EQ(s.obj("P/Fist_Left")->tag(), "Untagged");
    // The rest of the set-up went on.
    EXPECT_FLOAT_EQ(s.part("P", "Fist_Left")->rg2d->inertia(), 0.31f);
}

TEST(PartSetUp, StopsWithoutTheGuiController) {
    Scene s(std::vector<json>{fighter(Rig{})});
    s.frames(2);
    // The left thigh is a telling part to check, because a complete set-up gives it both a leg
    // fixer and an extra collider. Here it has neither, and callStart stays false even after two
    // frames.
    SwapColorOnHit* thigh = s.part("P", "3Quad_Leg_Left");
    EXPECT_EQ(thigh->gameObject().getComponent<FixLegContact>(), nullptr);
    EXPECT_FALSE(thigh->boxBoxCollider);
    EXPECT_FALSE(thigh->callStart);
    // Tag and layer were applied before the stop.
    EXPECT_EQ(thigh->gameObject().tag(), "LEG");
}
