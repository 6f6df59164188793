// The enemy driver: every frame it steers the enemy's movement controller at
// the player until within attack range, then away from it (normal mode) or,
// in boxer mode, stops pushing and starts a direction switch. A switch backs
// away for 0.5 s, then steers along the direction mirrored in its smaller
// component for 1 s; the next switch can start 4 s after that.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

class MovementScript;
class HealthScript;

class EnemyMovement : public vx::Component {
public:
    // --- Scene settings ----------------------------------------------------
    vx::Ref<MovementScript> movement;
    // Distance from the centre point to the target at or below which the
    // enemy is in range.
    float rangeAttack = 0;

    // --- State -------------------------------------------------------------
    // The player's root in boxer mode, otherwise its "FollowPoint".
    vx::Ref<vx::GameObject> transPlayer;
    // The player's health; its `deathed` stops the steering.
    vx::Ref<HealthScript> targetMovement;
    // This enemy's "CenterPoint".
    vx::Ref<vx::GameObject> pointCenter;
    vx::Vec3 direction{};
    float distance = 0;
    bool inRanger = true;
    bool modeBoxer = false;
    bool switchDirec = false;
    bool moveBackward = false;
    bool move90 = false;
    bool blockSwitch = false;
    bool callStart = false;

    // Start-up; runs once (the wave spawners call it right after creating an
    // enemy, before it first becomes active).
    void Start();
    // Starts a direction switch unless one is running or blocked.
    void switchDirection();

    void onStart() override;
    void onUpdate() override;

private:
    vx::Task switchSequence();
};
