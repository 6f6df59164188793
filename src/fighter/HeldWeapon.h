// All the fighter knows of weapons (the weapons themselves, src/weapons,
// stand above the fighter and implement these two).
//
// HeldWeapon: what a body part's hit handler asks of a weapon that touches
// it: whether it is held and by which side, whether its no-damage window is
// open, the kind of attack it deals, and the two reactions after a scoring
// contact (recoil and reopening the window). The hit handler finds it on the
// object tagged "Weapon_Stick". A new weapon kind (another melee weapon, a
// firearm's held body) is a new component deriving from HeldWeapon, put on
// the weapon's object — the hit handler needs no change.
//
// WeaponHand: a hand that can take a weapon (the weapons' PickUpWeapon on the
// outer arm segments): whether it holds one, and dropping it when its holder
// dies.
#pragma once

#include <optional>

#include "fighter/TypeAttack.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

class HeldWeapon : public vx::Component {
public:
    // A fighter holds the weapon.
    virtual bool isHeld() const = 0;
    // Its holder is on the player's side.
    virtual bool heldByPlayer() const = 0;
    // Its no-damage window is open: the weapon scores no hit.
    virtual bool damageBlocked() const = 0;
    // The kind shown in the hit text; none when the weapon does not say (the
    // contact is then abandoned after the damage, before the text).
    virtual std::optional<TYPE_ATTACK> attackKind() const = 0;
    // Recoil after the weapon struck a body part, along `direction` (not
    // normalised: from the part towards the contact point).
    virtual void addFoce_(vx::Vec2 direction) = 0;
    // Opens or extends the no-damage window after a scoring contact.
    virtual void resetBlockDame() = 0;
    // The weapon's hit damaged the part (counted by the weapon's owner).
    virtual void scoredHit() {}
};

class WeaponHand : public vx::Component {
public:
    // The hand holds, or has just dropped, a weapon.
    bool picked = false;
    // Drops the held weapon (the holder died).
    virtual void _freeWeapon() = 0;
};
