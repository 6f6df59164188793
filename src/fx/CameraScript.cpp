/*
 * Follows the fight in two passes per late update. The first places the transform at a framing
 * point averaged over player and enemies, and tests whether the farthest fighter is in view,
 * passing the answer to the slow-motion script. The second overwrites that position with a glide
 * after the player, which is what remains for rendering. Style A eases the first pass and lasts
 * until a timed task finds it in contact with its target.
 */
#include "fx/CameraScript.h"

#include "fighter/names.h"
#include "fx/OldTVScript.h"
#include "fx/SlowMotionScript.h"
#include "match/EnemiesManager.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/camera.h"
#include "state/BadLogic.h"
#include "state/MatchConductor.h"

namespace {
// The camera stands this far behind the fighters' plane.
constexpr float kDepth = -10;
// Share of the way the smoothed style's check camera moves towards the target.
constexpr float kStyleABlend = 0.05f;
// Distance within which the check camera is in contact with the target.
constexpr float kContact = 0.05f;
// Real seconds between the smoothed style's end checks.
constexpr float kStyleACheck = 0.5f;
// The in-view box: strictly inside (0, kViewLimit) on both viewport axes.
constexpr float kViewLimit = 0.7f;

vx::Vec3 blend(vx::Vec3 a, vx::Vec3 b, float t) {
    t = vx::clamp01(t);
    return a + (b - a) * t;
}
}  // namespace

void CameraScript::onStart() {
    // The glide starts from where the scene placed the camera.
    v = transform().position();
    claimInstance(world(), this);
    if (vx::GameObject* p = world().findWithTag(names::tag::Player)) player = p->findChild(names::child::FollowPoint);

    // Boxers are framed by the neck, everyone else by the centre point.
    enemiesTrans.clear();
    if (EnemiesManager* roster = enemiesManager.get()) {
        const std::string_view node =
            MatchConductor::flags(world()).modeBoxer ? names::child::NeckBottom : names::child::CenterPoint;
        // An enemy without the node still gets an entry, an empty one.
        for (const vx::Ref<vx::GameObject>& e : roster->enemies)
            enemiesTrans.emplace_back(e ? e->findChild(node) : nullptr);
    }
    styleA = true;
    blockStyleA = false;
    offOldTV = false;
}

void CameraScript::onLateUpdate() {
    vx::Transform& tr = transform();
    // Pausing skips the framing and the view test; the glide further down still runs, by scaled
    // time.
    if (!BadLogic::of(world()).pause) {
        tempDistanceMax = 0;
        xMax = yMax = 0;
        countIndex = 0;
        const vx::Vec3 camPos = tr.position();
        for (const vx::Ref<vx::GameObject>& e : enemiesTrans) {
            vx::GameObject* node = e.get();
            if (!node) {
                // Each empty entry asks for style A again, so it comes back even after its end
                // check has switched it off.
                switchToStyleA();
                continue;
            }
            const vx::Vec3 p = node->transform().position();
            const float d = vx::Vec3::distance(camPos, p);
            if (d > tempDistanceMax) {
                tempDistanceMax = d;
                point_Cam_check = p;
            }
            xMax += p.x;
            yMax += p.y;
            ++countIndex;
        }

        if (vx::GameObject* pl = player.get()) {
            const vx::Vec3 pp = pl->transform().position();
            ++countIndex;
            // Enemies at x 2 and 4 with the player at 0 give 6 / 3 = 2. The player is counted
            // first, so the divisor is at least 1.
            target = {(xMax + pp.x) / countIndex, (yMax + pp.y) / countIndex, kDepth};
            if (vx::Vec3::distance(camPos, pp) > vx::Vec3::distance(camPos, point_Cam_check)) point_Cam_check = pp;

            // The check camera: the framing point, or 5% of the way there.
            if (styleA) {
                tr.setPosition(blend(camPos, target, kStyleABlend));
                // Lets one switch to style A start one end check and one TV effect, not one per
                // frame.
                if (!blockStyleA) {
                    blockStyleA = true;
                    startTask(endStyleACheck());
                    if (!offOldTV)
                        if (OldTVScript* tv = OldTV.get()) tv->PlayOldTV();
                }
            } else {
                tr.setPosition(target);
            }
            // Measured after the move: from 1 unit away the blend leaves 0.95, which is no
            // contact.
            contact = vx::Vec3::distance(tr.position(), target) <= kContact;
            // Has to come before the glide below, which moves the transform away from the check
            // position.
            const bool looked = check(point_Cam_check);
            if (SlowMotionScript* s = SlowMotionScript::Instance(world())) s->lookedPlayer = looked;
        }
    }

    // The rendered position glides after the player, by the scaled frame time.
    if (vx::GameObject* pl = player.get()) {
        const vx::Vec3 goal = pl->transform().position() + vx::Vec3(0, 0, kDepth);
        // Starts from v, since the transform now holds the check position. A 0.02 s frame covers
        // 2% of the way; blend caps the share at 1, so a very long frame cannot overshoot.
        const vx::Vec3 at = blend(v, goal, world().time().deltaTime());
        tr.setPosition(at);
        v = at;
    }
}

bool CameraScript::check(vx::Vec3 point) {
    vx::Camera* c = vx::Camera::main(world());
    if (!c) return false;
    pos = c->worldToViewportPoint(point);
    // The limits are strict: a point at 0.7 on either axis counts as out of view.
    return pos.x > 0 && pos.x < kViewLimit && pos.y > 0 && pos.y < kViewLimit;
}

// Does nothing while the style is on, so a running end check is not doubled.
void CameraScript::switchToStyleA() {
    if (styleA) return;
    styleA = true;
    blockStyleA = false;
}

// Reads the contact left by the latest unpaused late update, and ends itself once it has switched
// the style off.
vx::Task CameraScript::endStyleACheck() {
    for (;;) {
        co_await vx::waitRealSeconds(kStyleACheck);
        if (contact) {
            styleA = false;
            co_return;
        }
    }
}

// Empties the entry but keeps its slot, so the next unpaused late update goes to style A.
void CameraScript::_RemoveTarger(int id) {
    for (vx::Ref<vx::GameObject>& e : enemiesTrans)
        if (e && e->instanceId() == id) e.reset();
}

void CameraScript::addNewEnemies(int value, const std::vector<vx::GameObject*>& nodes) {
    switchToStyleA();
    // The task needs its own handles, because the caller's vector may be gone by the end of the
    // frame.
    std::vector<vx::Ref<vx::GameObject>> copy(nodes.begin(), nodes.end());
    startTask(replaceEnemiesAtEndOfFrame(value, std::move(copy)));
}

vx::Task CameraScript::replaceEnemiesAtEndOfFrame(int value, std::vector<vx::Ref<vx::GameObject>> nodes) {
    co_await vx::endOfFrame();
    // Entries beyond the nodes given stay empty.
    std::vector<vx::Ref<vx::GameObject>> next(value > 0 ? static_cast<std::size_t>(value) : 0);
    // A value of 3 with two nodes leaves the third entry empty; a value of 2 with three nodes
    // drops the last.
    for (std::size_t i = 0; i < next.size() && i < nodes.size(); ++i) next[i] = nodes[i];
    enemiesTrans = std::move(next);
}

void CameraScript::slowCam() { switchToStyleA(); }

VX_COMPONENT(CameraScript) {
    t.field("enemiesManager", &CameraScript::enemiesManager);
    t.field("OldTV", &CameraScript::OldTV);
}
