// The two sensors on trigger children of a weapon. Each finds its weapon
// among its parents when it first becomes active.
//
// AutoStickAttack: when a trigger zone of the weapon's opponents enters the
// sensor ("SLOWTRIGGER" for a weapon of the player's side, "SLOW_PLAYER"
// otherwise) and the weapon is not already swinging, the weapon is thrown
// towards it (StickWeaponScript::attack_Stick at the sensor). Held or free: a
// free weapon keeps the side of its last holder.
//
// StickCheckOutPlatform: when a collider tagged "platform" leaves the sensor,
// the weapon's unIgnore flag is cleared.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

class StickWeaponScript;

class AutoStickAttack : public vx::Component {
public:
    vx::Ref<StickWeaponScript> stick;

    void onStart() override;
    void onTriggerEnter(vx::Collider& other) override;
};

class StickCheckOutPlatform : public vx::Component {
public:
    vx::Ref<StickWeaponScript> stick;

    void onStart() override;
    void onTriggerExit(vx::Collider& other) override;
};
