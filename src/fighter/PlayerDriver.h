// What the two player drivers share: every frame the driver copies its two
// joystick axes into the fighter's movement controller, and it forwards the
// health queries and the revive to the fighter's health.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

class MovementScript;
class HealthScript;

class PlayerDriver : public vx::Component {
public:
    // The fighter's movement controller.
    vx::Ref<MovementScript> movement;
    // The health on the same object, found at start.
    vx::Ref<HealthScript> healthPlayer;

    int perHealthLeft() const;
    void resetDameHealth();
    void revivePlayer();
    // A revive of this fighter is running.
    bool reviveRunning() const;

    void onUpdate() override;

protected:
    PlayerDriver(const char* horizontalAxis, const char* verticalAxis)
        : horizontal_(horizontalAxis), vertical_(verticalAxis) {}
    // Finds the health on the driver's own object.
    void findHealth();

private:
    const char* horizontal_;
    const char* vertical_;
};
