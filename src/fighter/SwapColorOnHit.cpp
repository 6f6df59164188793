// SwapColorOnHit: damage, the hit flash, the shield and damage-block windows,
// the hit text, the part's own pushes and the fling at death. The set-up, the
// contacts and the automatic attacks are in the SwapColorOnHit_*.cpp files
// beside this one.
#include "fighter/SwapColorOnHit.h"

#include "fighter/HealthScript.h"
#include "fighter/HeldWeapon.h"
#include "fighter/names.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/device/device.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "state/BadLogic.h"
#include "state/FightReports.h"

using vx::GameObject;
using vx::Vec2;

namespace {
Vec2 pos2(const GameObject& o) { return o.transform().position().xy(); }
}  // namespace

Vec2 SwapColorOnHit::position2() const { return pos2(gameObject()); }

// ---------------------------------------------------------------------------
// Damage, flash, windows

void SwapColorOnHit::changeHealth(int value) {
    fight::post(world(), fight::Blow{});
    const int m = !isPlayer && BadLogic::of(world()).boosterStengh ? 2 : 1;
    if (HealthScript* h = healthScript.get()) h->changeHealth(m * value);
    fight::post(world(), fight::Damaged{});
    if (isPlayer && isVibration) world().service<vx::Device>().vibrate();
}

// Skips the booster's doubling as well as the two reports and the vibration, so the value reaches
// the health script unchanged.
void SwapColorOnHit::changeHealthNotSlow(int value) {
    if (HealthScript* h = healthScript.get()) h->changeHealth(value);
}

void SwapColorOnHit::changeColorOnHit() { startTask(flash()); }

// The waits run in real time, so slow motion does not stretch the flash: with timedelay 0.3 the
// first tint shows for 0.2 s and the second for 0.3 s. Sprites tagged BlockColor keep their own
// colour and order throughout.
vx::Task SwapColorOnHit::flash() {
    auto paint = [this](vx::Color c, const int* order) {
        for (auto& r : spr)
            if (vx::SpriteRenderer* sr = r.get(); sr && !sr->gameObject().compareTag(names::tag::BlockColor)) {
                sr->color = c;
                if (order) sr->sortingOrder = *order;
            }
    };
    // Counted from the stored normal order, not the sprite's current one, so overlapping flashes
    // cannot lift the sprites higher and higher.
    const int raised = orderLayerNormal + 1;
    paint(colorHit, &raised);
    co_await vx::waitRealSeconds(timedelay / 1.5);
    // No order is passed here: the sprites stay raised until the last step restores colour and
    // order together.
    paint(colorHitA, nullptr);
    co_await vx::waitRealSeconds(timedelay);
    paint(colorNormal, &orderLayerNormal);
}

void SwapColorOnHit::startShield() {
    shield = true;
    startTask(shieldUntilEndOfFrame());
}

vx::Task SwapColorOnHit::shieldUntilEndOfFrame() {
    co_await vx::endOfFrame();
    shield = false;
}

// A call during a running block neither extends it nor starts a second timer: blocks asked for at
// 0 s and 0.2 s both end at 0.25 s.
void SwapColorOnHit::BlockDame_() {
    if (blockdame) return;
    blockdame = true;
    startTask(releaseBlock());
}

vx::Task SwapColorOnHit::releaseBlock() {
    co_await vx::waitRealSeconds(0.25);
    // The fighter may die while this wait is pending; the check keeps the old timer from lifting
    // the permanent block.
    if (!blockdame_death) blockdame = false;
}

void SwapColorOnHit::BlockDame_Death() {
    blockdame_death = true;
    blockdame = true;
}

void SwapColorOnHit::revivePlayer() {
    blockdame = false;
    death = false;
    blockdame_death = false;
    shield = false;
}

void SwapColorOnHit::startHitText(Vec2 at, const std::string& part, const std::string& attack) {
    startTask(hitText(at, part + " " + attack));
}

