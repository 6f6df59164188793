// Weapons: the grips, picking up (hands only, one at a time, the cool-down
// after a drop, a nunchaku by either piece), the layers a held weapon leaves
// (its holder's, the limits) and gives back, dropping by a broken joint and by
// the holder's death, the no-damage window after a scored hit, weapons
// bouncing off each other; firearms and the bullet pool; the saw blade.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/physics/joints.h"
#include "platform/prefs/prefs.h"
#include "platform/render/sprite_renderer.h"
#include "support/fighter_rig.h"
#include "weapons/Firearms.h"
#include "weapons/Grip.h"
#include "weapons/LayerHold.h"
#include "weapons/PickUpWeapon.h"
#include "weapons/SawBladeScript.h"
#include "weapons/StickWeaponScript.h"
#include "weapons/WeaponSensors.h"

using namespace fightertest;
using vx::GameObject;
using vx::Vec2;

namespace {

constexpr const char* kLeftHand = "2Quad_Hand_Left (1)";
constexpr const char* kRightHand = "2Quad_Hand_Right(1)";

// A fighter whose outer arms are hands: a PickUpWeapon each, with a grip
// point half a unit out from the arm's centre.
json armed(const Rig& r) {
    json f = fighter(r);
    for (auto& ch : f["children"]) {
        const std::string name = ch["name"];
        if (name != kLeftHand && name != kRightHand) continue;
        const bool left = name == kLeftHand;
        ch["components"].push_back(
            {{"type", "PickUpWeapon"}, {"pointWeapon", r.name + "/" + name + "/PointWeapon"}, {"isLeft", left}});
        ch["children"] = json::array({{{"name", "PointWeapon"}, {"transform", {{"position", {left ? -0.5 : 0.5, 0}}}}}});
    }
    return f;
}

json weapon(const std::string& name, Vec2 at, json script = json::object(), const char* kind = "STICK") {
    script["type"] = "StickWeaponScript";
    return {{"name", name},
            {"tag", "Weapon_Stick"},
            {"transform", {{"position", {at.x, at.y}}}},
            {"components", json::array({{{"type", "RigidBody"}},
                                        {{"type", "BoxCollider"}, {"size", {1.0, 0.2}}},
                                        {{"type", "FixedJoint"}},
                                        script,
                                        {{"type", "TypeAttack"}, {"typeAttack", kind}}})}};
}

Rig enemyRig() {
    Rig e;
    e.name = "E";
    e.player = false;
    e.x = 12;
    return e;
}

// A weapon by its object's name, wherever it is (a held one is under its hand).
GameObject* weaponNamed(Scene& s, const std::string& name) {
    for (StickWeaponScript* w : s.world.findObjectsOfType<StickWeaponScript>())
        if (w->gameObject().name() == name) return &w->gameObject();
    return nullptr;
}
StickWeaponScript* stick(Scene& s, const std::string& path) {
    GameObject* o = path.find('/') == std::string::npos ? weaponNamed(s, path) : s.obj(path);
    return o ? o->getComponent<StickWeaponScript>() : nullptr;
}
PickUpWeapon* hand(Scene& s, const std::string& fighter, const char* name) {
    return s.obj(fighter + "/" + name)->getComponent<PickUpWeapon>();
}

// A contact of the hand with the weapon's object, as the physics delivers it.
void handTouches(PickUpWeapon& h, GameObject& w, bool stay = false) {
    vx::Collision c;
    c.collider = w.getComponent<vx::Collider>();
    c.otherCollider = h.gameObject().getComponent<vx::Collider>();
    c.gameObject = &w;
    c.rigidbody = w.getComponent<vx::RigidBody>();
    c.contacts.push_back({w.transform().position().xy(), {0, 1}, 0});
    if (stay) h.onCollisionStay(c);
    else h.onCollisionEnter(c);
}

int layer(Scene& s, const char* name) { return s.world.layers().nameToLayer(name); }
bool collide(Scene& s, const char* a, const char* b) {
    return !s.world.service<vx::Physics>().getIgnoreLayerCollision(layer(s, a), layer(s, b));
}

}  // namespace

