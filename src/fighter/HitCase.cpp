#include "fighter/HitCase.h"

#include "fighter/HeldWeapon.h"
#include "fighter/MovementScript.h"
#include "fighter/SwapColorOnHit.h"
#include "fighter/names.h"
#include "platform/core/object.h"

namespace {

// Damage by the part's object tag (not its kind): a HEAD-tagged part takes 2.
int damageByTag(const SwapColorOnHit& self) { return self.gameObject().compareTag(names::tag::Head) ? 2 : 1; }

}  // namespace

Hit classifyHit(const SwapColorOnHit& self, const vx::GameObject& other, std::optional<HitCase> after) {
    namespace tag = names::tag;
    // Whether the case `c` is still to be tried.
    auto tries = [&](HitCase c) { return !after || static_cast<int>(c) > static_cast<int>(*after); };
    Hit hit;
    const std::string& otherTag = other.tag();
    SwapColorOnHit* t = other.getComponent<SwapColorOnHit>();

    if (!after && self.blockdame) return hit;

    if (tries(HitCase::Spikes) && otherTag == tag::Spikes) {
        hit.kind = HitCase::Spikes;
        hit.damage = damageByTag(self);
        // An enemy's part takes spikes without slow motion, sound or booster.
        hit.slow = self.isPlayer;
        return hit;
    }

    if (tries(HitCase::Weapon) && otherTag == tag::WeaponStick) {
        HeldWeapon* weapon = other.getComponent<HeldWeapon>();
        hit.weapon = weapon;
        hit.metWeapon = true;
        if (!weapon) {
            hit.kind = HitCase::Abandoned;
            return hit;
        }
        // Only a held weapon of the other side with its damage window open;
        // otherwise the contact goes on like any other.
        if (weapon->isHeld() && !weapon->damageBlocked() && weapon->heldByPlayer() != self.isPlayer) {
            hit.kind = self.isHit ? HitCase::Weapon : HitCase::WeaponOnAttack;
            hit.damage = 1;
            return hit;
        }
    }

    // A player's attacking part against an enemy's (not in boxer mode).
    if (tries(HitCase::Clash) && self.isPlayer && !self.isHit && !self.modeBoxer && !self.modeBoxer_Fix &&
        otherTag == tag::EnemyAttack) {
        hit.party = t;
        if (!t) {
            hit.kind = HitCase::Abandoned;
            return hit;
        }
        if (!t->modeBoxer_Fix && t->enabled() && !t->blockdame) {
            hit.kind = HitCase::Clash;
            return hit;
        }
    }

    // Legs tagged "LEG" take no damage from attacking parts.
    if (tries(HitCase::Struck) && !self.tagHit.empty() && otherTag == self.tagHit) {
        hit.party = t;
        if (!t) {
            hit.kind = HitCase::Abandoned;
            return hit;
        }
        if (self.isHit && t->enabled() && !t->modeBoxer_Fix && !t->blockdame &&
            !self.gameObject().compareTag(tag::Leg)) {
            hit.kind = HitCase::Struck;
            hit.damage = damageByTag(self);
            return hit;
        }
    }

    if (tries(HitCase::HeadToHead) && self.isHead && self.isPlayer && !self.modeBoxer_Fix && otherTag == tag::Head) {
        hit.party = t;
        if (!t) {
            hit.kind = HitCase::Abandoned;
            return hit;
        }
        if (t->enabled() && !t->blockdame) {
            hit.kind = HitCase::HeadToHead;
            hit.damage = 2;
            hit.attackName = "BOUNCE";
            return hit;
        }
    }

    // Without a hit handler on the other object this case does not apply and
    // the bump is tried.
    if (tries(HitCase::BodyContact) && self.isHit && !self.isHead && !self.modeBoxer_Fix &&
        other.layer() != self.gameObject().layer() && t) {
        hit.party = t;
        if (t->tagName != self.tagName && t->isHit && !t->modeBoxer_Fix && t->enabled() && !t->blockdame) {
            hit.kind = HitCase::BodyContact;
            hit.damage = 1;
            hit.attackName = "BUTT";
            return hit;
        }
    }

    // Fighters of one side: nudge the other away, once per its cool-down.
    if (tries(HitCase::Bump) && !self.death && t) {
        hit.party = t;
        const MovementScript* tm = t->movement.get();
        if (!tm || tm->addForceFixAI) return hit;
        if (t->gameObject().parentObject() == self.gameObject().parentObject()) return hit;
        if (t->isPlayer != self.isPlayer) return hit;
        hit.kind = HitCase::Bump;
    }
    return hit;
}
