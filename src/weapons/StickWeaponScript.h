// A weapon that fighters pick up and hold (melee weapons and firearms alike).
//
// Free, it lies on the level as a physics object tagged "Weapon_Stick" on the
// default layer. A hand (PickUpWeapon) that touches it calls SetupStick: the
// weapon moves to the hand's grip point, turns to its grip's angle (Grip.h),
// becomes a child of the hand and is held by its own fixed joint (a spring of
// 16 Hz that breaks above 3000 N). Held, it lives on its side's weapon layer
// ("WeaponPlayer" or "WeaponEnemy"), which stops colliding with the holder's
// body layer and with "LIMIT"; it recoils from the floor and from other
// weapons, is swung by its AutoStickAttack sensor, and after each hit it scores
// its no-damage window stays open until 0.25 s of real time pass without a
// further hit. resetStick lets it go: when the joint breaks (noticed the next
// frame) or when the holder dies (PickUpWeapon::_freeWeapon).
//
// A nunchaku is two pieces, each with this component: the first (isNunchake)
// is held like any weapon and takes the second (isNunchakeChil, linked to it
// by its own joint in the scene) along. An axe has a child "AxeCollider", its
// blade (a body of its own on a rigid joint), which hurts like spikes while the
// axe is held.
//
// Reads BadLogic::powerOfStick at creation; pushes the holding hand
// (SwapColorOnHit::add_force) and the holder (MovementScript::add_force,
// add_force_FixAI).
#pragma once

#include <string>
#include <vector>

#include "fighter/HeldWeapon.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace vx {
class FixedJoint;
class RigidBody;
class SpriteRenderer;
}  // namespace vx
class MovementScript;
class PickUpWeapon;
class SwapColorOnHit;

class StickWeaponScript : public HeldWeapon {
public:
    // --- Scene settings ----------------------------------------------------
    // Tints: sprites tagged "BLOCKCOLOR" take colorBlock (sorting order -1),
    // the others colorNormal (sorting order -2).
    vx::Color colorNormal = vx::Color::white();
    vx::Color colorBlock = vx::Color::white();
    // Grip kind (Grip.h); isNunchakeChil marks a nunchaku's second piece.
    bool isDagger = false;
    bool isBaton = false;
    bool isNunchake = false;
    bool isNunchakeChil = false;
    // Nunchaku links: the second piece names the first (stickParent), the
    // first the second (stickChil).
    vx::Ref<StickWeaponScript> stickParent;
    vx::Ref<StickWeaponScript> stickChil;

    // --- State -------------------------------------------------------------
    std::vector<vx::Ref<vx::SpriteRenderer>> sprs;
    // The weapon is held.
    bool used = false;
    vx::Ref<vx::FixedJoint> fixedJoint;
    // The (last) holder is on the player's side.
    bool ofPlayer = false;
    vx::Ref<vx::RigidBody> rg2d;
    // Push strength (BadLogic::powerOfStick).
    float power = 0;
    vx::Ref<MovementScript> movement;
    // Layer numbers of "WeaponPlayer", "WeaponEnemy" and "LIMIT".
    int wp_maskOfPlayer = -1, wp_maskOfEnemy = -1, MaskLimit = -1;
    // Holding joint: spring frequency (Hz) and break force (N).
    float frequencyFj = 16;
    float breakForce = 3000;
    // The holder's body layer name; "" while free.
    std::string layerOfBoss;
    vx::Ref<PickUpWeapon> pickUp;
    vx::Ref<SwapColorOnHit> swapColorOnHit;
    // No-damage window open: the weapon scores no hit.
    bool blockdame = false;
    // Set when taken up, cleared by the platform-exit sensor.
    bool unIgnore = false;
    // A swing push is active (1 s of real time).
    bool attacked = false;
    // The "AxeCollider" child (the blade), if any.
    vx::Ref<vx::GameObject> transAxe;
    int countBlockDame = 0, countBlockDameLate = 0;
    // Recoil cool-downs (1 s of real time each).
    bool contactPlatform = false, contactWeapon = false;

    // --- Operations ----------------------------------------------------------
    // Takes the weapon into a hand: the hand's body, the grip point (world),
    // the holder's body layer name, its side, controller, pick-up and hit
    // handler, and whether it is the left hand.
    void SetupStick(vx::RigidBody& hand, vx::Vec3 grip, const std::string& layerName, bool stateOfP,
                    MovementScript* holder, PickUpWeapon* hand_pickUp, SwapColorOnHit* handSwap, bool isLeft);
    // Lets the weapon go.
    void resetStick();
    // Recoil pushes (not normalised directions): after a hit on a body part,
    // and the firearm's jolt and kick.
    void addFoce_(vx::Vec2 direction) override;
    void addFoce_Pistol(vx::Vec2 direction);
    void addFoce_Pistol_01(vx::Vec2 direction);
    // A swing push along `direction`, applied at `position` (world).
    void attack_Stick(vx::Vec2 direction, vx::Vec2 position);
    // Opens or extends the no-damage window after a scoring hit.
    void resetBlockDame() override;
    void scoredHit() override;
    void fixNunchakeChil() { used = false; }

    bool isHeld() const override { return used; }
    bool heldByPlayer() const override { return ofPlayer; }
    bool damageBlocked() const override { return blockdame; }
    // The TypeAttack on the weapon's object.
    std::optional<TYPE_ATTACK> attackKind() const override;

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;
    void onCollisionEnter(const vx::Collision& collision) override;
    void onCollisionStay(const vx::Collision& collision) override;

private:
    // The weapon layer of the holder's side.
    int sideLayer() const { return ofPlayer ? wp_maskOfPlayer : wp_maskOfEnemy; }
    void tuneJoint(vx::FixedJoint& j) const;
    void weaponContact(const vx::Collision& collision, bool begin);
    void pushes(vx::Vec2 direction, float handRatio, bool holder, float weaponFactor);

    vx::Task blockWindow();
    vx::Task releaseAttacked();
    vx::Task releaseContactPlatform();
    vx::Task releaseContactWeapon();
};

// Marks an axe's blade; no behaviour.
class AxeColliderFix : public vx::Component {};
