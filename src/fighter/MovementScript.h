// The fighter's movement controller. A driver writes a steering input (h, v)
// every frame; the controller turns the main body towards it, ramps a speed
// and pushes the main body's velocity, and flips the gravity side at y = 0.
// Hits push the fighter through add_force (which locks steering until a quiet
// period has passed) and add_force_FixAI (a half-strength bump that makes an
// enemy driver switch direction). A RecoveryScript on the same object stands
// a fallen fighter up and breaks clinches from inside the per-frame step.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/tasks/task.h"

namespace vx {
class RigidBody;
}
class EnemyMovement;
class RecoveryScript;

class MovementScript : public vx::Component {
public:
    // --- Scene settings ----------------------------------------------------
    // The main body: the only body steering and impulses act on.
    vx::Ref<vx::RigidBody> rigi2d;
    // Speed cap per axis and target of the speed ramp.
    float moveSpeed = 0;
    // Gravity scale magnitude.
    float gravity = 1.0f;
    // Impulse strength (start-up adds 200 in boxer mode).
    float power = 0;
    // Quiet time (scaled seconds) that ends a knock-back.
    float timeLockControl = 0;
    // Block request, consumed by the next frame.
    bool blocked = false;

    // --- State -------------------------------------------------------------
    // Every rigid body of the fighter (start-up).
    std::vector<vx::Ref<vx::RigidBody>> rigi2dAll;
    // Steering input, nominally in [-1, 1] each.
    float h = 0, v = 0;
    // Direction of the steering input, degrees.
    float angleTemp = 0;
    // Ramped speed factor; 0 after every impulse.
    float speedTemp = 0;
    // Ramp increment per frame.
    float speedVelocity = 0;
    // The main body is above y = 0.
    bool isUp = false;
    // Knock-back lock: the per-frame step does nothing while set.
    bool isAdded = false;
    int countAdd = 0, countAddLate = 0;
    // Cool-downs of add_force (0.2 s real) and add_force_FixAI (0.5 s real).
    bool delayAddForce = false;
    bool addForceFixAI = false;
    // A block runs (0.5 s real).
    bool delayBlock = false;
    // Rotation rate factor.
    float speedRo = 1.0f;
    // Written by the enemy driver: within attack range, no steering push.
    bool inranger = false;
    // The enemy driver on the same object, if any.
    vx::Ref<EnemyMovement> enemyMovemet;
    // The stand-up and clinch rules on the same object, if any (start-up).
    vx::Ref<RecoveryScript> recovery;
    // Guard of delayNhan (raised at start and revive).
    bool stun = false;

    void setHV(float hTemp, float vTemp);
    // Knock-back impulse along `direction` (0.2 s real-time cool-down); always
    // (re)starts the steering lock.
    void add_force(vx::Vec2 direction);
    // Half-strength bump (0.5 s real-time cool-down) that leaves steering on;
    // the enemy driver, if any, switches direction.
    void add_force_FixAI(vx::Vec2 direction);
    // Gravity scales from the main body's side of y = 0.
    void checkGravity();
    // Gravity scale `value` (times the stage's, StageGravity) on every body,
    // then the main body's doubled.
    void SetGravity(float value);
    // Clears the transient state after a revive.
    void revivePlayer();
    // Zero gravity for 0.5 s of real time.
    vx::Task block();

    void onStart() override;
    void onUpdate() override;

private:
    vx::Task delayAdded();
    vx::Task delayNhan();
    vx::Task resetDelayAddForce();
    vx::Task resetAddForceFixAI();
    void gravityFlip(float value);
};
