// Part pushes (cool-down, leg coupling, the fling at death), automatic
// attacks, the weapon-leg push, the leg fixer, Constraints and BodyScript.
#include <gtest/gtest.h>

#include "fighter/BodyScript.h"
#include "fighter/Constraints.h"
#include "fighter/FixLegContact.h"
#include "platform/core/log.h"
#include "platform/render/sprite_renderer.h"
#include "support/fighter_rig.h"
#include "weapons/PickUpWeapon.h"

using namespace fightertest;
using vx::Vec2;

namespace {

// Total momentum of a fighter: the joints only move it between the parts, so
// over one physics step it changes by the external forces x 0.02 s.
Vec2 momentum(Scene& s, const std::string& fighter) {
    Vec2 sum;
    for (auto* rb : s.obj(fighter)->getComponentsInChildren<vx::RigidBody>()) sum += rb->velocity() * rb->mass();
    return sum;
}

json& swapOf(json& f, const std::string& part) {
    for (auto& ch : f["children"])
        if (ch["name"] == part)
            for (auto& c : ch["components"])
                if (c["type"] == "SwapColorOnHit") return c;
    throw std::runtime_error("no part " + part);
}

void expectVec(Vec2 a, Vec2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// The swings fling the enemy about: keep the two fighters from touching.
void keepApart(Scene& s) {
    auto& layers = s.world.layers();
    s.world.service<vx::Physics>().ignoreLayerCollision(layers.nameToLayer("Player1"), layers.nameToLayer("Enemy1"));
}

// Stands in for a weapon pick-up and counts the releases.
class PickUpRecorder : public PickUpWeapon {
public:
    int freed = 0;
    void _freeWeapon() override { ++freed; }
};

Rig enemyRig() {
    Rig e;
    e.name = "E";
    e.player = false;
    e.x = 10;
    e.autoAttack = true;
    return e;
}

}  // namespace

TEST(PartPush, CoolDownAndTheUncooledPush) {
    Scene s({guiManager(), fighter(Rig{})});
    s.frames(1);
    SwapColorOnHit* head = s.part("P", "HeadPlayer");
    const Vec2 before = momentum(s, "P");
    head->add_force({0, 2}, 0.5f);
    head->add_force({0, 2}, 0.5f);  // within 0.1 s: nothing
    s.frames(1);
    // 0.8 x power 300 x ratio 0.5, for one step.
    expectVec(momentum(s, "P") - before, {0, 0.8f * 300 * 0.5f * 0.02f});
    const Vec2 mid = momentum(s, "P");
    head->add_force({0, 1}, 0.5f);  // still cooling
    head->add_froce_fixStay({1, 0}, 1);
    head->add_froce_fixStay({1, 0}, 1);
    s.frames(1);
    expectVec(momentum(s, "P") - mid, {2 * 0.8f * 300 * 0.02f, 0});
    s.frames(5);  // past 0.1 s
    const Vec2 later = momentum(s, "P");
    head->add_force({0, 1}, 0.5f);
    s.frames(1);
    expectVec(momentum(s, "P") - later, {0, 0.8f * 300 * 0.5f * 0.02f});
}

TEST(PartPush, LegsShareTheirPushesWithTheCoupledPart) {
    struct Case {
        const char* part;
        const char* coupled;
        float share;  // of the leg's own push: -0.3, or +0.3 for a leg that is also an arm
    };
    const Case cases[] = {{"3Quad_Leg_Left", "P/Foot_Left", -0.3f}, {"2Quad_Hand_Left (1)", "P/Fist_Left", 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        json f = fighter(Rig{});
        swapOf(f, c.part)["isLeg"] = true;
        swapOf(f, c.part)["LegLess"] = c.coupled;
        Scene s({guiManager(), f});
        s.frames(1);
        SwapColorOnHit* leg = s.part("P", c.part);
        const Vec2 before = momentum(s, "P");
        leg->add_force({3, 0}, 2);
        s.frames(1);
        expectVec(momentum(s, "P") - before, {0.8f * 300 * 2 * (1 + c.share) * 0.02f, 0});
    }
}

TEST(PartPush, FlingAtDeath) {
    struct Case {
        const char* part;
        const char* nameTag;  // replaces the part's kind
        Vec2 directionLate;
        bool isLeg;
        Vec2 expected;  // unit direction
        bool holding;   // the part's pick-up holds a weapon
    };
    const Vec2 away = Vec2{-1, 1.5f}.normalized();  // "2Quad_Hand_Left" from the root
    const Case cases[] = {
        {"2Quad_Hand_Left", "ARM", {}, false, away, true},
        {"2Quad_Hand_Left", "BODY", {}, false, {-away.x, away.y}, false},
        {"3Quad_Leg_Left", "LEG", {0, -2}, true, {0, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameTag);
        json f = fighter(Rig{});
        json& swap = swapOf(f, c.part);
        swap["nameTag"] = c.nameTag;
        if (c.isLeg) {
            swap["isLeg"] = true;
            swap["LegLess"] = "P/Foot_Left";
            swap["directionLate"] = {c.directionLate.x, c.directionLate.y};
        }
        // The part's trigger object, switched off at death.
        for (auto& ch : f["children"])
            if (ch["name"] == c.part) ch["children"].push_back({{"name", "Trigger"}});
        swap["goTrigger"] = std::string("P/") + c.part + "/Trigger";
        Scene s({guiManager(), f});
        s.frames(1);
        SwapColorOnHit* p = s.part("P", c.part);
        auto* pickUp = p->gameObject().addComponent<PickUpRecorder>();
        pickUp->picked = c.holding;
        const Vec2 before = momentum(s, "P");
        p->add_froceOnDeath();
        EXPECT_TRUE(p->death);
        EXPECT_EQ(pickUp->freed, c.holding ? 1 : 0);
        EXPECT_FALSE(s.obj(std::string("P/") + c.part + "/Trigger")->activeSelf());
        s.frames(1);
        expectVec(momentum(s, "P") - before, c.expected * (300 * 2 * 0.02f));
    }
}

TEST(AutoAttack, FistsSwingAtOpposingZones) {
    json player = fighter(Rig{});
    // A trigger zone on the player's body, as enemies' fists look for it.
    player["children"][1]["children"] = json::array({{{"name", "Zone"},
                                                      {"tag", "SLOW_PLAYER"},
                                                      {"transform", {{"position", {0, 0}}}},
                                                      {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})}}});
    Rig e = enemyRig();
    Scene s({guiManager(), player, fighter(e)});
    keepApart(s);
    s.frames(1);
    SwapColorOnHit* fist = s.part("E", "Fist_Left");
    vx::Collider& zone = *s.obj("P/2Quad_NECT (2)_1_top/Zone")->getComponent<vx::Collider>();
    const Vec2 before = momentum(s, "E");
    fist->onTriggerEnter(zone);
    EXPECT_TRUE(fist->attacked);
    s.frames(1);
    // Towards the zone, not normalised: (Q - P) x power x 0.26.
    const Vec2 toZone = s.obj("P/2Quad_NECT (2)_1_top/Zone")->transform().position().xy() - Vec2{7, -3.5f};
    expectVec(momentum(s, "E") - before, toZone * (300 * 0.26f * 0.02f), 0.05f);
    // One swing per second of real time.
    fist->onTriggerStay(zone);
    s.seconds(1);
    EXPECT_FALSE(fist->attacked);

    // Hittable parts, blocked targets and other zones do not set it off.
    SwapColorOnHit* head = s.part("E", "HeadPlayer");
    head->onTriggerEnter(zone);
    EXPECT_FALSE(head->attacked);
    s.part("P", "2Quad_NECT (2)_1_top")->BlockDame_();
    fist->onTriggerEnter(zone);
    EXPECT_FALSE(fist->attacked);
    s.seconds(0.3);
    s.obj("P/2Quad_NECT (2)_1_top/Zone")->setTag("SLOWTRIGGER");
    fist->onTriggerEnter(zone);
    EXPECT_FALSE(fist->attacked);
}

TEST(AutoAttack, BoxerModeSwingsOnlyAtHittablePartsAndSaysSo) {
    json player = fighter(Rig{});
    auto zone = [](const char* name) {
        return json{{"name", name},
                    {"tag", "SLOW_PLAYER"},
                    {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})}};
    };
    // A zone on the body, and one on a fist (not hittable).
    player["children"][1]["children"] = json::array({zone("Zone")});
    player["children"][6]["children"].push_back(zone("FistZone"));
    Rig e = enemyRig();
    Scene s({guiManager(true), player, fighter(e)});
    keepApart(s);
    s.frames(1);
    std::vector<std::string> lines;
    vx::log::setQuiet(true);
    vx::log::setSink([&](vx::log::Level, std::string_view m) { lines.emplace_back(m); });
    SwapColorOnHit* fist = s.part("E", "Fist_Left");
    fist->onTriggerEnter(*s.obj("P/Fist_Left/FistZone")->getComponent<vx::Collider>());
    EXPECT_FALSE(fist->attacked);
    EXPECT_TRUE(lines.empty());
    fist->onTriggerEnter(*s.obj("P/2Quad_NECT (2)_1_top/Zone")->getComponent<vx::Collider>());
    vx::log::setSink(nullptr);
    vx::log::setQuiet(false);
    EXPECT_TRUE(fist->attacked);
    EXPECT_EQ(lines, std::vector<std::string>{"2Quad_NECT (2)_1_topZone @attack by @Fist_Left"});
}