TEST(Grip, EachHandAndKindTurnsAndScalesTheWeaponAtTheGripPoint) {
    struct Case {
        const char* hand;
        bool dagger, baton;
        float rotation;
        vx::Vec3 scale;
    };
    const Case cases[] = {
        {kLeftHand, true, false, 0, {1, 1, 1}},      {kLeftHand, false, true, 180, {-1, -1, 1}},
        {kLeftHand, false, false, -90, {1, 1, 1}},   {kRightHand, true, false, 180, {1, 1, 1}},
        {kRightHand, false, true, 180, {-1, 1, 1}},  {kRightHand, false, false, -90, {1, 1, 1}},
        // A dagger flag wins over a baton flag.
        {kRightHand, true, true, 180, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hand) + (c.dagger ? " dagger" : "") + (c.baton ? " baton" : ""));
        Scene s({guiManager(), armed(Rig{}),
                 weapon("W", {0, -12}, {{"isDagger", c.dagger}, {"isBaton", c.baton}})});
        s.frames(1);
        PickUpWeapon* h = hand(s, "P", c.hand);
        GameObject* w = s.obj("W");
        const Vec2 grip = s.obj(std::string("P/") + c.hand + "/PointWeapon")->transform().position().xy();
        handTouches(*h, *w);
        ASSERT_TRUE(h->picked);
        EXPECT_EQ(w->parentObject(), &h->gameObject());
        EXPECT_NEAR(w->transform().localRotation(), c.rotation, 1e-3f);
        EXPECT_EQ(w->transform().localScale(), c.scale);
        EXPECT_NEAR(w->transform().position().x, grip.x, 1e-4f);
        EXPECT_NEAR(w->transform().position().y, grip.y, 1e-4f);
        const grip::Pose table = grip::of(h->isLeft, c.dagger, c.baton);
        EXPECT_EQ(table.rotation, c.rotation) << "the table and the taken weapon agree";
    }
}

TEST(PickUp, OnlyAnEmptyLivingHandTakesAFreeWeaponAndWaitsTwoSecondsAfterADrop) {
    Scene s({guiManager(), armed(Rig{}), armed(enemyRig()), weapon("A", {0, -12}), weapon("B", {3, -12})});
    s.frames(1);
    PickUpWeapon* left = hand(s, "P", kLeftHand);
    PickUpWeapon* right = hand(s, "P", kRightHand);
    StickWeaponScript* a = stick(s, "A");
    StickWeaponScript* b = stick(s, "B");

    // A body part without a pick-up (the fist) takes nothing: only hands do.
    EXPECT_EQ(s.obj("P/Fist_Left")->getComponent<PickUpWeapon>(), nullptr);

    handTouches(*left, a->gameObject());
    ASSERT_TRUE(a->used);
    EXPECT_TRUE(a->ofPlayer);
    EXPECT_EQ(a->gameObject().layer(), layer(s, "WeaponPlayer"));
    // The holding joint: on, to the hand, 16 Hz, breaks above 3000.
    vx::FixedJoint* j = a->fixedJoint.get();
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->enabled());
    EXPECT_EQ(j->connectedBody(), left->rg2d.get());
    EXPECT_EQ(j->frequency(), 16);
    EXPECT_EQ(j->breakForce(), 3000);

    // A holding hand takes no second weapon; another hand takes no held one.
    handTouches(*left, b->gameObject());
    EXPECT_FALSE(b->used);
    handTouches(*hand(s, "E", kLeftHand), a->gameObject());
    EXPECT_TRUE(a->ofPlayer) << "still the player's";
    EXPECT_EQ(a->gameObject().parentObject(), &left->gameObject());

    // A dead fighter's hand takes nothing.
    s.health("E")->death();
    handTouches(*hand(s, "E", kRightHand), b->gameObject());
    EXPECT_FALSE(b->used);

    // Dropped: free at once, on the default layer, a root again; the hand
    // stays closed for 2 s of real time, whatever the time scale.
    left->_freeWeapon();
    EXPECT_FALSE(a->used);
    EXPECT_EQ(a->gameObject().parentObject(), nullptr);
    EXPECT_EQ(a->gameObject().layer(), 0);
    EXPECT_FALSE(a->fixedJoint->enabled());
    s.world.time().setTimeScale(0.05f);
    s.seconds(1.9);
    handTouches(*left, b->gameObject(), true);
    EXPECT_FALSE(b->used) << "within the cool-down";
    s.seconds(0.2);
    EXPECT_FALSE(left->picked);
    handTouches(*left, b->gameObject(), true);
    EXPECT_TRUE(b->used) << "a persisting contact takes it after the cool-down";
    (void)right;
}

