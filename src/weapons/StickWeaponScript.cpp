#include "weapons/StickWeaponScript.h"

#include "platform/core/object.h"
#include "platform/data/registry.h"

std::optional<TYPE_ATTACK> StickWeaponScript::attackKind() const {
    if (const TypeAttack* kind = gameObject().getComponent<TypeAttack>()) return kind->typeAttack;
    return std::nullopt;
}

void StickWeaponScript::addFoce_(vx::Vec2) {}

void StickWeaponScript::resetBlockDame() {}

VX_COMPONENT(StickWeaponScript) {}
