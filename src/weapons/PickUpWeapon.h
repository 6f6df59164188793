// A hand that can take a weapon (on the outer arm segments of a fighter,
// whose hit handlers are flagged isLeg).
//
// When the hand touches a free weapon (tag "Weapon_Stick", not held) while
// the fighter lives and the hand is empty, the weapon is taken: placed at the
// grip point `pointWeapon`, turned and held (StickWeaponScript::SetupStick;
// touching either piece of a nunchaku takes the chain by its first piece).
// The hand then counts as holding (`picked`) until 2 s of real time after the
// weapon left it — when its joint broke or the holder died (_freeWeapon).
// After each pick-up the hand shows its grip trigger (the resource
// "TriggerFixWeapon") for 0.5 s of real time.
#pragma once

#include <string>

#include "fighter/HeldWeapon.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace vx {
class RigidBody;
}
class StickWeaponScript;
class MovementScript;
class HealthScript;
class SwapColorOnHit;

class PickUpWeapon : public WeaponHand {
public:
    // --- Scene settings ----------------------------------------------------
    // Where a taken weapon is placed (a child of the hand).
    vx::Ref<vx::GameObject> pointWeapon;
    // The left hand (the grips differ by hand).
    bool isLeft = false;

    // --- State -------------------------------------------------------------
    // picked (WeaponHand): the hand holds, or has just dropped, a weapon.
    // The weapon the hand last took: the touched piece (also a nunchaku's
    // second piece).
    vx::Ref<StickWeaponScript> stickWeapon;
    vx::Ref<vx::RigidBody> rg2d;
    // The fighter's body layer name (SetupScript::fix_nameOfLayer) and side.
    std::string layerName;
    bool ofPlayer = false;
    vx::Ref<MovementScript> movement;
    vx::Ref<HealthScript> health;
    vx::Ref<SwapColorOnHit> swapColor;
    vx::Ref<vx::GameObject> triggerFixWeapon;
    // A release has been noticed and the hand's reset scheduled.
    bool delayOff = false;

    // Takes `weapon` into this hand as a touch would (a free weapon, an empty
    // hand with its body and grip point); false when it cannot.
    bool take(StickWeaponScript& weapon);
    // Shows the grip trigger for 0.5 s of real time.
    void check_();
    // Drops the held weapon (the holder died). A stand-in can take the
    // request (the fighter tests record it).
    void _freeWeapon() override;
    // The hand is empty again 2 s of real time from now.
    void resetPickUp();
    // The piece the hand actually holds: the touched one, or the first piece
    // of the nunchaku whose second piece was touched.
    StickWeaponScript* heldPiece() const;

    void onStart() override;
    void onLateUpdate() override;
    void onCollisionEnter(const vx::Collision& collision) override;
    void onCollisionStay(const vx::Collision& collision) override;

private:
    void touched(const vx::Collision& collision);
    vx::Task hideTrigger();
    vx::Task emptyHand();
};