TEST(PickUp, EitherPieceOfANunchakuTakesTheChainByItsFirstPiece) {
    for (const char* touched : {"N/Rod1", "N/Rod2"}) {
        SCOPED_TRACE(touched);
        json rod1 = weapon("Rod1", {0, 0}, {{"isNunchake", true}, {"stickChil", "N/Rod2"}}, "NUNCHAKU");
        json rod2 = weapon("Rod2", {1.1f, 0}, {{"isNunchakeChil", true}, {"stickParent", "N/Rod1"}}, "NUNCHAKU");
        rod2["components"][2] = {{"type", "FixedJoint"}, {"connectedBody", "N/Rod1"}, {"frequency", 3}};
        json n = {{"name", "N"}, {"transform", {{"position", {0, -12}}}}, {"children", {rod1, rod2}}};
        Scene s({guiManager(), armed(Rig{}), n});
        s.frames(1);
        PickUpWeapon* h = hand(s, "P", kRightHand);
        StickWeaponScript* first = stick(s, "N/Rod1");
        StickWeaponScript* second = stick(s, "N/Rod2");
        handTouches(*h, *s.obj(touched));
        ASSERT_TRUE(h->picked);
        EXPECT_TRUE(first->used);
        EXPECT_TRUE(second->used);
        EXPECT_EQ(first->gameObject().parentObject(), &h->gameObject());
        EXPECT_EQ(second->gameObject().parentObject(), s.obj("N")) << "the second piece hangs on by its own link";
        EXPECT_EQ(second->gameObject().layer(), layer(s, "WeaponPlayer"));
        // The link stays as the scene made it.
        EXPECT_EQ(second->fixedJoint->frequency(), 3);
        EXPECT_TRUE(second->fixedJoint->enabled());
        // Still held a few seconds on (the hand does not count it as let go)...
        s.seconds(3);
        EXPECT_TRUE(h->picked);
        EXPECT_TRUE(first->used);
        // ...and the holder's death lets the whole chain go (its parts fall
        // apart a few frames after the death).
        s.health("P")->death();
        s.frames(8);
        EXPECT_FALSE(first->used);
        EXPECT_FALSE(second->used);
        EXPECT_EQ(first->gameObject().parentObject(), nullptr);
    }
}

TEST(HeldLayers, AHeldWeaponPassesItsHolderAndTheLimitsUntilTheLastHolderLetsGo) {
    Scene s({guiManager(), armed(Rig{}), armed(enemyRig()), weapon("A", {0, -12}), weapon("B", {3, -12}),
             weapon("C", {6, -12})});
    s.frames(1);
    ASSERT_TRUE(collide(s, "Player1", "WeaponPlayer"));
    ASSERT_TRUE(collide(s, "WeaponPlayer", "LIMIT"));
    PickUpWeapon* left = hand(s, "P", kLeftHand);
    PickUpWeapon* right = hand(s, "P", kRightHand);
    handTouches(*left, *weaponNamed(s, "A"));
    handTouches(*right, *weaponNamed(s, "B"));
    GameObject* c = weaponNamed(s, "C");
    handTouches(*hand(s, "E", kLeftHand), *c);
    EXPECT_FALSE(collide(s, "Player1", "WeaponPlayer"));
    EXPECT_FALSE(collide(s, "WeaponPlayer", "LIMIT"));
    EXPECT_FALSE(collide(s, "Enemy1", "WeaponEnemy"));
    // Each side's weapons still meet the other side and the other side's weapons.
    EXPECT_TRUE(collide(s, "Enemy1", "WeaponPlayer"));
    EXPECT_TRUE(collide(s, "Player1", "WeaponEnemy"));
    EXPECT_TRUE(collide(s, "WeaponPlayer", "WeaponEnemy"));

    // One hand lets go: the other hand's weapon still passes its holder.
    left->_freeWeapon();
    EXPECT_FALSE(collide(s, "Player1", "WeaponPlayer"));
    EXPECT_EQ(layer_hold::holders(s.world, layer(s, "Player1"), layer(s, "WeaponPlayer")), 1);
    right->_freeWeapon();
    EXPECT_TRUE(collide(s, "Player1", "WeaponPlayer"));
    EXPECT_TRUE(collide(s, "WeaponPlayer", "LIMIT"));
    EXPECT_FALSE(collide(s, "Enemy1", "WeaponEnemy")) << "the enemy still holds its weapon";

    // A held weapon that goes with its scene gives its pairs back.
    s.world.destroy(c);
    s.frames(1);
    EXPECT_TRUE(collide(s, "Enemy1", "WeaponEnemy"));
}

