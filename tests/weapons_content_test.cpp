// The shipped weapons: each template loads whole with its kind and its links,
// and in the Armory arena the fighters take weapons up and fight with them
// without the held weapons tearing the ragdolls apart or flinging them away.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "app/autoplay.h"
#include "app/match_flow.h"
#include "fighter/HealthScript.h"
#include "fighter/TypeAttack.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/physics/physics.h"
#include "support/scratch.h"
#include "weapons/Firearms.h"
#include "weapons/StickWeaponScript.h"
#include "weapons/WeaponSensors.h"
#include "weapons/WeaponTally.h"

using namespace vx;

TEST(WeaponTemplates, EachLoadsWithItsKindGripAndLinks) {
    struct Case {
        const char* path;
        const char* weapon;  // the piece a hand takes, inside the instance ("" = the root)
        TYPE_ATTACK kind;
        bool dagger, baton, gun, swings;
    };
    const Case cases[] = {
        {"Weapons/Stick", "", TYPE_ATTACK::STICK, false, false, false, true},
        {"Weapons/Sword", "", TYPE_ATTACK::SWORD, false, false, false, true},
        {"Weapons/Dagger", "", TYPE_ATTACK::DAGGER, true, false, false, true},
        {"Weapons/Baton", "", TYPE_ATTACK::BATON, false, true, false, true},
        {"Weapons/Gloves", "", TYPE_ATTACK::GLOVES, false, false, false, true},
        {"Weapons/Axe", "", TYPE_ATTACK::AXE, false, false, false, true},
        {"Weapons/Nunchaku", "Rod1", TYPE_ATTACK::NUNCHAKU, false, false, false, true},
        {"Weapons/Pistol", "", TYPE_ATTACK::PISTOL, false, false, true, false},
        {"Weapons/MAC10", "", TYPE_ATTACK::MAC10, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        World w;
        vxtest::LogCapture log;
        GameObject* root = instantiateResource(w, c.path);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        GameObject* piece = *c.weapon ? root->findChild(c.weapon) : root;
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->tag(), "Weapon_Stick");
        auto* s = piece->getComponent<StickWeaponScript>();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(piece->getComponent<TypeAttack>(), nullptr);
        EXPECT_EQ(piece->getComponent<TypeAttack>()->typeAttack, c.kind);
        EXPECT_EQ(s->isDagger, c.dagger);
        EXPECT_EQ(s->isBaton, c.baton);
        EXPECT_TRUE(s->rg2d && s->fixedJoint) << "a body and its holding joint";
        EXPECT_FALSE(s->fixedJoint->enabled()) << "free until a hand takes it";
        EXPECT_EQ(piece->getComponentInChildren<AutoStickAttack>() != nullptr, c.swings);
        EXPECT_NE(piece->getComponentInChildren<StickCheckOutPlatform>(), nullptr);
        if (c.gun) {
            auto* g = piece->getComponent<PistolWeaponScript>();
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->MAC10, c.kind == TYPE_ATTACK::MAC10);
            EXPECT_EQ(g->Stick.get(), s);
            EXPECT_TRUE(g->sprMuzz && g->posStart && g->posEnd && g->posDirectionAdForce);
            // Bullets leave the muzzle forwards, the way the recoil's jolt points.
            const Vec2 aim = (g->posEnd->transform().position() - g->posStart->transform().position()).xy();
            const Vec2 jolt = (g->posDirectionAdForce->transform().position() - piece->transform().position()).xy();
            EXPECT_GT(Vec2::dot(aim.normalized(), jolt.normalized()), 0.9f);
        }
        if (c.kind == TYPE_ATTACK::NUNCHAKU) {
            auto* second = root->findChild("Rod2")->getComponent<StickWeaponScript>();
            EXPECT_TRUE(s->isNunchake);
            EXPECT_EQ(s->stickChil.get(), second);
            EXPECT_TRUE(second->isNunchakeChil);
            EXPECT_EQ(second->stickParent.get(), s);
            EXPECT_EQ(second->fixedJoint->connectedBody(), s->rg2d.get());
            EXPECT_TRUE(second->fixedJoint->enabled()) << "the chain's link stays on";
        }
        if (c.kind == TYPE_ATTACK::AXE) {
            GameObject* blade = s->transAxe.get();
            ASSERT_NE(blade, nullptr);
            EXPECT_EQ(blade->tag(), "Untagged");
            EXPECT_NE(blade->getComponent<RigidBody>(), nullptr) << "what the blade strikes meets the blade itself";
        }
    }
}

