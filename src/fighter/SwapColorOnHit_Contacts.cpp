// SwapColorOnHit: applying a classified contact (HitCase.h). Every case is a
// plan, a list of steps in the order the case takes them; one loop runs the
// plans, so each step (a knock-back, damage, the flash, hit effects, the text,
// the shield, the blocks, the weapon's reactions) is written once.
#include <span>

#include "fighter/HeldWeapon.h"
#include "fighter/HitCase.h"
#include "fighter/MovementScript.h"
#include "fighter/SwapColorOnHit.h"
#include "fighter/TypeAttack.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "state/FightReports.h"
#include "state/Wardrobe.h"

using vx::GameObject;
using vx::Vec2;

namespace {

// The object a contact is with: the other collider's body's object (a
// collider without a body of its own stands for the body it belongs to), or
// the collider's own object for a static collider.
GameObject* otherObjectOf(const vx::Collision& c) {
    if (c.rigidbody) return &c.rigidbody->gameObject();
    return c.gameObject;
}

Vec2 pos2(const GameObject& o) { return o.transform().position().xy(); }

enum class Op : std::uint8_t {
    // Knock this fighter back from X and push this part from X (ratio).
    KnockBack,
    // The other fighter's knock-back, and the other part's push with this
    // part's ratio, along `dir`.
    PartyKnockBack,
    PartyPush,
    // Of this part or the other (`who`): flash, damage (Hit::damage), shield.
    Flash,
    Damage,
    Shield,
    // Hit effects (HiAManScript and HitCircleManager), or smoke, at X.
    Effects,
    Smoke,
    // The attacker's kind: its TypeAttack, or the weapon's. Without one the
    // contact is abandoned here, with the steps before it done.
    Kind,
    // An attacker of kind BULLET is taken out (back to its pool).
    BulletOff,
    // The floating text: this part's nameTag and the attack.
    Text,
    // The 0.25 s damage block of this part or the other.
    Block,
    // The weapon recoils (from the part towards X) / reopens its window.
    WeaponRecoil,
    WeaponReset,
    // The weapon is told that its hit did damage.
    WeaponScored,
    // Both fighters pushed from X along their roots; without both roots (or
    // the other's controller) the contact goes on to the next cases.
    PushRoots,
    // The other fighter nudged away from this part (and an enemy turns).
    Bump,
    // A shielded part takes no damage: the contact goes on to the next cases.
    PassIfShielded,
    // The steps up to EndIf run only if this part's shield is clear / the
    // other part's shield is clear / the other part is a head and this part's
    // shield is clear (each read when the step is reached).
    IfShieldClear,
    IfPartyShieldClear,
    IfPartyHeadAndShieldClear,
    EndIf,
};

enum class Who : std::uint8_t { Self, Party };
// This part's ratio: when struck (ratioAddForceDame) or in a clash (ratioAddForceHit).
enum class Ratio : std::uint8_t { Dame, Hit };
// Q - X (away from the contact, from the other part's view) or X - P (from
// this part towards the contact).
enum class Dir : std::uint8_t { FromContact, TowardsContact };

struct Step {
    Op op;
    Who who = Who::Self;
    Ratio ratio = Ratio::Dame;
    Dir dir = Dir::TowardsContact;
};

constexpr Step party(Op op) { return {op, Who::Party}; }

// clang-format off
constexpr Step kSpikes[] = {{Op::KnockBack}, {Op::PassIfShielded}, {Op::Flash}, {Op::Damage}, {Op::Effects},
                            {Op::Kind}, {Op::BulletOff}, {Op::Text}, {Op::Shield}, {Op::Block}};
constexpr Step kWeapon[] = {{Op::IfShieldClear}, {Op::Flash}, {Op::Damage}, {Op::WeaponScored}, {Op::Shield},
                            {Op::Kind}, {Op::Text}, {Op::Effects}, {Op::EndIf},
                            {Op::KnockBack}, {Op::WeaponRecoil}, {Op::Block}, {Op::WeaponReset}};
constexpr Step kWeaponOnAttack[] = {{Op::Smoke}, {Op::KnockBack}, {Op::WeaponRecoil}, {Op::Block}, {Op::WeaponReset}};
constexpr Step kClash[] = {{Op::PartyPush, Who::Party, Ratio::Hit, Dir::FromContact},
                           {Op::PartyKnockBack, Who::Party, Ratio::Hit, Dir::FromContact},
                           {Op::Smoke}, {Op::KnockBack, Who::Self, Ratio::Hit}, {Op::Shield},
                           {Op::Block}, party(Op::Block)};
constexpr Step kStruck[] = {{Op::KnockBack}, party(Op::PartyKnockBack), party(Op::PartyPush), {Op::PassIfShielded},
                            {Op::Flash}, {Op::Damage}, {Op::Effects}, {Op::Kind}, {Op::Text}, {Op::Shield},
                            {Op::Block}, party(Op::Block)};
constexpr Step kHeadToHead[] = {party(Op::PartyPush),
                                {Op::IfPartyShieldClear}, party(Op::Flash), party(Op::Damage), party(Op::Shield),
                                {Op::EndIf},
                                {Op::KnockBack},
                                {Op::IfShieldClear}, {Op::Flash}, {Op::Damage}, {Op::Text}, {Op::Effects},
                                {Op::Shield}, {Op::EndIf},
                                {Op::Block}, party(Op::Block)};
constexpr Step kBodyContact[] = {{Op::IfPartyHeadAndShieldClear}, {Op::Flash}, {Op::Damage}, {Op::Effects},
                                 {Op::Text}, {Op::Shield}, {Op::EndIf},
                                 {Op::PushRoots}, {Op::Block}, party(Op::Block)};
constexpr Step kBump[] = {party(Op::Bump)};
// clang-format on

std::span<const Step> planOf(HitCase c) {
    switch (c) {
    case HitCase::Spikes: return kSpikes;
    case HitCase::Weapon: return kWeapon;
    case HitCase::WeaponOnAttack: return kWeaponOnAttack;
    case HitCase::Clash: return kClash;
    case HitCase::Struck: return kStruck;
    case HitCase::HeadToHead: return kHeadToHead;
    case HitCase::BodyContact: return kBodyContact;
    case HitCase::Bump: return kBump;
    case HitCase::None:
    case HitCase::Abandoned: break;
    }
    return {};
}

}  // namespace

