// The driver of the second player of the two-player match: copies the axes
// "Horizontal2" and "Vertical2" into the fighter's movement controller.
#pragma once

#include "fighter/PlayerDriver.h"

class PlayerNumberTwoMovement : public PlayerDriver {
public:
    PlayerNumberTwoMovement() : PlayerDriver("Horizontal2", "Vertical2") {}

    // The most recently started driver of this class.
    static inline vx::Ref<PlayerNumberTwoMovement> Instance;

    void onStart() override;
};