TEST(ArmoryContent, FightersTakeWeaponsAndTheWeaponsNeitherTearNorFlingThem) {
    World w;
    vxtest::LogCapture log;
    ASSERT_TRUE(loadSceneNow(w, "Armory"));
    // The bot fights; the pilot presses the match flow's buttons (the start).
    w.service<app::AutoplayBot>();
    w.service<app::FlowPilot>();
    std::vector<HealthScript*> fighters = w.findObjectsOfType<HealthScript>();
    ASSERT_EQ(fighters.size(), 2u);
    int frames = 0, heldFrames = 0;
    float worstGap = 0, worstSpeed = 0;
    std::string worstAt, worstJoint;
    // Frames in a row each joint has been pulled more than 0.25 apart.
    std::map<std::string, int> stretched;
    int longestStretch = 0;
    std::string stretchedJoint;
    for (; frames < 60 * 60; ++frames) {
        w.advanceFrames(1);
        bool anyDead = false;
        for (HealthScript* h : fighters) anyDead = anyDead || h->deathed;
        if (anyDead) break;  // the loser falls apart as designed
        for (HealthScript* h : fighters) {
            for (RigidBody* rb : h->gameObject().getComponentsInChildren<RigidBody>()) {
                const Vec2 p = rb->position();
                ASSERT_TRUE(std::abs(p.x) < 25.5f && std::abs(p.y) < 12.5f)
                    << rb->gameObject().name() << " at " << p.x << ", " << p.y << " on frame " << frames;
                // The fighter's own parts; a held weapon is swung and thrown hard by design.
                if (rb->gameObject().getComponentInParent<StickWeaponScript>()) continue;
                if (rb->velocity().length() > worstSpeed) {
                    worstSpeed = rb->velocity().length();
                    worstAt = rb->gameObject().name();
                }
            }
            for (FixedJoint* j : h->gameObject().getComponentsInChildren<FixedJoint>()) {
                if (!j->simulated() || !j->connectedBody()) continue;
                const Vec2 a = j->gameObject().transform().transformPoint(j->anchor());
                const Vec2 b = j->connectedBody()->gameObject().transform().transformPoint(j->connectedAnchor());
                const float gap = Vec2::distance(a, b);
                const std::string name = j->gameObject().name();
                if (gap > worstGap) {
                    worstGap = gap;
                    worstJoint = name + " on frame " + std::to_string(frames);
                }
                int& streak = stretched[name + "@" + h->gameObject().name()];
                streak = gap > 0.25f ? streak + 1 : 0;
                if (streak > longestStretch) {
                    longestStretch = streak;
                    stretchedJoint = name + " of " + h->gameObject().name() + " to frame " + std::to_string(frames);
                }
            }
        }
        for (StickWeaponScript* s : w.findObjectsOfType<StickWeaponScript>())
            if (s->used) {
                ++heldFrames;
                break;
            }
    }
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_GE(WeaponTally::of(w).pickUps, 1);
    EXPECT_GT(heldFrames, frames / 4) << "weapons are in hand for a good part of the fight";
    // A weapon that bounces off another is thrown hard (2000 N at the point of
    // contact), and a fighter struck by a weapon again and again has the struck
    // part pushed each time: joints give, but nothing comes apart.
    EXPECT_LT(worstGap, 1.5f) << worstJoint;
    EXPECT_LT(longestStretch, 60) << "every joint, held weapons' included, closes again within a second: "
                                 << stretchedJoint;
    EXPECT_LT(worstSpeed, 60.0f) << worstAt << ": no part of a fighter is flung";
    auto* pool = BulletPoolingManager::Instance(w);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->go.size(), 24u);
}

TEST(WeaponLayers, BladesSpareTheirOwnSideAndBulletsPassHeldWeapons) {
    World w;
    auto& physics = w.service<Physics>();
    auto collide = [&](const char* a, const char* b) {
        return !physics.getIgnoreLayerCollision(w.layers().nameToLayer(a), w.layers().nameToLayer(b));
    };
    struct Pair {
        const char *a, *b;
        bool collides;
    };
    const Pair pairs[] = {
        // A held axe's blade: the player's spares the player, the enemies' spare every enemy layer.
        {"SAWofPLAYER", "Player1", false}, {"SAWofPLAYER", "Enemy1", true},  {"AXEofE", "Enemy1", false},
        {"AXEofE", "Enemy2", false},       {"AXEofE", "Enemy3", false},      {"AXEofE", "Player1", true},
        // Like the held weapon itself, a held blade passes the level limits.
        {"SAWofPLAYER", "LIMIT", false},   {"AXEofE", "LIMIT", false},
        // Bullets (and hazards) pass held weapons but hurt fighters of both sides.
        {"Hazard", "WeaponPlayer", false}, {"Hazard", "WeaponEnemy", false}, {"Hazard", "Player1", true},
        {"Hazard", "Enemy1", true},
        // Held weapons of the two sides meet, and meet the other side.
        {"WeaponPlayer", "WeaponEnemy", true}, {"WeaponPlayer", "Enemy1", true}, {"WeaponEnemy", "Player1", true},
        {"WeaponPlayer", "Platform", true},
    };
    for (const Pair& p : pairs) EXPECT_EQ(collide(p.a, p.b), p.collides) << p.a << " / " << p.b;
}