TEST(Drop, ABrokenJointDropsTheWeaponNextFrameAndTheHandTakesAgainTwoSecondsLater) {
    Scene s({guiManager(), armed(Rig{}), weapon("A", {0, -12}), weapon("B", {0, -30})});
    s.frames(1);
    PickUpWeapon* h = hand(s, "P", kRightHand);
    StickWeaponScript* a = stick(s, "A");
    handTouches(*h, a->gameObject());
    s.frames(2);
    ASSERT_TRUE(a->fixedJoint && a->fixedJoint->simulated());
    vx::Ref<vx::FixedJoint> old(a->fixedJoint.get());
    // Far beyond 3000 N of pull on the joint for one step.
    a->rg2d->addForce({0, -20000});
    s.frames(1);
    EXPECT_FALSE(old) << "the joint broke and went at the end of the frame";
    EXPECT_TRUE(a->used) << "noticed on the next frame";
    s.frames(1);
    EXPECT_FALSE(a->used);
    EXPECT_EQ(a->gameObject().parentObject(), nullptr);
    ASSERT_TRUE(a->fixedJoint);
    EXPECT_TRUE(a->fixedJoint) << "a fresh joint for the next holder";
    EXPECT_FALSE(a->fixedJoint->enabled());
    EXPECT_EQ(a->fixedJoint->breakForce(), 3000);
    EXPECT_TRUE(collide(s, "Player1", "WeaponPlayer"));
    EXPECT_TRUE(h->picked);
    s.seconds(1.9);
    EXPECT_TRUE(h->picked);
    s.seconds(0.15);
    EXPECT_FALSE(h->picked);
    StickWeaponScript* b = stick(s, "B");
    handTouches(*h, b->gameObject());
    EXPECT_TRUE(b->used);
}

TEST(Drop, TheHoldersDeathDropsItsWeapons) {
    Scene s({guiManager(), armed(Rig{}), armed(enemyRig()), weapon("A", {0, -12}), weapon("B", {3, -12})});
    s.frames(1);
    StickWeaponScript* a = stick(s, "A");
    StickWeaponScript* b = stick(s, "B");
    handTouches(*hand(s, "E", kLeftHand), a->gameObject());
    handTouches(*hand(s, "E", kRightHand), b->gameObject());
    ASSERT_TRUE(a->used && b->used);
    s.health("E")->death();
    s.frames(8);
    for (StickWeaponScript* w : {a, b}) {
        SCOPED_TRACE(w->gameObject().name());
        EXPECT_FALSE(w->used);
        EXPECT_EQ(w->gameObject().parentObject(), nullptr) << "not taken along when the dead fighter is destroyed";
        EXPECT_FALSE(w->ofPlayer) << "keeps the side of its last holder";
    }
    EXPECT_TRUE(collide(s, "Enemy1", "WeaponEnemy"));
    // The dead enemy goes after 4 s; its weapons stay on the level.
    s.seconds(4.5);
    EXPECT_EQ(s.obj("E"), nullptr);
    EXPECT_NE(weaponNamed(s, "A"), nullptr);
}

