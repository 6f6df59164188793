/*
 * Turns a steering input into motion of the fighter's main body and suspends that steering while a
 * hit throws it about. onUpdate reads the h and v stored by setHV, turns the body, ramps speedTemp
 * and adds to the velocity; impulses write velocity and force directly and zero the ramp. The
 * methods meet in shared flags, which waiting tasks lower again. Whatever held back the gravity
 * flips ends with checkGravity.
 */
#include "fighter/MovementScript.h"

#include <cmath>

#include "fighter/EnemyMovement.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/rigidbody.h"
#include "state/BadLogic.h"
#include "state/MatchConductor.h"

using vx::Vec2;

void MovementScript::setHV(float hTemp, float vTemp) {
    h = hTemp;
    v = vTemp;
}

void MovementScript::onStart() {
    rigi2dAll.clear();
    for (vx::RigidBody* rb : gameObject().getComponentsInChildren<vx::RigidBody>()) rigi2dAll.emplace_back(rb);
    enemyMovemet = gameObject().getComponent<EnemyMovement>();
    delayAddForce = false;
    stun = true;
    // Needs rigi2dAll filled first: SetGravity walks that list, and with an empty one the limbs
    // would keep their old scale.
    checkGravity();
    inranger = false;
    speedRo = 1.0f;
    // The hit handlers copied `power` when they were created, before this.
    if (MatchConductor::flags(world()).modeBoxer) power += 200;
    speedVelocity = BadLogic::of(world()).speedVelocity == 0 ? 0.1f : BadLogic::of(world()).speedVelocity;
}

void MovementScript::onUpdate() {
    if (isAdded) return;
    vx::RigidBody* rb = rigi2d.get();
    if (!rb) return;

    // The angle serves as a turning rate, not a target: input straight up (0, 1) gives 90, so the
    // body turns 90 degrees per second at speedRo 1. No input gives 0 and no turn.
    angleTemp = std::atan2(v, h) * 57.29578f;
    // Any input other than straight right keeps the main body turning.
    rb->moveRotation(rb->rotation() + angleTemp * world().time().deltaTime() * speedRo);

    // Per frame, not scaled by frame time; may overshoot by one increment.
    if (speedTemp < moveSpeed) speedTemp += speedVelocity;

    if (!delayBlock && !inranger && !delayAddForce) {
        Vec2 vel = rb->velocity();
        // The cap is tested before the push, so an axis can end above it: with moveSpeed 5, x = 4,
        // h = 1 and speedTemp 3 give 7. That axis then gets no push until it is below 5 again.
        if (std::fabs(vel.x) < moveSpeed) rb->setVelocity({vel.x + h * speedTemp, vel.y});
        vel = rb->velocity();
        if (std::fabs(vel.y) < moveSpeed) rb->setVelocity({vel.x, vel.y + v * speedTemp});
    }

    // isUp makes each crossing change the gravity once; at exactly y = 0 the last side stays.
    // During a block no flip happens, which would end its zero gravity early.
    if (!isAdded && !delayBlock) {
        if (rb->position().y > 0 && !isUp) {
            isUp = true;
            gravityFlip(-gravity);
        }
        if (rb->position().y < 0 && isUp) {
            isUp = false;
            gravityFlip(gravity);
        }
    }

    if (blocked) {
        speedTemp = 0;
        blocked = false;
        if (!delayBlock) {
            startTask(block());
            delayBlock = true;
        }
    }
}

void MovementScript::gravityFlip(float value) {
    SetGravity(value);
    if (!stun) {
        stun = true;
        startTask(delayNhan());
    }
}

void MovementScript::checkGravity() {
    vx::RigidBody* rb = rigi2d.get();
    if (!rb) return;
    if (rb->position().y > 0) {
        isUp = true;
        SetGravity(-gravity);
    } else {
        isUp = false;
        SetGravity(gravity);
    }
}

