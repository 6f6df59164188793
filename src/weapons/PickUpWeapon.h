// A body part's weapon pick-up. Entry point for the weapons work: the flag a
// body part reads and the release it asks for at death; picking up and
// releasing are filled in by the weapons work (no-op until then).
#pragma once

#include "platform/core/component.h"

class PickUpWeapon : public vx::Component {
public:
    // The hand holds, or has just dropped, a weapon.
    bool picked = false;

    // Drops the held weapon.
    // Virtual so that a stand-in can take the request (the fighter tests record it).
    virtual void _freeWeapon();
};
