/*
 * A task started in onStart finds the hand, creates the weapon at its grip point, waits one frame
 * and then has the hand take it. A missing grip or a template without StickWeaponScript ends the
 * task with an error, leaving held false.
 */
#include "weapons/StartingWeapon.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scenes.h"
#include "weapons/PickUpWeapon.h"
#include "weapons/StickWeaponScript.h"

namespace {
PickUpWeapon* handOf(const vx::GameObject& fighter, bool left) {
    // Returns the first hand whose side matches, or null when the fighter has none.
    for (PickUpWeapon* p : fighter.getComponentsInChildren<PickUpWeapon>())
        if (p->isLeft == left) return p;
    return nullptr;
}
}  // namespace

void StartingWeapon::onStart() {
    if (!weapon) return;
    startTask(arm());
}

vx::Task StartingWeapon::arm() {
    const PickUpWeapon* hand = handOf(gameObject(), leftHand);
    const vx::GameObject* grip = hand ? hand->pointWeapon.get() : nullptr;
    if (!grip) {
        vx::log::error("StartingWeapon on " + gameObject().name() + ": no " + (leftHand ? "left" : "right") +
                       " hand with a grip point to hold the weapon");
        co_return;
    }
    // The template is instantiated before it can be checked, so an object that proves not to be a
    // weapon stays in the world.
    vx::GameObject* w = vx::instantiate(world(), weapon, grip->transform().position(), 0);
    StickWeaponScript* stick = w ? w->getComponent<StickWeaponScript>() : nullptr;
    if (!stick) {
        vx::log::error("StartingWeapon on " + gameObject().name() + ": the template is not a weapon");
        co_return;
    }
    made = stick;
    // The weapon's and the hand's own start-up run before the hand can hold it.
    co_await vx::nextFrame();
    // Weapon and hand are both looked up again, because either may have gone during the wait.
    StickWeaponScript* s = made.get();
    PickUpWeapon* p = handOf(gameObject(), leftHand);
    // The hand may have taken it already on touching it at the grip point.
    held = s && p && (p->heldPiece() == s || p->take(*s));
    if (!held) vx::log::warning("StartingWeapon on " + gameObject().name() + ": the hand could not take the weapon");
}

VX_COMPONENT(StartingWeapon) {
    t.field("weapon", &StartingWeapon::weapon);
    t.field("leftHand", &StartingWeapon::leftHand);
}
