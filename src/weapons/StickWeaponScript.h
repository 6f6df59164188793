// A weapon that fighters pick up and hold. Entry point for the weapons work:
// the state a body part reads when a weapon touches it (through HeldWeapon)
// and the two reactions it asks for; holding, swinging and recoil are filled
// in by the weapons work (the reactions are no-ops until then).
#pragma once

#include "platform/core/math.h"
#include "weapons/HeldWeapon.h"

class StickWeaponScript : public HeldWeapon {
public:
    // The weapon is held.
    bool used = false;
    // No-damage window open: the weapon scores no hit.
    bool blockdame = false;
    // The holder is on the player's side.
    bool ofPlayer = false;

    bool isHeld() const override { return used; }
    bool heldByPlayer() const override { return ofPlayer; }
    bool damageBlocked() const override { return blockdame; }
    // The TypeAttack on the weapon's object.
    std::optional<TYPE_ATTACK> attackKind() const override;
    // Recoil push after the weapon struck a body part.
    void addFoce_(vx::Vec2 direction) override;
    // Opens or extends the no-damage window after a scoring hit.
    void resetBlockDame() override;
};