TEST(NoDamageWindow, AScoredHitOpensItAndItClosesAQuarterSecondAfterTheLastHit) {
    Scene s({guiManager(), armed(Rig{}), armed(enemyRig()), weapon("A", {0, -12})});
    s.frames(1);
    handTouches(*hand(s, "P", kRightHand), *weaponNamed(s, "A"));
    StickWeaponScript* a = stick(s, "A");
    GameObject& w = a->gameObject();
    const Vec2 at = s.obj("E/HeadPlayer")->transform().position().xy();
    touch(*s.part("E", "HeadPlayer"), w, at);
    EXPECT_EQ(s.health("E")->dame, 1);
    EXPECT_TRUE(a->blockdame);
    // A second part struck at once: the window is open, no damage.
    s.frames(1);
    touch(*s.part("E", "2Quad_NECT (2)_1_top"), w, at);
    EXPECT_EQ(s.health("E")->dame, 1);
    // Calls keep it open: at 0.2 s another scored contact extends it.
    s.seconds(0.2);
    a->resetBlockDame();
    s.seconds(0.2);
    EXPECT_TRUE(a->blockdame) << "0.4 s after the first hit, 0.2 s after the last";
    s.seconds(0.32);
    EXPECT_FALSE(a->blockdame);
    EXPECT_EQ(a->countBlockDame, 0);
    touch(*s.part("E", "1Quad_Nect (1)_2_bot"), w, at);
    EXPECT_EQ(s.health("E")->dame, 2) << "scores again once the window closed";
}

TEST(WeaponClash, TwoWeaponsBounceOffEachOtherOncePerSecond) {
    Rig e = enemyRig();
    e.x = 7;
    Scene s({guiManager(), armed(Rig{}), armed(e), weapon("A", {0, -12}), weapon("B", {3, -12})});
    s.frames(1);
    handTouches(*hand(s, "P", kRightHand), *weaponNamed(s, "A"));
    handTouches(*hand(s, "E", kLeftHand), *weaponNamed(s, "B"));
    StickWeaponScript* a = stick(s, "A");
    StickWeaponScript* b = stick(s, "B");
    // Keep the bodies still so the one push shows as the velocity.
    for (StickWeaponScript* w : {a, b}) {
        w->fixedJoint->setEnabled(false);
        w->rg2d->setVelocity({0, 0});
    }
    const Vec2 pa = a->gameObject().transform().position().xy();
    const Vec2 pb = b->gameObject().transform().position().xy();
    const Vec2 mid = (pa + pb) * 0.5f;
    auto contact = [&](StickWeaponScript& self, StickWeaponScript& other, bool stay) {
        vx::Collision c;
        c.gameObject = &other.gameObject();
        c.rigidbody = other.rg2d.get();
        c.contacts.push_back({mid, {0, 1}, 0});
        if (stay) self.onCollisionStay(c);
        else self.onCollisionEnter(c);
    };
    contact(*a, *b, false);
    contact(*b, *a, false);
    EXPECT_TRUE(a->attacked && a->contactWeapon);
    EXPECT_TRUE(b->attacked && b->contactWeapon);
    s.frames(1);
    // Each pushed away from the meeting point.
    EXPECT_LT(Vec2::dot(a->rg2d->velocity(), pb - pa), 0);
    EXPECT_LT(Vec2::dot(b->rg2d->velocity(), pa - pb), 0);
    const Vec2 va = a->rg2d->velocity();
    s.seconds(0.9);
    a->rg2d->setVelocity({0, 0});
    contact(*a, *b, true);
    s.frames(1);
    EXPECT_NEAR(a->rg2d->velocity().length(), 0, 1e-3f) << "no second bounce within 1 s";
    s.seconds(0.2);
    contact(*a, *b, true);
    s.frames(1);
    EXPECT_GT(a->rg2d->velocity().length(), 0.5f * va.length());
}

