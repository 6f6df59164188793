#include "fighter/PlayerNumberTwoMovement.h"

#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"

void PlayerNumberTwoMovement::onStart() {
    Instance = this;
    healthPlayer = gameObject().getComponent<HealthScript>();
}

void PlayerNumberTwoMovement::onUpdate() {
    auto& input = world().service<vx::Input>();
    if (MovementScript* m = movement.get()) m->setHV(input.axis("Horizontal2"), input.axis("Vertical2"));
}

int PlayerNumberTwoMovement::perHealthLeft() const {
    HealthScript* h = healthPlayer.get();
    return h ? h->perHealthLeft() : 0;
}

void PlayerNumberTwoMovement::resetDameHealth() {
    if (HealthScript* h = healthPlayer.get()) h->resetDame();
}

void PlayerNumberTwoMovement::revivePlayer() {
    if (HealthScript* h = healthPlayer.get()) h->RevivePlayer();
}

VX_COMPONENT(PlayerNumberTwoMovement) { t.field("movement", &PlayerNumberTwoMovement::movement); }
