// The hit handler of one body part.
//
// Set-up: when the part is created it reads the fighter's tuning record, puts
// the part on the fighter's physics layer, gives it its tag (its part kind, or
// the side's attack tag for fists and feet), tunes its joint by the part's
// object name, attaches extra colliders to some limbs, hinges the lower legs to
// the thighs and adds the leg-contact fixer; when it first becomes active it
// paints the sprites.
//
// Contacts: each touch is classified by the other object's tag and hit handler
// (spikes, held weapon, clash of attacks, strike, head against head, body
// contact, same-side bump) and turned into knock-backs, damage, a flash, hit
// effects and a floating text. A one-frame shield after each damaging hit and a
// 0.25 s damage block on both parts after each processed contact keep one
// collision from counting twice.
//
// Attacking parts also swing on their own when they enter a trigger zone of
// the other side (if the fighter's autoAttack is set).
//
// One component, its code split by job:
//   SwapColorOnHit.cpp             damage, flash, shield and block windows,
//                                  hit text, the part's pushes, fling at death
//   SwapColorOnHit_SetUp.cpp       set-up at creation and first activation,
//                                  driven by the per-name table PartTuning.h
//   HitCase.h/.cpp                 contact classification: which case, which parties
//   SwapColorOnHit_Contacts.cpp    applying a case: one plan of steps per case
//   SwapColorOnHit_AutoAttack.cpp  automatic attacks, the weapon-leg push
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace vx {
class RigidBody;
class FixedJoint;
class SpriteRenderer;
}  // namespace vx
class MovementScript;
class HealthScript;
class SetupScript;
class HeldWeapon;
class WeaponHand;
struct Hit;
struct HitPoints;
namespace part_tuning {
struct Row;
}

class SwapColorOnHit : public vx::Component {
public:
    // --- Scene settings ----------------------------------------------------
    // Part kind ("HEAD", "BODY", "ARM", "LEG"); empty for attacking parts.
    std::string nameTag;
    // Suffix of the attacking-part tag ("Attack"); empty for hittable parts.
    std::string nameTagAttack;
    // A leg: nameTag becomes "LEG", it looks up its weapon pick-up and shares
    // its pushes with LegLess.
    bool isLeg = false;
    // Takes no part in part-against-part hits.
    bool modeBoxer_Fix = false;
    // The coupled part that receives a share of every push of this leg.
    vx::Ref<SwapColorOnHit> LegLess;
    // Optional trigger object, switched off at death.
    vx::Ref<vx::GameObject> goTrigger;
    // Fling direction of a leg at death.
    vx::Vec2 directionLate{};
    // The part uses its own normal colour.
    bool isColorLocal = false;
    vx::Color ColorLocal = vx::Color::white();

    // --- Found at set-up -----------------------------------------------------
    vx::Ref<vx::RigidBody> rg2d;
    vx::Ref<MovementScript> movement;
    vx::Ref<HealthScript> healthScript;
    vx::Ref<SetupScript> setup;
    std::vector<vx::Ref<vx::SpriteRenderer>> spr;
    vx::Ref<vx::FixedJoint> fixedJoint2D;
    // Root of the extra collider object attached to this part, if any.
    vx::Ref<vx::GameObject> boxBoxCollider;
    // The sibling whose box collider must not collide with that extra collider.
    std::string nameboxBoxColl;
    // Hinge limits of a lower leg (min, max degrees).
    vx::Vec2 limit{};
    // Child "PointForce" of an attacking part: where its attack force acts.
    vx::Ref<vx::GameObject> trans_pointAT;
    vx::Ref<WeaponHand> pickUp;

    // --- State -------------------------------------------------------------
    vx::Color colorNormal = vx::Color::white();
    vx::Color colorHit = vx::Color::white();
    vx::Color colorHitA = vx::Color::white();
    int orderLayerNormal = 0;
    float timedelay = 0;
    bool isHit = false;
    std::string tagHit;
    std::string tagName;
    bool isPlayer = false;
    bool isHead = false;
    bool isBody = false;
    bool isHand = false;
    float power = 0;
    float ratioAddForceHit = 0.6f;
    float ratioAddForceDame = 7;
    bool shield = false;
    bool blockdame = false;
    bool blockdame_death = false;
    bool death = false;
    // The weapon of the current weapon contact (what the hit handler asks of
    // it: fighter/HeldWeapon.h).
    vx::Ref<HeldWeapon> stickWeapon;
    vx::Ref<SwapColorOnHit> tempSwap;
    bool modeBoxer = false;
    bool isVibration = false;
    bool autoAttack = false;
    float ratioAttack = 100;
    float ratioPowerAttack = 0.26f;
    std::string tagTriggerCheckAttack;
    bool attacked = false;
    bool fixWeapon = false;
    bool blockAddforceFixLeg = false;
    bool delayAddForce = false;
    bool callStart = false;
    bool bolbox = false;

    // --- Damage and flash ----------------------------------------------------
    // Damage with slow motion, sound and vibration.
    void changeHealth(int value);
    // Damage only.
    void changeHealthNotSlow(int value);
    // Starts the hit flash.
    void changeColorOnHit();
    // Damage block of 0.25 s of real time, if none is running.
    void BlockDame_();
    // Out of the fight for good (the fighter died).
    void BlockDame_Death();
    // Clears the death and damage-block flags (end of a revive).
    void revivePlayer();

    // --- Set-up and pushes ---------------------------------------------------
    // First-activation set-up; runs once, and again after offCalls.
    void Start();
    void offCalls();
    // The part's own push, with a 0.1 s cool-down and the leg coupling.
    void add_force(vx::Vec2 direction, float ratio);
    // The same push without cool-down and coupling.
    void add_froce_fixStay(vx::Vec2 direction, float ratio);
    // Share of a leg's push, applied at the force point.
    void add_forceFix_Leg(vx::Vec2 direction, float ratio);
    // Marks the part dead, frees a held weapon and flings the part.
    void add_froceOnDeath();
    // Destroys the part after `time` scaled seconds.
    void Destroythisgo(float time);
    // One automatic attack along `direction` (not normalised).
    void addForce_Attack(vx::Vec2 direction);

    void onCreate() override;
    void onStart() override;
    void onCollisionEnter(const vx::Collision& collision) override;
    void onTriggerEnter(vx::Collider& other) override;
    void onTriggerStay(vx::Collider& other) override;

private:
    // The per-name tuning of PartTuning.h; false when the set-up must stop.
    bool setUpByName(const part_tuning::Row& row);
    bool setUpLowerLeg(const part_tuning::Row& row);
    bool attachExtraCollider(std::string_view resource, std::string_view partner);
    // Applies one classified case; true when the contact goes on to the cases
    // after it.
    bool applyHit(const Hit& hit, vx::GameObject& other, const HitPoints& at);
    void checkAutoAttack(vx::Collider& other);
    void checkWeaponLeg(vx::Collider& other);
    // Knock this fighter back from x, and push this part from x with ratio r.
    void knockBack(vx::Vec2 x, float ratio);
    void startShield();
    void startHitText(vx::Vec2 at, const std::string& part, const std::string& attack);
    vx::Vec2 position2() const;

    vx::Task flash();
    vx::Task shieldUntilEndOfFrame();
    vx::Task releaseBlock();
    vx::Task hitText(vx::Vec2 at, std::string text);
    vx::Task releaseAddForce();
    vx::Task releaseAttacked();
    vx::Task releaseWeaponLeg();
};