TEST(AutoSwing, AWeaponSwingsAtItsOpponentsZoneOnly) {
    json zone = [](const char* name, const char* tag, float x) {
        return json{{"name", name},
                    {"tag", tag},
                    {"transform", {{"position", {x, -12}}}},
                    {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})}};
    }("EnemyZone", "SLOWTRIGGER", 4);
    json ownZone = zone;
    ownZone["name"] = "OwnZone";
    ownZone["tag"] = "SLOW_PLAYER";
    json w = weapon("A", {0, -12});
    w["children"] = json::array({{{"name", "Sensor"},
                                  {"transform", {{"position", {0.5, 0}}}},
                                  {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}},
                                                              {{"type", "AutoStickAttack"}}})}}});
    Scene s({guiManager(), armed(Rig{}), w, zone, ownZone});
    s.frames(1);
    handTouches(*hand(s, "P", kRightHand), *weaponNamed(s, "A"));
    StickWeaponScript* a = stick(s, "A");
    a->fixedJoint->setEnabled(false);
    a->rg2d->setVelocity({0, 0});
    auto* sensor = weaponNamed(s, "A")->findChild("Sensor")->getComponent<AutoStickAttack>();
    sensor->onTriggerEnter(*s.obj("OwnZone")->getComponent<vx::Collider>());
    EXPECT_FALSE(a->attacked) << "its own side's zone";
    sensor->onTriggerEnter(*s.obj("EnemyZone")->getComponent<vx::Collider>());
    EXPECT_TRUE(a->attacked);
    s.frames(1);
    const Vec2 towards = s.obj("EnemyZone")->transform().position().xy() - sensor->transform().position().xy();
    EXPECT_GT(Vec2::dot(a->rg2d->velocity().normalized(), towards.normalized()), 0.9f);
    s.seconds(1.05);
    EXPECT_FALSE(a->attacked);
}

// --- Firearms ---------------------------------------------------------------

namespace {

// The level's pool of `poolSize` bullets of the test template "TestBullet"
// (on the "Hazard" layer, 10 units/s), with its sound source.
json bulletPool(int poolSize) {
    return {{"name", "Pool"},
            {"components", json::array({{{"type", "AudioSource"}, {"playOnAwake", false}},
                                        {{"type", "BulletPoolingManager"},
                                         {"prefBullet", "TestBullet"},
                                         {"numberBullet", poolSize},
                                         {"ad", "Pool"}}})}};
}

json gun(const std::string& name, Vec2 at, bool mac10) {
    json g = weapon(name, at, json::object(), mac10 ? "MAC10" : "PISTOL");
    g["components"].push_back({{"type", "PistolWeaponScript"},
                               {"MAC10", mac10},
                               {"Stick", name},
                               {"sprMuzz", name + "/Muzzle"},
                               {"posStart", name + "/Start"},
                               {"posEnd", name + "/End"},
                               {"posDirectionAdForce", name + "/Forward"}});
    g["children"] = json::array({{{"name", "Muzzle"}, {"components", json::array({{{"type", "SpriteRenderer"}}})}},
                                 {{"name", "Start"}, {"transform", {{"position", {1.0, 0}}}}},
                                 {{"name", "End"}, {"transform", {{"position", {2.0, 0}}}}},
                                 {{"name", "Forward"}, {"transform", {{"position", {1.0, 0}}}}}});
    return g;
}

BulletPoolingManager* pool(Scene& s) { return BulletPoolingManager::Instance(s.world); }

int flying(BulletPoolingManager& p) {
    int n = 0;
    for (auto& b : p.bulletPistol)
        if (b && b->shooted) ++n;
    return n;
}

}  // namespace