// The text is taken by value because the task outlives the caller's temporary string. A part
// without a root gets the green colour too.
vx::Task SwapColorOnHit::hitText(Vec2 at, std::string text) {
    co_await vx::endOfFrame();
    GameObject* root = gameObject().parentObject();
    const vx::Color color = root && root->compareTag(names::tag::Enemy) ? vx::Color{1, 0, 0, 1} : vx::Color{0, 1, 0, 1};
    fight::post(world(), fight::HitText{at, std::move(text), color});
}

// ---------------------------------------------------------------------------
// Pushes

void SwapColorOnHit::add_force(Vec2 direction, float ratio) {
    // A push that arrives during the cool-down is dropped, not queued.
    if (delayAddForce) return;
    const Vec2 d = direction.normalized();
    if (vx::RigidBody* rb = rg2d.get()) rb->addForce(d * BadLogic::of(world()).ranger * power * ratio, vx::ForceMode::Force);
    // The partner gets the same unit direction, reversed unless this part is a hand: with ratio 7
    // a leg passes on -7. The call goes to add_forceFix_Leg, which neither couples further nor
    // checks the cool-down, so two legs naming each other do not recurse.
    if (isLeg)
        if (SwapColorOnHit* coupled = LegLess.get()) coupled->add_forceFix_Leg(d, isHand ? ratio : -ratio);
    delayAddForce = true;
    startTask(releaseAddForce());
}

vx::Task SwapColorOnHit::releaseAddForce() {
    co_await vx::waitRealSeconds(0.1);
    delayAddForce = false;
}

void SwapColorOnHit::add_froce_fixStay(Vec2 direction, float ratio) {
    if (vx::RigidBody* rb = rg2d.get())
        rb->addForce(direction.normalized() * BadLogic::of(world()).ranger * power * ratio, vx::ForceMode::Force);
}

void SwapColorOnHit::add_forceFix_Leg(Vec2 direction, float ratio) {
    vx::RigidBody* rb = rg2d.get();
    if (!rb) return;
    // Hittable parts have no force point of their own: the share then acts
    // at the part's centre of mass.
    const Vec2 at = trans_pointAT ? pos2(*trans_pointAT) : rb->worldCenterOfMass();
    // The direction is used as given, so callers pass a unit vector; power is the receiving part's
    // own, not that of the leg sharing its push.
    rb->addForceAtPosition(direction * BadLogic::of(world()).ranger * ratio * power * 0.3f, at, vx::ForceMode::Force);
}

void SwapColorOnHit::add_froceOnDeath() {
    // The flag, the weapon's release and the trigger's switch-off come before the early return, so
    // they happen even for a part without a root or body.
    death = true;
    if (WeaponHand* p = gameObject().getComponent<WeaponHand>(); p && p->picked) p->_freeWeapon();
    if (GameObject* trigger = goTrigger.get()) trigger->setActive(false);
    GameObject* root = gameObject().parentObject();
    vx::RigidBody* rb = rg2d.get();
    if (!root || !rb) return;
    Vec2 d = position2() - pos2(*root);
    // The body flies outward from the root with x mirrored: an offset of (3, 4) becomes (-0.6,
    // 0.8). A leg's directionLate replaces whatever was worked out before it.
    if (isBody) {
        d = d.normalized();
        d.x = -d.x;
    }
    if (isLeg) d = directionLate;
    rb->addForce(d.normalized() * power * 2, vx::ForceMode::Force);
}

void SwapColorOnHit::Destroythisgo(float time) { world().destroy(&gameObject(), time); }

VX_COMPONENT(SwapColorOnHit) {
    t.field("nameTag", &SwapColorOnHit::nameTag);
    t.field("nameTagAttack", &SwapColorOnHit::nameTagAttack);
    t.field("isLeg", &SwapColorOnHit::isLeg);
    t.field("modeBoxer_Fix", &SwapColorOnHit::modeBoxer_Fix);
    t.field("LegLess", &SwapColorOnHit::LegLess);
    t.field("goTrigger", &SwapColorOnHit::goTrigger);
    t.field("directionLate", &SwapColorOnHit::directionLate);
    t.field("isColorLocal", &SwapColorOnHit::isColorLocal);
    t.field("ColorLocal", &SwapColorOnHit::ColorLocal);
}
