#include "fighter/PlayerMovement.h"

#include "fighter/MovementScript.h"
#include "platform/data/registry.h"

void PlayerMovement::onStart() {
    Instance = this;
    findHealth();
}

VX_COMPONENT(PlayerMovement) { t.field<vx::Ref<MovementScript>>("movement", &PlayerMovement::movement); }
