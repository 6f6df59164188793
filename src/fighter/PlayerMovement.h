// The driver of the player: every frame it copies the joystick
// axes "Horizontal" and "Vertical" into the fighter's movement controller,
// and it forwards the health queries and the revive to the fighter's health.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

class MovementScript;
class HealthScript;

class PlayerMovement : public vx::Component {
public:
    // The most recently started driver of this class.
    static inline vx::Ref<PlayerMovement> Instance;

    // The fighter's movement controller.
    vx::Ref<MovementScript> movement;
    // The health on the same object, found at start.
    vx::Ref<HealthScript> healthPlayer;

    int perHealthLeft() const;
    void resetDameHealth();
    void revivePlayer();

    void onStart() override;
    void onUpdate() override;
};
