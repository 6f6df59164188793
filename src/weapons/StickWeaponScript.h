// A weapon that fighters pick up and hold. Entry point for the weapons work:
// the state a body part reads when a weapon touches it and the two reactions
// it asks for; holding, swinging and recoil are filled in by the weapons work
// (the reactions are no-ops until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

class StickWeaponScript : public vx::Component {
public:
    // The weapon is held.
    bool used = false;
    // No-damage window open: the weapon scores no hit.
    bool blockdame = false;
    // The holder is on the player's side.
    bool ofPlayer = false;

    // Recoil push after the weapon struck a body part.
    void addFoce_(vx::Vec2 direction);
    // Opens or extends the no-damage window after a scoring hit.
    void resetBlockDame();
};
