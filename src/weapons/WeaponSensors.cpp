/*
 * Turns trigger contacts on a weapon's child sensors into a swing push or a cleared flag on the
 * StickWeaponScript that each onStart looked up.
 */
#include "weapons/WeaponSensors.h"

#include "fighter/names.h"
#include "platform/core/object.h"
#include "platform/data/registry.h"
#include "platform/physics/collider.h"
#include "weapons/StickWeaponScript.h"

void AutoStickAttack::onStart() { stick = gameObject().getComponentInParent<StickWeaponScript>(); }

void AutoStickAttack::onTriggerEnter(vx::Collider& other) {
    StickWeaponScript* w = stick.get();
    // attacked is set while a swing push is active, so zones entering meanwhile add no second one.
    if (!w || w->attacked) return;
    const std::string_view sought = w->ofPlayer ? names::tag::SlowTrigger : names::tag::SlowPlayer;
    if (!other.gameObject().compareTag(sought)) return;
    const vx::Vec2 at = transform().position().xy();
    // The offset is not normalised: a zone at (5, 2) and the sensor at (3, 2) give (2, 0).
    w->attack_Stick(other.gameObject().transform().position().xy() - at, at);
}

void StickCheckOutPlatform::onStart() { stick = gameObject().getComponentInParent<StickWeaponScript>(); }

void StickCheckOutPlatform::onTriggerExit(vx::Collider& other) {
    StickWeaponScript* w = stick.get();
    if (w && w->unIgnore && other.gameObject().compareTag(names::tag::Platform)) w->unIgnore = false;
}

VX_COMPONENT(AutoStickAttack) {}
VX_COMPONENT(StickCheckOutPlatform) {}