TEST(AutoAttack, RatioIsAPercentageChance) {
    struct Case {
        float ratio;
        int low, high;  // swings out of 100 attempts
    };
    const Case cases[] = {{100, 100, 100}, {50, 30, 70}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        json player = fighter(Rig{});
        player["children"][0]["children"] = json::array(
            {{{"name", "Zone"}, {"tag", "SLOW_PLAYER"}, {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})}}});
        Rig e = enemyRig();
        e.ratioAttack = c.ratio;
        Scene s({guiManager(), player, fighter(e)});
        keepApart(s);
        s.frames(1);
        SwapColorOnHit* fist = s.part("E", "Fist_Right");
        vx::Collider& zone = *s.obj("P/HeadPlayer/Zone")->getComponent<vx::Collider>();
        int swings = 0;
        for (int i = 0; i < 100; ++i) {
            // A refused attempt leaves `attacked` raised; clear it for the next one.
            fist->attacked = false;
            fist->onTriggerEnter(zone);
            s.world.advanceFrames(1, 1.05f);  // one long frame past the 1 s a swing takes
            if (!fist->attacked) ++swings;
        }
        EXPECT_GE(swings, c.low);
        EXPECT_LE(swings, c.high);
        // A refused attempt blocks every later one.
        if (c.ratio == 0) {
            fist->onTriggerEnter(zone);
            s.frames(60);
            EXPECT_TRUE(fist->attacked);
        }
    }
}

