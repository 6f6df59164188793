/*
 * Feeds two input axes to the movement controller every frame and forwards health requests to the
 * fighter's HealthScript. Those requests go through healthPlayer, which findHealth fills from the
 * same object; while it is empty they do nothing or return 0 or false.
 */
#include "fighter/PlayerDriver.h"

#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

void PlayerDriver::findHealth() { healthPlayer = gameObject().getComponent<HealthScript>(); }

void PlayerDriver::onUpdate() {
    auto& input = world().service<vx::Input>();
    if (MovementScript* m = movement.get()) m->setHV(input.axis(horizontal_), input.axis(vertical_));
}

int PlayerDriver::perHealthLeft() const {
    HealthScript* h = healthPlayer.get();
    return h ? h->perHealthLeft() : 0;
}

void PlayerDriver::resetDameHealth() {
    if (HealthScript* h = healthPlayer.get()) h->resetDame();
}

// A refused revive is not reported here.
void PlayerDriver::revivePlayer() {
    if (HealthScript* h = healthPlayer.get()) h->RevivePlayer();
}

bool PlayerDriver::reviveRunning() const {
    const HealthScript* h = healthPlayer.get();
    return h && h->reviveRunning();
}