void SwapColorOnHit::knockBack(Vec2 x, float ratio) {
    const Vec2 away = position2() - x;
    if (MovementScript* m = movement.get()) m->add_force(away);
    add_force(away, ratio);
}

void SwapColorOnHit::onCollisionEnter(const vx::Collision& collision) {
    if (collision.contacts.empty()) return;
    const Vec2 X = collision.contacts[0].point;
    tempSwap = nullptr;
    if (blockdame) return;
    // A part whose set-up stopped early takes no part in contacts.
    if (!movement || !rg2d) return;
    GameObject* other = otherObjectOf(collision);
    if (!other) return;
    const HitPoints at{X, position2(), pos2(*other)};
    std::optional<HitCase> after;
    for (;;) {
        const Hit hit = classifyHit(*this, *other, after);
        if (hit.party) tempSwap = hit.party;
        if (hit.metWeapon) stickWeapon = hit.weapon;
        if (!applyHit(hit, *other, at)) return;
        after = hit.kind;
    }
}

bool SwapColorOnHit::applyHit(const Hit& hit, GameObject& other, const HitPoints& at) {
    SwapColorOnHit* t = hit.party;
    HeldWeapon* weapon = hit.kind == HitCase::Weapon || hit.kind == HitCase::WeaponOnAttack ? hit.weapon : nullptr;
    std::optional<TYPE_ATTACK> kind;
    // The part that took the damage: its side's opponent landed the hit.
    const SwapColorOnHit* damaged = nullptr;
    bool skipping = false;
    for (const Step& step : planOf(hit.kind)) {
        if (skipping) {
            skipping = step.op != Op::EndIf;
            continue;
        }
        SwapColorOnHit* who = step.who == Who::Self ? this : t;
        const float ratio = step.ratio == Ratio::Hit ? ratioAddForceHit : ratioAddForceDame;
        const Vec2 dir = step.dir == Dir::FromContact ? at.Q - at.X : at.X - at.P;
        switch (step.op) {
        case Op::KnockBack: knockBack(at.X, ratio); break;
        case Op::PartyKnockBack:
            if (MovementScript* tm = t->movement.get()) tm->add_force(dir);
            break;
        case Op::PartyPush: t->add_force(dir, ratio); break;
        case Op::Flash: who->changeColorOnHit(); break;
        case Op::Damage:
            damaged = who;
            if (who == this && !hit.slow) changeHealthNotSlow(hit.damage);
            else who->changeHealth(hit.damage);
            break;
        case Op::Shield: who->startShield(); break;
        case Op::Effects:
            fight::post(world(), fight::EffectAt{fight::Effect::HitSpark, at.X,
                                                 damaged && hit.kind != HitCase::Spikes
                                                     ? wardrobe::sparkOn(world(), damaged->isPlayer)
                                                     : vx::Color::clear()});
            break;
        case Op::Smoke:
            fight::post(world(), fight::EffectAt{fight::Effect::HitSmoke, at.X});
            break;
        case Op::Kind:
            if (weapon) kind = weapon->attackKind();
            else if (TypeAttack* k = other.getComponent<TypeAttack>()) kind = k->typeAttack;
            if (!kind) return false;
            break;
        case Op::BulletOff:
            if (kind == TYPE_ATTACK::BULLET) other.setActive(false);
            break;
        case Op::Text:
            startHitText(at.X, nameTag, hit.attackName.empty() ? typeAttackName(*kind) : std::string(hit.attackName));
            break;
        case Op::Block: who->BlockDame_(); break;
        case Op::WeaponRecoil: weapon->addFoce_(at.X - at.P); break;
        case Op::WeaponReset: weapon->resetBlockDame(); break;
        case Op::WeaponScored: weapon->scoredHit(); break;
        case Op::PushRoots: {
            GameObject* ownRoot = gameObject().parentObject();
            GameObject* otherRoot = t->gameObject().parentObject();
            MovementScript* tm = t->movement.get();
            if (!ownRoot || !otherRoot || !tm) return true;
            movement->add_force(pos2(*ownRoot) - at.X);
            tm->add_force(pos2(*otherRoot) - at.X);
            break;
        }
        case Op::Bump: t->movement->add_force_FixAI(at.X - at.P); break;
        case Op::PassIfShielded:
            if (shield) return true;
            break;
        case Op::IfShieldClear: skipping = shield; break;
        case Op::IfPartyShieldClear: skipping = t->shield; break;
        case Op::IfPartyHeadAndShieldClear: skipping = !(t->isHead && !shield); break;
        case Op::EndIf: break;
        }
    }
    return false;
}
