// The body parts' tuning: one row per object name that the set-up treats
// specially (joint frequency, extra collider and its partner, ignored
// siblings, the leg fixer, the lower legs' hinges), and the values every part
// shares. Read by SwapColorOnHit's set-up; a part whose name has no row keeps
// its joint as edited.
#pragma once

#include <optional>
#include <string_view>

#include "fighter/names.h"

namespace part_tuning {

// --- Values every part shares ---------------------------------------------
// Ratio of a part's own push in a clash of attacks (SwapColorOnHit::ratioAddForceHit).
inline constexpr float kRatioHit = 0.6f;
// Ratio of a part's push when it is struck (ratioAddForceDame); lower in
// boxer mode, where the gloves hit softer.
inline constexpr float kRatioDame = 7;
inline constexpr float kRatioDameBoxer = 6;
// Strength ratio of an automatic attack (ratioPowerAttack).
inline constexpr float kRatioPowerAttack = 0.26f;
inline constexpr float kRatioPowerAttackBoxer = 0.3f;
// Boxer mode halves every part's power (the controller adds its own bonus later).
inline constexpr float kBoxerPowerFactor = 0.5f;
// Rotational inertia of every part: keeps the thin limbs from spinning freely
// under the 1 kg default mass.
inline constexpr float kInertia = 0.31f;
// Damping ratio of every part's fixed joint: critically damped, no wobble.
inline constexpr float kJointDampingRatio = 1;

// --- Rows by object name ----------------------------------------------------
// An extra collider: a template instantiated as a child of the part, and the
// sibling whose box collider must not collide with it.
struct ExtraCollider {
    std::string_view resource;
    std::string_view partner;
};

// A lower leg: hinged to its thigh at the knee.
struct LowerLeg {
    std::string_view thigh;
    // Hinge limits, degrees (the knee bends forward on the left, backward on the right).
    float lowerAngle, upperAngle;
    // The part's own push ratios: a lower leg is pushed softer.
    float ratioHit, ratioDame;
};

// The lower leg's local origin is its ankle; the knee hinge sits this far up
// the leg (the shin length that scripts/make-fighter builds the rig with).
inline constexpr float kKneeAboveAnkle = 0.9678017f;

struct Row {
    std::string_view name{};
    // Fixed-joint frequency, Hz.
    float frequency = 0;
    // Without a fixed joint the set-up stops, unless the joint is optional.
    bool jointOptional = false;
    // nameTag becomes "HAND" (the outer arm segments).
    bool hand = false;
    std::optional<ExtraCollider> extra{};
    // Siblings whose box colliders this part's box collider ignores (empty: none).
    std::string_view ignoreA{}, ignoreB{};
    // The ignored pairs are set before the extra collider is attached (the
    // right thigh), or after it (the left thigh).
    bool ignoreFirst = false;
    // The left thigh carries the leg fixer, paired with this thigh (not in boxer mode).
    std::string_view legFixerDual{};
    // Lower legs: applied after the inertia, with the frequency above.
    std::optional<LowerLeg> lowerLeg{};
};

namespace n = names::child;
namespace r = names::resource;

inline constexpr Row kRows[] = {
    // Outer arms; the right one has no blank before the parenthesis.
    {.name = n::HandLeftOuter, .frequency = 9, .hand = true},
    {.name = n::HandRightOuter, .frequency = 9, .hand = true},
    {.name = n::HandLeft, .frequency = 4, .extra = ExtraCollider{r::FixLegColliderHandLeft, n::HandLeftOuter}},
    {.name = n::HandRight, .frequency = 4, .extra = ExtraCollider{r::FixLegColliderHandRight, n::HandRightOuter}},
    {.name = n::ThighRight,
     .frequency = 8,
     .extra = ExtraCollider{r::FixLegCollider, n::LowerLegRight},
     .ignoreA = n::NeckBottom,
     .ignoreB = n::LowerLegRight,
     .ignoreFirst = true},
    {.name = n::NeckBottom, .frequency = 9},
    {.name = n::NeckTop, .frequency = 9, .extra = ExtraCollider{r::FixLegColliderBody, n::NeckBottom}},
    {.name = n::Neck, .frequency = 18, .jointOptional = true},
    {.name = n::ThighLeft,
     .frequency = 8,
     .extra = ExtraCollider{r::FixLegCollider, n::LowerLegLeft},
     .ignoreA = n::NeckBottom,
     .ignoreB = n::LowerLegLeft,
     .legFixerDual = n::ThighRight},
    {.name = n::LowerLegLeft, .frequency = 6, .lowerLeg = LowerLeg{n::ThighLeft, -10, 43, 0.2f, 4}},
    {.name = n::LowerLegRight, .frequency = 6, .lowerLeg = LowerLeg{n::ThighRight, -43, 10, 0.2f, 4}},
};

// The row for an object name, or nullptr.
inline const Row* find(std::string_view name) {
    for (const Row& row : kRows)
        if (row.name == name) return &row;
    return nullptr;
}

}  // namespace part_tuning