TEST(BulletPool, MadeAtLoadTakesTheFirstFreeBulletAndDropsShotsWhenFull) {
    Scene s({guiManager(), bulletPool(3)});
    s.frames(1);
    BulletPoolingManager* p = pool(s);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->go.size(), 3u);
    const std::size_t objects = s.world.objectCount();
    for (auto& b : p->go) EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(p->ad->mute) << "no SOUND preference: the shot sound is muted";

    p->_ChooseBullet({0, 0, 0}, {1, 0, 0});
    p->_ChooseBullet({0, 2, 0}, {0, 1, 0});
    EXPECT_TRUE(p->go[0]->activeSelf());
    EXPECT_TRUE(p->go[1]->activeSelf());
    EXPECT_FALSE(p->go[2]->activeSelf());
    // The first bullet comes back: the next shot takes it, not the third.
    p->go[0]->setActive(false);
    EXPECT_FALSE(p->bulletPistol[0]->shooted);
    p->_ChooseBullet({5, 5, 0}, {-1, 0, 0});
    EXPECT_TRUE(p->go[0]->activeSelf());
    EXPECT_EQ(p->go[0]->transform().position().xy(), Vec2(5, 5));
    EXPECT_NEAR(p->go[0]->transform().rotation(), 180, 1e-3f);
    p->_ChooseBullet({0, -2, 0}, {0, -1, 0});
    p->_ChooseBullet({0, -4, 0}, {0, -1, 0});  // all three fly: dropped
    EXPECT_EQ(p->dropped, 1);
    EXPECT_EQ(flying(*p), 3);
    EXPECT_EQ(s.world.objectCount(), objects) << "shots never create objects";

    // Straight on at constant speed, with no lifetime: 30 s later the bullet
    // aimed up is 300 units on and still out of the pool.
    s.seconds(30);
    EXPECT_TRUE(p->go[1]->activeSelf());
    EXPECT_NEAR(p->go[1]->transform().position().x, 0, 1e-3f);
    EXPECT_NEAR(p->go[1]->transform().position().y, 2 + 300, 0.5f);
    EXPECT_EQ(s.world.objectCount(), objects);
}

TEST(BulletPool, APlatformOrABodyPartStopsABullet) {
    json floor = {{"name", "Floor"},
                  {"tag", "platform"},
                  {"transform", {{"position", {5, 0}}}},
                  {"components", json::array({{{"type", "BoxCollider"}, {"size", {1, 10}}}})}};
    Scene s({guiManager(), armed(enemyRig()), bulletPool(2), floor});
    s.frames(1);
    BulletPoolingManager* p = pool(s);
    ASSERT_EQ(p->go.size(), 2u);
    // Towards the wall: it stops there (the physics reports the trigger).
    p->_ChooseBullet({0, 0, 0}, {1, 0, 0});
    s.seconds(1);
    EXPECT_FALSE(p->go[0]->activeSelf());
    EXPECT_FALSE(p->bulletPistol[0]->shooted);
    // A body part it strikes takes damage and takes the bullet out.
    p->_ChooseBullet({0, -10, 0}, {1, 0, 0});
    GameObject* b = p->go[0].get();
    ASSERT_TRUE(b->activeSelf());
    SwapColorOnHit* head = s.part("E", "HeadPlayer");
    touch(*head, *b, head->gameObject().transform().position().xy());
    EXPECT_EQ(s.health("E")->dame, 2);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(p->bulletPistol[0]->shooted);
}

