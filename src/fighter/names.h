// The names by which the fighter code finds and classifies objects: tags,
// physics layer names, child object names and resource paths. Every one is
// compared exactly (case-sensitive) against scene data, so a typo here is a
// fighter that silently stops reacting; game code uses these constants, never
// the literals.
#pragma once

#include <string_view>

namespace names {

// Object tags.
namespace tag {
// The player fighter's root (the enemy driver and the follow camera find the
// player by it). Also the value of SetupScript::nameLayer_body that puts a
// fighter on the player's side.
inline constexpr std::string_view Player = "Player";
// Each enemy fighter's root (the enemy roster, the red health bar).
inline constexpr std::string_view Enemy = "Enemy";
// Body-part kinds: a hittable part's editor-set nameTag becomes its tag.
inline constexpr std::string_view Head = "HEAD";
inline constexpr std::string_view Body = "BODY";
inline constexpr std::string_view Arm = "ARM";
inline constexpr std::string_view Leg = "LEG";
// Attacking parts: the side's nameLayer_body followed by the part's
// nameTagAttack suffix ("Attack").
inline constexpr std::string_view PlayerAttack = "PlayerAttack";
inline constexpr std::string_view EnemyAttack = "EnemyAttack";
// Trigger zones that set off automatic attacks: the player's parts swing at
// SlowTrigger zones, the enemies' parts at SlowPlayer zones.
inline constexpr std::string_view SlowTrigger = "SLOWTRIGGER";
inline constexpr std::string_view SlowPlayer = "SLOW_PLAYER";
// Hazards (and bullets that are to hurt fighters).
inline constexpr std::string_view Spikes = "SPIKES";
// A held weapon's body.
inline constexpr std::string_view WeaponStick = "Weapon_Stick";
// The ground.
inline constexpr std::string_view Platform = "platform";
// Sprites that hit tinting and the first-activation paint leave alone.
inline constexpr std::string_view BlockColor = "BLOCKCOLOR";
// The neutral tag.
inline constexpr std::string_view Untagged = "Untagged";
}  // namespace tag

// Part kinds written into SwapColorOnHit::nameTag at set-up (not tags: the
// object keeps the tag it already has).
namespace kind {
inline constexpr std::string_view Leg = tag::Leg;
// The two outer arm segments.
inline constexpr std::string_view Hand = "HAND";
}  // namespace kind

// Physics layer names (the fighters' own layer comes from
// SetupScript::fix_nameOfLayer).
namespace layer {
// The player's layer; its self-collision is switched off during a revive.
inline constexpr std::string_view Player1 = "Player1";
// Weapon layers.
inline constexpr std::string_view WeaponPlayer = "WeaponPlayer";
inline constexpr std::string_view WeaponEnemy = "WeaponEnemy";
inline constexpr std::string_view Limit = "LIMIT";
inline constexpr std::string_view Axe = "Axe";
inline constexpr std::string_view SawOfPlayer = "SAWofPLAYER";
inline constexpr std::string_view AxeOfEnemy = "AXEofE";
}  // namespace layer

// Child object names under a fighter's root (and under a body part).
namespace child {
// The player's follow point (camera and health anchor).
inline constexpr std::string_view FollowPoint = "FollowPoint";
// An enemy's follow point; also the wave spawners' anchor.
inline constexpr std::string_view CenterPoint = "CenterPoint";
inline constexpr std::string_view Head = "HeadPlayer";
// Neck, bottom to top: the bottom one anchors the health bar and the camera.
inline constexpr std::string_view NeckBottom = "1Quad_Nect (1)_2_bot";
inline constexpr std::string_view NeckTop = "2Quad_NECT (2)_1_top";
// A further neck part; the name ends in one blank.
inline constexpr std::string_view Neck = "1Quad_Nect ";
// Inner arm segments.
inline constexpr std::string_view HandLeft = "2Quad_Hand_Left";
inline constexpr std::string_view HandRight = "2Quad_Hand_Right";
// Outer arm segments; the right one has no blank before the parenthesis.
inline constexpr std::string_view HandLeftOuter = "2Quad_Hand_Left (1)";
inline constexpr std::string_view HandRightOuter = "2Quad_Hand_Right(1)";
// Thighs and the lower legs hinged to them.
inline constexpr std::string_view ThighLeft = "3Quad_Leg_Left";
inline constexpr std::string_view ThighRight = "3Quad_Leg_Right";
inline constexpr std::string_view LowerLegLeft = "3Quad_Leg_Left (1)";
inline constexpr std::string_view LowerLegRight = "3Quad_Leg_Right (1)";
// Child of a body part marking where attack forces act.
inline constexpr std::string_view PointForce = "PointForce";
// The leg-contact markers (object names of the two instances).
inline constexpr std::string_view PosFixLeg = "PosFixLeg";
inline constexpr std::string_view PosFixLegDual = "PosFixLegDual";
// A weapon's blade that hurts like spikes while the weapon is held (an axe).
inline constexpr std::string_view AxeCollider = "AxeCollider";
}  // namespace child

// Resource (template) paths.
namespace resource {
// Extra colliders attached at set-up: thighs, inner arms, upper neck.
inline constexpr std::string_view FixLegCollider = "Fixleg/BoxCollider";
inline constexpr std::string_view FixLegColliderHandLeft = "Fixleg/BoxCollider_HandLeft";
inline constexpr std::string_view FixLegColliderHandRight = "Fixleg/BoxCollider_HandRight";
inline constexpr std::string_view FixLegColliderBody = "Fixleg/BoxCollider_Body";
// The leg-contact marker.
inline constexpr std::string_view PosFixLeg = "PosFixLeg";
// The health bar and the short-lived marker above the player.
inline constexpr std::string_view HealthBar = "Health";
inline constexpr std::string_view PlayerMarker = "player";
// The grip trigger a hand shows for a moment after it took a weapon.
inline constexpr std::string_view TriggerFixWeapon = "TriggerFixWeapon";
}  // namespace resource

}  // namespace names