void MovementScript::SetGravity(float value) {
    for (auto& r : rigi2dAll)
        if (vx::RigidBody* rb = r.get()) rb->setGravityScale(value);
    // Relies on the main body being in rigi2dAll: the loop has just reset it to `value`, so -1
    // gives -2 on every call instead of doubling the previous result.
    if (vx::RigidBody* rb = rigi2d.get()) rb->setGravityScale(rb->gravityScale() * 2);
}

void MovementScript::add_force(Vec2 direction) {
    vx::RigidBody* rb = rigi2d.get();
    if (!delayAddForce && rb) {
        ++countAdd;
        delayAddForce = true;
        Vec2 d = direction.normalized();
        // Motion along the push keeps its size only where it already pointed
        // the push's way; the rest is damped or reversed.
        Vec2 vel = rb->velocity();
        rb->setVelocity({vel.x * d.x, vel.y * d.y});
        speedTemp = 0;
        rb->addForce(d * power * BadLogic::of(world()).rangerMoveScript, vx::ForceMode::Force);
        startTask(resetDelayAddForce());
    }
    // Reached also when the cool-down swallowed the impulse. While the lock is on no second
    // delayAdded starts; a later impulse prolongs it by raising countAdd.
    if (!isAdded) {
        isAdded = true;
        countAddLate = countAdd;
        startTask(delayAdded());
    }
}

void MovementScript::add_force_FixAI(Vec2 direction) {
    vx::RigidBody* rb = rigi2d.get();
    if (!addForceFixAI && rb) {
        Vec2 d = direction.normalized();
        Vec2 vel = rb->velocity();
        rb->setVelocity({vel.x * d.x, vel.y * d.y});
        speedTemp = 0;
        rb->addForce(d * power / 2 * BadLogic::of(world()).rangerMoveScript, vx::ForceMode::Force);
        startTask(resetAddForceFixAI());
        addForceFixAI = true;
    }
    // Also when the bump itself was skipped by the cool-down.
    if (EnemyMovement* e = enemyMovemet.get()) e->switchDirection();
}

// Leaves power alone: onStart has already added the boxer bonus, and running that again would add
// it twice.
void MovementScript::revivePlayer() {
    delayAddForce = false;
    stun = true;
    checkGravity();
    speedTemp = 0;
    addForceFixAI = false;
    isAdded = false;
    delayBlock = false;
    speedRo = 1;
    countAdd = 0;
    countAddLate = 0;
}

vx::Task MovementScript::block() {
    SetGravity(0);
    co_await vx::waitRealSeconds(0.5);
    checkGravity();
    delayBlock = false;
}

vx::Task MovementScript::delayAdded() {
    // Checks fall every timeLockControl scaled seconds from the impulse that
    // started the lock; the first period without a new impulse ends it.
    for (;;) {
        // With timeLockControl 1 and impulses at 0 s and 0.4 s, the check at 1 s finds
        // countAddLate 1 against countAdd 2 and stores 2; the check at 2 s finds them equal and
        // gives steering back.
        co_await vx::waitSeconds(timeLockControl);
        if (countAddLate == countAdd) {
            checkGravity();
            isAdded = false;
            countAdd = 0;
            countAddLate = 0;
            co_return;
        }
        countAddLate = countAdd;
    }
}

vx::Task MovementScript::delayNhan() {
    co_await vx::waitRealSeconds(0.5);
    stun = false;
}

vx::Task MovementScript::resetDelayAddForce() {
    co_await vx::waitRealSeconds(0.2);
    co_await vx::endOfFrame();
    delayAddForce = false;
}

vx::Task MovementScript::resetAddForceFixAI() {
    co_await vx::waitRealSeconds(0.5);
    addForceFixAI = false;
}

VX_COMPONENT(MovementScript) {
    t.field("rigi2d", &MovementScript::rigi2d);
    t.field("moveSpeed", &MovementScript::moveSpeed);
    t.field("gravity", &MovementScript::gravity);
    t.field("power", &MovementScript::power);
    t.field("timeLockControl", &MovementScript::timeLockControl);
    t.field("blocked", &MovementScript::blocked);
}