TEST(AutoAttack, LegHoldingAWeaponKnocksTheFighterAwayFromAttackers) {
    Rig e = enemyRig();
    json enemy = fighter(e);
    json& arm = swapOf(enemy, "2Quad_Hand_Left (1)");
    arm["isLeg"] = true;
    arm["LegLess"] = "E/Fist_Left";
    for (auto& ch : enemy["children"])
        if (ch["name"] == "2Quad_Hand_Left (1)") ch["components"].push_back({{"type", "PickUpWeapon"}});
    Scene s({guiManager(), fighter(Rig{}), enemy});
    s.frames(1);
    SwapColorOnHit* leg = s.part("E", "2Quad_Hand_Left (1)");
    ASSERT_TRUE(leg->fixWeapon);
    vx::Collider& attacker = *s.obj("P/Fist_Right")->getComponent<vx::Collider>();
    leg->onTriggerStay(attacker);
    EXPECT_FALSE(s.movement("E")->isAdded);  // not holding anything
    leg->pickUp->picked = true;
    leg->onTriggerStay(attacker);
    EXPECT_TRUE(s.movement("E")->isAdded);
    EXPECT_EQ(s.movement("E")->countAdd, 1);
    s.frames(15);  // 0.3 s: the knock-back cool-down is over, the leg's is not
    leg->onTriggerStay(attacker);
    EXPECT_EQ(s.movement("E")->countAdd, 1);
    s.frames(11);  // 0.52 s: both cool-downs and the knock-back are over
    EXPECT_FALSE(s.movement("E")->isAdded);
    leg->onTriggerStay(attacker);
    EXPECT_TRUE(s.movement("E")->isAdded);
}

