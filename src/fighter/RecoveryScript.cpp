#include "fighter/RecoveryScript.h"

#include <algorithm>
#include <cmath>

#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "fighter/names.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/rigidbody.h"

namespace {

vx::Vec2 at(const vx::GameObject& o) {
    const vx::Vec3 p = o.transform().position();
    return {p.x, p.y};
}

float length(vx::Vec2 v) { return std::hypot(v.x, v.y); }

// Degrees in (-180, 180].
float wrap(float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}

}  // namespace

void RecoveryScript::onStart() {
    head = vx::Ref<vx::GameObject>(gameObject().findChild(names::child::Head));
    belly = vx::Ref<vx::GameObject>(gameObject().findChild(names::child::NeckBottom));
    movement = gameObject().getComponent<MovementScript>();
    lockAnchor = at(gameObject());
}

bool RecoveryScript::upright(float awayFromGravity) const {
    const vx::GameObject* h = head.get();
    const vx::GameObject* b = belly.get();
    if (!h || !b) return true;  // nothing to judge by: leave the fighter alone
    const vx::Vec2 d = at(*h) - at(*b);
    const float len = length(d);
    return len > 0 && d.y * awayFromGravity >= 0.5f * len;
}

void RecoveryScript::steer(vx::RigidBody& body, bool ceilingSide, float dt, float& turn, bool& lifted,
                           bool knockedBack, bool idle) {
    lifted = false;
    const float away = ceilingSide ? -1.0f : 1.0f;
    if (!head || !belly) return;
    // The figure's lean from its belly to its head, against the upright line.
    const vx::Vec2 d = at(*head) - at(*belly);
    const float lean = wrap(std::atan2(-d.x * away, d.y * away) * 57.29578f);
    // A running recovery goes on until the figure stands nearly straight, so
    // that the steering's own turn does not tip it over again at once.
    if (upright(away) && (recovering < 0 || std::fabs(lean) <= standLean)) {
        downSeconds = 0;
        recovering = -1;
        // Standing with nobody steering: held upright, so that it stays on
        // its feet (the steering's own turn is 0 then).
        if (idle && !knockedBack) {
            const float step = standTurn * dt;
            turn = std::clamp(-lean, -step, step);
            lifted = true;
        }
        return;
    }
    if (recovering < 0) {
        downSeconds += dt;
        if (downSeconds < (knockedBack ? lockedQuietSeconds : quietSeconds)) return;
        recovering = 0;
        ++recoveries;
    }
    recovering += dt;
    if (recovering > recoverSeconds) {
        // This one did not stand the figure: wait for another quiet period.
        recovering = -1;
        downSeconds = 0;
        return;
    }
    const float step = standTurn * dt;
    turn = std::clamp(-lean, -step, step);
    vx::Vec2 vel = body.velocity();
    if (!upright(away) && vel.y * away < liftSpeed) {
        vel.y = liftSpeed * away;
        body.setVelocity(vel);
    }
    lifted = true;
}

void RecoveryScript::watchClinch(vx::RigidBody& body, float dt) {
    const vx::Vec2 me = body.position();
    if (length(me - lockAnchor) >= lockMove) {
        lockAnchor = me;
        lockWatch = 0;
        stillSeconds = 0;
        pushedSinceMove = false;
        return;
    }
    stillSeconds += dt;
    const std::string_view other = gameObject().tag() == names::tag::Player ? names::tag::Enemy : names::tag::Player;
    const vx::GameObject* nearest = nullptr;
    float best = std::max(lockDistance, standoffDistance);
    for (vx::GameObject* o : world().findAllWithTag(other)) {
        auto* h = o->getComponent<HealthScript>();
        if (!h || h->deathed || o->isDestroying()) continue;
        const float dist = length(at(*o) - me);
        if (dist >= best) continue;
        // Beyond lockDistance only a standoff counts: the other stands still too.
        if (dist >= lockDistance) {
            const auto* r = o->getComponent<RecoveryScript>();
            if (!r || r->stillSeconds < 0.5f * lockSeconds) continue;
        }
        best = dist;
        nearest = o;
    }
    if (!nearest) {
        lockWatch = 0;
        return;
    }
    lockWatch += dt;
    if (lockWatch < lockSeconds) return;
    lockWatch = 0;
    lockAnchor = me;
    vx::Vec2 apart = me - at(*nearest);
    apart = length(apart) > 1e-3f ? apart * (1.0f / length(apart)) : vx::Vec2{me.x < 0 ? 1.0f : -1.0f, 0};
    ++separations;
    // Straight onto the main body's velocity (a knock-back's cool-down would
    // swallow an impulse while the two trade blows). In a standoff where an
    // earlier push did not move the figure (legs hooked into the other's hold
    // the main body back), the whole figure gets it, which lifts the feet.
    const vx::Vec2 push{apart.x * separateSpeed, separateSpeed * 0.5f};
    body.setVelocity(push);
    if (pushedSinceMove) {
        // Close in, the limbs only hop (sent sideways too, a figure in a
        // tight clinch flies off into whatever stands behind it).
        ++wholePushes;
        const vx::Vec2 limbs = best >= lockDistance ? push : vx::Vec2{0, push.y};
        for (vx::RigidBody* part : gameObject().getComponentsInChildren<vx::RigidBody>())
            if (part != &body) part->setVelocity(limbs);
    }
    pushedSinceMove = true;
}

VX_COMPONENT(RecoveryScript) {
    t.field("quietSeconds", &RecoveryScript::quietSeconds);
    t.field("lockedQuietSeconds", &RecoveryScript::lockedQuietSeconds);
    t.field("recoverSeconds", &RecoveryScript::recoverSeconds);
    t.field("standTurn", &RecoveryScript::standTurn);
    t.field("standLean", &RecoveryScript::standLean);
    t.field("liftSpeed", &RecoveryScript::liftSpeed);
    t.field("lockDistance", &RecoveryScript::lockDistance);
    t.field("standoffDistance", &RecoveryScript::standoffDistance);
    t.field("lockMove", &RecoveryScript::lockMove);
    t.field("lockSeconds", &RecoveryScript::lockSeconds);
    t.field("separateSpeed", &RecoveryScript::separateSpeed);
}
