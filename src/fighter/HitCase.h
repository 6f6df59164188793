// Contact classification of a body part: which case a touch is, and who the
// parties are. Tried in this order, the first that matches wins:
//
//   Spikes              the other object is a hazard (or a bullet that hurts)
//   Weapon              a weapon held by the other side, open for damage;
//   WeaponOnAttack        the same weapon touching an attacking part
//   Clash               a player's fist or foot against an enemy's
//   Struck              a hittable part struck by the other side's attacking part
//   HeadToHead          the player's head against another head
//   BodyContact         hittable parts of two fighters of opposite sides
//   Bump                parts of two fighters of the same side
//
// The classification only reads: the part, the other object and, where there
// is one, the other part's hit handler. SwapColorOnHit applies the case (its
// contacts file). Three cases can hand the contact on to the next ones after
// they were applied (a shielded part on spikes or when struck; body contact
// between fighters whose roots are missing): classification then resumes after
// that case, reading the state as it is by then.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/math.h"

class SwapColorOnHit;
class HeldWeapon;
namespace vx {
class GameObject;
}

enum class HitCase {
    Spikes,
    Weapon,
    WeaponOnAttack,
    Clash,
    Struck,
    HeadToHead,
    BodyContact,
    Bump,
    // Nothing to do: the part is blocked, or no case matched.
    None,
    // The other object lacks a component its tag promises (a hit handler,
    // a weapon): processing stops.
    Abandoned,
};

struct Hit {
    HitCase kind = HitCase::None;
    // The other part's hit handler, once a case has looked at it (the part
    // keeps it as tempSwap), even when that case did not match.
    SwapColorOnHit* party = nullptr;
    // The weapon on the other object, once the weapon case has looked for it
    // (metWeapon; the part keeps it as stickWeapon, also when it is missing).
    HeldWeapon* weapon = nullptr;
    bool metWeapon = false;
    // Damage to this part if the case deals it (and to the other head in a
    // head-to-head: both take the same).
    int damage = 0;
    // Damage with slow motion, sound and the strength booster (changeHealth),
    // or the damage alone (changeHealthNotSlow: an enemy's part on spikes).
    bool slow = true;
    // The attack named in the hit text when it is not the attacker's kind.
    std::string_view attackName;
};

// Where a contact happened: X the first contact point, P this part's
// position, Q the other object's (2-D).
struct HitPoints {
    vx::Vec2 X, P, Q;
};

// Classifies a contact of `self` with `other`. With `after`, resumes with the
// cases after that one.
Hit classifyHit(const SwapColorOnHit& self, const vx::GameObject& other, std::optional<HitCase> after = {});