TEST(LegFixer, PushesTheLegsApartBelowNinetyCentimetres) {
    Scene s({guiManager(), fighter(Rig{})});
    s.frames(1);
    auto* fix = s.obj("P/3Quad_Leg_Left")->getComponent<FixLegContact>();
    vx::GameObject* main = s.obj("P/3Quad_Leg_Left/PointForce");
    vx::GameObject* dual = s.obj("P/3Quad_Leg_Right/PointForce");
    // The thighs stand at x = -0.5 and 0.5: put the left point at x = 0 and the
    // right one at x = 0.9 (exact in floats), then 0.89.
    main->transform().setLocalPosition({0.5f, -0.1f, 0});
    dual->transform().setLocalPosition({0.9f - 0.5f, -0.1f, 0});
    s.frames(1);
    EXPECT_EQ(fix->distance, 0.9f);
    EXPECT_FALSE(fix->ignore);

    auto velocity = [&](const char* part) { return s.obj(std::string("P/") + part)->getComponent<vx::RigidBody>()->velocity(); };
    dual->transform().setLocalPosition({0.89f - 0.5f, -0.1f, 0});
    s.frames(1);
    EXPECT_TRUE(fix->ignore);
    s.frames(1);
    // Along the legs' placement at set-up: the left leg left, the right leg right.
    EXPECT_LT(velocity("3Quad_Leg_Left").x, 0);
    EXPECT_LT(velocity("3Quad_Leg_Left (1)").x, 0);
    EXPECT_GT(velocity("3Quad_Leg_Right").x, 0);
    EXPECT_GT(velocity("3Quad_Leg_Right (1)").x, 0);

    // Held close, the push repeats once per 0.5 s of real time (the legs made
    // kinematic, so that the pushes do not move them apart).
    for (const char* leg : {"3Quad_Leg_Left", "3Quad_Leg_Left (1)", "3Quad_Leg_Right", "3Quad_Leg_Right (1)"}) {
        auto* rb = s.obj(std::string("P/") + leg)->getComponent<vx::RigidBody>();
        rb->setBodyType(vx::BodyType::Kinematic);
        rb->setVelocity({0, 0});
        rb->setAngularVelocity(0);
    }
    int pushes = 1;
    bool was = true;
    for (int i = 0; i < 60; ++i) {  // 1.2 s
        dual->transform().setPosition(main->transform().position() + vx::Vec3{0.89f, 0, 0});
        s.frames(1);
        if (fix->ignore && !was) ++pushes;
        was = fix->ignore;
    }
    EXPECT_EQ(pushes, 3);
}

TEST(Constraints, OnlyPureRedSurvivesTheFrame) {
    Scene s(std::vector<json>{json::parse(R"({"name": "C", "components": [{"type": "Constraints"}], "children": [
        {"name": "A", "components": [{"type": "SpriteRenderer", "color": [0, 0, 1, 1], "sortingOrder": 0}]},
        {"name": "B", "components": [{"type": "SpriteRenderer", "color": [0, 1, 0, 1], "sortingOrder": 2}]}]})")});
    s.frames(1);
    auto* a = s.obj("C/A")->getComponent<vx::SpriteRenderer>();
    auto* b = s.obj("C/B")->getComponent<vx::SpriteRenderer>();
    struct Case {
        vx::Color flash;
        bool survives;
    };
    const Case cases[] = {{vx::Color::white(), false}, {{1, 0, 0, 0.5f}, false}, {{0.99f, 0, 0, 1}, false},
                          {vx::Color::red(), true}};
    for (const Case& c : cases) {
        a->color = b->color = c.flash;
        a->sortingOrder = b->sortingOrder = 5;
        s.frames(1);
        const vx::Color blue{0, 0, 1, 1}, green{0, 1, 0, 1};
        EXPECT_EQ(a->color, c.survives ? c.flash : blue);
        EXPECT_EQ(b->color, c.survives ? c.flash : green);
        EXPECT_EQ(a->sortingOrder, 5);  // started at 0: free to change
        EXPECT_EQ(b->sortingOrder, 2);
    }
}

TEST(BodyScript, PushesTowardObjectsOfItsTag) {
    struct Case {
        const char* nameTag;
        const char* otherTag;
        bool pushed;
    };
    const Case cases[] = {{"platform", "platform", true}, {"platform", "Untagged", false}, {"", "Untagged", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nameTag) + "/" + c.otherTag);
        json body = json::parse(R"({"name": "B", "components": [{"type": "RigidBody"}, {"type": "BoxCollider"},
            {"type": "BodyScript", "power": 50}]})");
        body["components"][2]["nameTag"] = c.nameTag;
        json wall = {{"name", "W"}, {"tag", c.otherTag}, {"transform", {{"position", {5, 3}}}},
                     {"components", json::array({{{"type", "BoxCollider"}}})}};
        Scene s({body, wall});
        s.frames(1);
        vx::GameObject* w = s.obj("W");
        vx::Collision hit;
        hit.collider = w->getComponent<vx::Collider>();
        hit.gameObject = w;
        hit.contacts.push_back({{1, 3}, {-1, 0}, 0});
        s.obj("B")->getComponent<BodyScript>()->onCollisionEnter(hit);
        s.frames(1);
        // Towards the other object from the contact point: (4, 0) -> (1, 0) x 50, one step.
        expectVec(s.obj("B")->getComponent<vx::RigidBody>()->velocity(), c.pushed ? Vec2{1, 0} : Vec2{});
    }
}
