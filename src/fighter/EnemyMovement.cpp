/*
 * Steers an enemy by writing a direction into its MovementScript's h and v while the player lives.
 * Start finds the player and the two points to measure between; until it succeeds, onUpdate does
 * nothing. onUpdate steers first and measures the range afterwards, so a frame acts on the range
 * found in the one before. In boxer mode a timed task sets the flags that bend the direction.
 */
#include "fighter/EnemyMovement.h"

#include <cmath>

#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "fighter/names.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "state/MatchConductor.h"

using vx::Vec3;

namespace {
// A vector too short to give a usable direction becomes zero, which avoids dividing by almost
// nothing.
Vec3 normalised(Vec3 v) {
    float l = v.length();
    return l > 1e-5f ? Vec3{v.x / l, v.y / l, v.z / l} : Vec3{};
}
}  // namespace

void EnemyMovement::onStart() { Start(); }

// callStart is set last, so a call that fails part-way can be repeated, as onStart does after a
// spawner's early call.
void EnemyMovement::Start() {
    if (callStart) return;
    pointCenter = gameObject().findChild(names::child::CenterPoint);
    vx::GameObject* player = world().findWithTag(names::tag::Player);
    if (!player) return;
    targetMovement = player->getComponent<HealthScript>();
    if (!targetMovement) return;
    if (!MatchConductor::inScene(world())) return;
    modeBoxer = MatchConductor::flags(world()).modeBoxer;
    transPlayer = modeBoxer ? player->root() : player->findChild(names::child::FollowPoint);
    if (!transPlayer || !pointCenter) return;
    callStart = true;
}

void EnemyMovement::onUpdate() {
    // A failed start-up leaves the enemy without steering.
    if (!callStart) return;
    MovementScript* m = movement.get();
    vx::GameObject* target = transPlayer.get();
    vx::GameObject* centre = pointCenter.get();

    HealthScript* player = targetMovement.get();
    if (player && !player->deathed && target && centre && m) {
        direction = normalised(target->transform().position() - centre->transform().position());
        if (switchDirec) {
            if (moveBackward) direction = direction * -1.0f;
            if (move90) {
                // The smaller component is flipped and the length kept: (0.6, 0.8) becomes (-0.6,
                // 0.8), so the enemy still closes in, but at a slant.
                if (std::fabs(direction.x) < std::fabs(direction.y)) direction.x = -direction.x;
                else direction.y = -direction.y;
            }
            m->h = direction.x;
            m->v = direction.y;
        } else if (inRanger) {
            if (modeBoxer) {
                switchDirection();
            } else {
                m->h = -direction.x;
                m->v = -direction.y;
            }
        } else {
            m->h = direction.x;
            m->v = direction.y;
        }
    }

    // A destroyed target keeps the last measured distance.
    if (target && centre) distance = Vec3::distance(centre->transform().position(), target->transform().position());
    inRanger = distance <= rangeAttack;
    if (modeBoxer && m) m->inranger = inRanger;
}

void EnemyMovement::switchDirection() {
    if (blockSwitch || switchDirec) return;
    switchDirec = true;
    startTask(switchSequence());
}

// The flags end at different times: the steering is bent for 1.5 s, but blockSwitch holds for 4 s
// more, so switches start at least 5.5 s apart.
vx::Task EnemyMovement::switchSequence() {
    blockSwitch = true;
    moveBackward = true;
    move90 = false;
    co_await vx::waitRealSeconds(0.5);
    moveBackward = false;
    move90 = true;
    co_await vx::waitRealSeconds(1);
    move90 = false;
    switchDirec = false;
    moveBackward = false;
    co_await vx::waitRealSeconds(4);
    blockSwitch = false;
}

VX_COMPONENT(EnemyMovement) {
    t.field("movement", &EnemyMovement::movement);
    t.field("rangeAttack", &EnemyMovement::rangeAttack);
}
