// SwapColorOnHit: automatic attacks of attacking parts inside opposing trigger
// zones, and the push of a leg that holds a weapon.
#include "fighter/MovementScript.h"
#include "fighter/SwapColorOnHit.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "state/MatchConductor.h"
#include "weapons/PickUpWeapon.h"

using vx::GameObject;
using vx::Vec2;

namespace {
Vec2 pos2(const GameObject& o) { return o.transform().position().xy(); }
}  // namespace

void SwapColorOnHit::onTriggerEnter(vx::Collider& other) { checkAutoAttack(other); }

void SwapColorOnHit::onTriggerStay(vx::Collider& other) {
    checkAutoAttack(other);
    checkWeaponLeg(other);
}

// Runs on entering a zone and again while staying in it, so a target that was blocked on entry can
// still be attacked once its block ends.
void SwapColorOnHit::checkAutoAttack(vx::Collider& other) {
    if (!autoAttack || isHit || blockdame || attacked) return;
    GameObject& zone = other.gameObject();
    if (!zone.compareTag(tagTriggerCheckAttack)) return;
    // The handler is looked up through the zone's parents, so the trigger may be a child object of
    // the part it stands for.
    SwapColorOnHit* target = zone.getComponentInParent<SwapColorOnHit>();
    if (!target || !MatchConductor::Instance(world())) return;
    // Outside boxer mode an unblocked target is enough; in boxer mode its isHit must be set as
    // well.
    if (!MatchConductor::flags(world()).modeBoxer) {
        if (target->blockdame) return;
    } else {
        if (!target->isHit || target->blockdame) return;
        GameObject* zoneParent = zone.parentObject();
        vx::log::info((zoneParent ? zoneParent->name() : std::string()) + zone.name() + " @attack by @" +
                      gameObject().name());
    }
    attacked = true;
    addForce_Attack(pos2(zone) - position2());
}

void SwapColorOnHit::addForce_Attack(Vec2 direction) {
    if (delayAddForce) return;
    // A ratio of 100 skips the draw. Otherwise r lies between 1 and 100 and must fall below the
    // ratio: 40 lets about 39 in 100 swings through, and 1 or less lets none through.
    if (ratioAttack != 100) {
        const float r = world().random().range(1.0f, 100.0f);
        if (r >= ratioAttack) return;
    }
    vx::RigidBody* rb = rg2d.get();
    GameObject* point = trans_pointAT.get();
    if (!rb || !point) return;
    // Not normalised: the farther the target, the stronger the swing.
    rb->addForceAtPosition(direction * power * ratioPowerAttack, pos2(*point), vx::ForceMode::Force);
    startTask(releaseAttacked());
}

vx::Task SwapColorOnHit::releaseAttacked() {
    co_await vx::waitRealSeconds(1);
    attacked = false;
}

// Pushes the whole fighter away from the touched object through its movement controller, not just
// this leg. As it is called from the stay event, the push repeats while the overlap lasts, at most
// once per half second of real time.
void SwapColorOnHit::checkWeaponLeg(vx::Collider& other) {
    if (bolbox || !fixWeapon) return;
    PickUpWeapon* p = pickUp.get();
    if (!p || !p->picked) return;
    if (tagHit.empty() || !other.gameObject().compareTag(tagHit)) return;
    if (blockAddforceFixLeg) return;
    if (MovementScript* m = movement.get()) m->add_force(position2() - pos2(other.gameObject()));
    blockAddforceFixLeg = true;
    startTask(releaseWeaponLeg());
}

vx::Task SwapColorOnHit::releaseWeaponLeg() {
    co_await vx::waitRealSeconds(0.5);
    blockAddforceFixLeg = false;
}
