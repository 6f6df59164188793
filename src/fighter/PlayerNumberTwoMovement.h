// The driver of the second player of the two-player match: copies the axes
// "Horizontal2" and "Vertical2" into the fighter's movement controller.
#pragma once

#include "fighter/PlayerDriver.h"
#include "platform/core/scene_singleton.h"

class PlayerNumberTwoMovement : public PlayerDriver, public vx::SceneSingleton<PlayerNumberTwoMovement> {
public:
    PlayerNumberTwoMovement() : PlayerDriver("Horizontal2", "Vertical2") {}

    // Instance(world): the most recently started driver of this class.

    void onStart() override;
};
