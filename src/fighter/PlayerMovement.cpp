#include "fighter/PlayerMovement.h"

#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"

void PlayerMovement::onStart() {
    Instance = this;
    healthPlayer = gameObject().getComponent<HealthScript>();
}

void PlayerMovement::onUpdate() {
    auto& input = world().service<vx::Input>();
    if (MovementScript* m = movement.get()) m->setHV(input.axis("Horizontal"), input.axis("Vertical"));
}

int PlayerMovement::perHealthLeft() const {
    HealthScript* h = healthPlayer.get();
    return h ? h->perHealthLeft() : 0;
}

void PlayerMovement::resetDameHealth() {
    if (HealthScript* h = healthPlayer.get()) h->resetDame();
}

void PlayerMovement::revivePlayer() {
    if (HealthScript* h = healthPlayer.get()) h->RevivePlayer();
}

VX_COMPONENT(PlayerMovement) { t.field("movement", &PlayerMovement::movement); }
