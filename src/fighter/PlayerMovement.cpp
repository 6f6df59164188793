/*
 * Starting this driver publishes it as its world's instance, then finds the fighter's health.
 */
#include "fighter/PlayerMovement.h"

#include "fighter/MovementScript.h"
#include "platform/data/registry.h"

void PlayerMovement::onStart() {
    setInstance(world(), this);
    findHealth();
}

VX_COMPONENT(PlayerMovement) { t.field<vx::Ref<MovementScript>>("movement", &PlayerMovement::movement); }
