// The driver of the player: copies the joystick axes "Horizontal" and
// "Vertical" into the fighter's movement controller every frame.
#pragma once

#include "fighter/PlayerDriver.h"
#include "platform/core/scene_singleton.h"

class PlayerMovement : public PlayerDriver, public vx::SceneSingleton<PlayerMovement> {
public:
    PlayerMovement() : PlayerDriver("Horizontal", "Vertical") {}

    // Instance(world): the most recently started driver of this class.

    void onStart() override;
};
