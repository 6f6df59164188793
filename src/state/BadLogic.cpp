#include "state/BadLogic.h"

void BadLogic::resetToDefaults() {
    win = false;
    lose = false;
    pause = false;
    ranger = 0.8f;
    rangerMoveScript = 6.0f;
    boosterStengh = false;
    useHealth = false;
    powerOfStick = 2000.0f;
    isVibration = false;
    speedVelocity = 0.0f;
}