TEST(Firearm, AHeldGunFiresOnItsCadenceWithKickThenJoltAndAFreeGunHoldsItsTimer) {
    Scene s({guiManager(), armed(Rig{}), bulletPool(6), gun("G", {0, -12}, false)});
    // The holder's own bullets pass it here (the count of those in flight is checked).
    s.world.service<vx::Physics>().ignoreLayerCollision(layer(s, "Hazard"), layer(s, "Player1"));
    s.frames(1);
    auto* g = weaponNamed(s, "G")->getComponent<PistolWeaponScript>();
    StickWeaponScript* w = stick(s, "G");
    EXPECT_GE(g->timeShoot, 1.2f);
    EXPECT_LE(g->timeShoot, 1.6f);
    EXPECT_FALSE(weaponNamed(s, "G")->findChild("Muzzle")->getComponent<vx::SpriteRenderer>()->enabled());
    s.seconds(3);
    EXPECT_EQ(g->shotsFired, 0) << "a free gun never fires";
    EXPECT_EQ(g->timer, 0);

    handTouches(*hand(s, "P", kRightHand), *weaponNamed(s, "G"));
    ASSERT_TRUE(w->used);
    // The gun alone: no joint, no velocity, so each push shows as a velocity.
    w->fixedJoint->setEnabled(false);
    w->rg2d->setVelocity({0, 0});
    g->timer = g->timeShoot - 0.01f;
    s.frames(1);  // the sequence starts: the kick
    const Vec2 forward = (weaponNamed(s, "G")->findChild("Forward")->transform().position() - weaponNamed(s, "G")->transform().position()).xy();
    s.frames(1);
    EXPECT_LT(Vec2::dot(w->rg2d->velocity(), forward), 0) << "the kick points away from the forward point";
    w->rg2d->setVelocity({0, 0});
    w->rg2d->setAngularVelocity(0);
    s.seconds(0.8);
    EXPECT_GT(Vec2::dot(w->rg2d->velocity(), forward), 0) << "the jolt 0.8 s later points towards it";
    EXPECT_TRUE(weaponNamed(s, "G")->findChild("Muzzle")->getComponent<vx::SpriteRenderer>()->enabled());
    s.seconds(0.15);
    EXPECT_EQ(g->shotsFired, 1);
    EXPECT_EQ(flying(*pool(s)), 1);
    EXPECT_FALSE(weaponNamed(s, "G")->findChild("Muzzle")->getComponent<vx::SpriteRenderer>()->enabled());

    // Dropped on the way to the next shot, the timer stands; taken again, it runs on.
    const float stood = g->timer;
    EXPECT_GT(stood, 0.5f);
    hand(s, "P", kRightHand)->_freeWeapon();
    s.seconds(2.5);
    EXPECT_EQ(g->timer, stood);
    EXPECT_EQ(g->shotsFired, 1);
    handTouches(*hand(s, "P", kRightHand), *weaponNamed(s, "G"));
    s.frames(1);
    EXPECT_GT(g->timer, stood);
}

TEST(Firearm, AMac10FiresThreeBulletsATenthApartAndAFullPoolDropsTheRest) {
    // A free gun fires when asked (_Shoot); lying away from the fighters, its
    // bullets meet nothing.
    Scene s({guiManager(), armed(Rig{}), bulletPool(2), gun("M", {0, -12}, true)});
    s.frames(1);
    auto* m = weaponNamed(s, "M")->getComponent<PistolWeaponScript>();
    BulletPoolingManager* p = pool(s);
    m->_Shoot();
    s.seconds(0.8 + 0.1 + 0.05);
    EXPECT_EQ(m->shotsFired, 1);
    EXPECT_EQ(flying(*p), 1);
    s.seconds(0.1);
    EXPECT_EQ(m->shotsFired, 2);
    EXPECT_EQ(flying(*p), 2);
    s.seconds(0.1);
    EXPECT_EQ(m->shotsFired, 3) << "a burst is three shots";
    EXPECT_EQ(flying(*p), 2) << "two free bullets: the third shot launches nothing";
    EXPECT_EQ(p->dropped, 1);
}

// --- Saw blade -----------------------------------------------------------------

TEST(SawBlade, SilentUnlessSoundIsOnAndPlaysOnceAContactBegins) {
    for (int sound : {-1, 0, 1}) {
        SCOPED_TRACE(sound);
        vx::World w;
        if (sound >= 0) w.service<vx::PrefsService>().store().setInt("SOUND", sound);
        ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects":[{"template":"Weapons/SawBlade","name":"Saw"}]})"));
        w.advanceFrames(1);
        auto* saw = w.find("Saw")->getComponent<SawBladeScript>();
        vx::AudioSource* src = saw->source.get();
        ASSERT_NE(src, nullptr);
        EXPECT_EQ(src->mute, sound != 1);
        EXPECT_FALSE(src->isPlaying());
        saw->onCollisionEnter(vx::Collision{});
        EXPECT_TRUE(src->isPlaying());
        w.advanceSeconds(1);
        EXPECT_FALSE(src->isPlaying()) << "once, not looping";
    }
}
