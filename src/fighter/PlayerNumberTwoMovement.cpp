/*
 * Starting the second driver publishes it in a singleton slot separate from PlayerMovement's, then
 * finds its health.
 */
#include "fighter/PlayerNumberTwoMovement.h"

#include "fighter/MovementScript.h"
#include "platform/data/registry.h"

void PlayerNumberTwoMovement::onStart() {
    setInstance(world(), this);
    findHealth();
}

VX_COMPONENT(PlayerNumberTwoMovement) {
    t.field<vx::Ref<MovementScript>>("movement", &PlayerNumberTwoMovement::movement);
}
