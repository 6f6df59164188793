/*
 * Contacts lead through touched() to take(), which hands the weapon to SetupStick and sets picked,
 * the flag that refuses further pick-ups. onLateUpdate then watches whether the held piece is
 * still a child of the hand, and once it is not, starts the delayed emptyHand that clears the
 * state. _freeWeapon starts the same reset from the holder's side. onStart must have found the
 * hand's body before take() can succeed.
 */
#include "weapons/PickUpWeapon.h"

#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "fighter/SetupScript.h"
#include "fighter/SwapColorOnHit.h"
#include "fighter/names.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scenes.h"
#include "platform/physics/physics.h"
#include "weapons/StickWeaponScript.h"

void PickUpWeapon::onStart() {
    vx::GameObject& go = gameObject();
    rg2d = go.getComponent<vx::RigidBody>();
    picked = false;
    // With no SetupScript above the hand, the layer name stays empty and the hand does not count
    // as the player's.
    if (const SetupScript* s = go.getComponentInParent<SetupScript>()) {
        layerName = s->fix_nameOfLayer;
        ofPlayer = s->nameLayer_body == names::tag::Player;
    }
    movement = go.getComponentInParent<MovementScript>();
    health = go.getComponentInParent<HealthScript>();
    swapColor = go.getComponent<SwapColorOnHit>();
    if (vx::GameObject* t = vx::instantiateResource(world(), names::resource::TriggerFixWeapon, &go)) {
        t->setTag(go.tag());
        if (const vx::GameObject* p = pointWeapon.get()) t->transform().setPosition(p->transform().position());
        else t->transform().setLocalPosition({0, 0, 0});
        t->setActive(false);
        triggerFixWeapon = t;
    }
}

void PickUpWeapon::onCollisionEnter(const vx::Collision& collision) { touched(collision); }

// A hand still resting on a weapon when picked clears gets no new enter event, so staying contacts
// are tried as well.
void PickUpWeapon::onCollisionStay(const vx::Collision& collision) { touched(collision); }

void PickUpWeapon::touched(const vx::Collision& collision) {
    if (picked) return;
    if (const HealthScript* h = health.get(); h && h->deathed) return;
    // The tag is looked for on the body's object first, since the collider that was hit may sit on
    // a child.
    const vx::GameObject* other = collision.rigidbody ? &collision.rigidbody->gameObject() : collision.gameObject;
    if (!other || !other->compareTag(names::tag::WeaponStick)) return;
    if (StickWeaponScript* weapon = other->getComponent<StickWeaponScript>()) take(*weapon);
}

bool PickUpWeapon::take(StickWeaponScript& weapon) {
    if (picked || weapon.used) return false;
    vx::RigidBody* hand = rg2d.get();
    const vx::GameObject* grip = pointWeapon.get();
    // A hand without its body or grip point cannot hold anything.
    if (!hand || !grip) return false;
    StickWeaponScript* taken = weapon.isNunchakeChil ? weapon.stickParent.get() : &weapon;
    if (!taken) return false;
    // Keeps the touched piece, while SetupStick runs on the chain's first piece; heldPiece() makes
    // the same step from one to the other.
    stickWeapon = &weapon;
    taken->SetupStick(*hand, grip->transform().position(), layerName, ofPlayer, movement.get(), this,
                      swapColor.get(), isLeft);
    picked = true;
    check_();
    return true;
}

StickWeaponScript* PickUpWeapon::heldPiece() const {
    StickWeaponScript* w = stickWeapon.get();
    if (w && w->isNunchakeChil) return w->stickParent.get();
    return w;
}

void PickUpWeapon::check_() {
    vx::GameObject* t = triggerFixWeapon.get();
    if (!t) return;
    t->setActive(true);
    startTask(hideTrigger());
}

vx::Task PickUpWeapon::hideTrigger() {
    co_await vx::waitRealSeconds(0.5);
    // Looked up again after the wait, as the trigger may have been destroyed meanwhile.
    if (vx::GameObject* t = triggerFixWeapon.get()) t->setActive(false);
}

void PickUpWeapon::onLateUpdate() {
    if (!picked || delayOff) return;
    const StickWeaponScript* w = heldPiece();
    // A weapon that was destroyed or has another parent fails this test. delayOff then keeps the
    // following frames from starting the reset again.
    if (w && w->gameObject().parentObject() == &gameObject()) return;
    delayOff = true;
    startTask(emptyHand());
}

void PickUpWeapon::resetPickUp() {
    if (picked) startTask(emptyHand());
}

vx::Task PickUpWeapon::emptyHand() {
    co_await vx::waitRealSeconds(2);
    // Until here picked blocks touched() and take(), so a weapon that has just fallen is not
    // grabbed back at once.
    picked = false;
    stickWeapon = nullptr;
    delayOff = false;
}

void PickUpWeapon::_freeWeapon() {
    StickWeaponScript* w = heldPiece();
    if (!w) return;
    w->resetStick();
    resetPickUp();
}

VX_COMPONENT(PickUpWeapon) {
    t.field("pointWeapon", &PickUpWeapon::pointWeapon);
    t.field("isLeft", &PickUpWeapon::isLeft);
}
