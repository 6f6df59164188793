// The driver of the player: copies the joystick axes "Horizontal" and
// "Vertical" into the fighter's movement controller every frame.
#pragma once

#include "fighter/PlayerDriver.h"

class PlayerMovement : public PlayerDriver {
public:
    PlayerMovement() : PlayerDriver("Horizontal", "Vertical") {}

    // The most recently started driver of this class.
    static inline vx::Ref<PlayerMovement> Instance;

    void onStart() override;
};
