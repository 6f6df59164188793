// A fighter's health: counts damage against a fixed health, tints two damage
// overlays more opaquely as damage grows, keeps a health bar over the fighter,
// and runs the death (the ragdoll falls apart; the death, the enemy's kill or
// the player's loss are reported through state/FightReports.h) and, for the
// player, the revive (put back together at the world origin).
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace vx {
class FixedJoint;
class HingeJoint;
class SpriteRenderer;
}  // namespace vx
class MovementScript;
class SwapColorOnHit;
class AutoCheckOut;
class SetupScript;

class HealthScript : public vx::Component {
public:
    // --- Scene settings ----------------------------------------------------
    // Maximum health.
    int health = 0;
    // The two damage-overlay sprites.
    std::vector<vx::Ref<vx::SpriteRenderer>> SPR_S_C = std::vector<vx::Ref<vx::SpriteRenderer>>(2);
    // A fighter of the endless mode (its death asks for a replacement).
    bool endlessMode = false;

    // --- State -------------------------------------------------------------
    // Damage taken so far.
    int dame = 0;
    bool isPlayer = false;
    vx::Ref<MovementScript> movement;
    bool deathed = false;
    // The follow point: "FollowPoint" for the player, "CenterPoint" otherwise.
    vx::Ref<vx::GameObject> centerTrans;
    // Damage tint: a deep shade of the side's colour (the head's own colour
    // times kShadeOfSide; the hit colour for a head without one), alpha from
    // the damage.
    vx::Color32 colorDame{};
    static constexpr float kShadeOfSide = 0.4f;
    // The player's marker (the "player" resource), above the neck while alive.
    vx::Ref<vx::GameObject> playerMarker;
    vx::Ref<AutoCheckOut> autoCheckOut;
    vx::Ref<vx::GameObject> headTrans;
    // Anchor of the health bar: the bottom of the neck.
    vx::Ref<vx::GameObject> head;
    std::vector<vx::Ref<vx::FixedJoint>> fixedJoints;
    std::vector<vx::Ref<vx::HingeJoint>> hingeJoints;
    // Every body-part hit handler; the order of every per-part loop.
    std::vector<vx::Ref<SwapColorOnHit>> swapColorOnHits;
    // The health bar and its fill.
    vx::Ref<vx::GameObject> helth_pool;
    vx::Ref<vx::GameObject> fill;
    float initial_health = 0;
    vx::Vec3 offset{};
    vx::Vec3 x{};
    bool inRevive = false;
    vx::Vec3 posHead{};
    std::vector<float> valueInertia;

    // Adds `value` to the damage, updates the tint, dies when damage reaches health.
    void changeHealth(int value);
    // Damage taken, in whole percent of health.
    int perCurDame() const;
    // Health left, in whole percent of health.
    int perHealthLeft() const;
    void changeColorWithPerDame();
    void checkHealth();
    void death();
    // Damage back to 0 and the tint transparent.
    void resetDame();
    // Starts the revive sequence; refused (false) while one is running.
    bool RevivePlayer();
    // A revive has been asked for and has not finished yet.
    bool reviveRunning() const { return reviveRunning_; }

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    bool reviveRunning_ = false;
    void gatherParts();
    void setDamageAlpha(int percent);
    void UpdatePool();
    vx::Color shadeOfSide(const SetupScript* setup) const;
    vx::Task _delay();
    vx::Task delayGameover();
    vx::Task delay_getEnemy();
    vx::Task delay_revivePlayer();
};
