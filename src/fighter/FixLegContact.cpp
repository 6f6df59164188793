/*
 * SetOnStart plants a marker under each thigh point, at the place of the other point. Because the
 * marker turns with its thigh, the vector from point to marker keeps the direction to the other
 * leg. While checking is set, each update measures the gap between the points and pushes the legs
 * along the reversed vectors when it is too small.
 */
#include "fighter/FixLegContact.h"

#include "fighter/SwapColorOnHit.h"
#include "fighter/names.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scenes.h"

using vx::GameObject;
using vx::Vec2;

void FixLegContact::onCreate() {
    std::string error;
    pref = vx::loadPrefab(world(), std::string(names::resource::PosFixLeg), error);
}

void FixLegContact::SetOnStart() {
    GameObject* main = pointMain.get();
    GameObject* dual = pointDual.get();
    if (!main || !dual || !pref) return;
    const vx::Vec3 mainAt = main->transform().position();
    const vx::Vec3 dualAt = dual->transform().position();

    if (GameObject* m = vx::instantiate(world(), pref, dualAt, 0.0f)) {
        m->setName(std::string(names::child::PosFixLeg));
        // Keeping the world position turns the spot into an offset within the thigh's own frame.
        m->transform().setParent(&main->transform(), true);
        transMainDirec = m;
    }
    if (GameObject* m = vx::instantiate(world(), pref, mainAt, 0.0f)) {
        m->setName(std::string(names::child::PosFixLegDual));
        m->transform().setParent(&dual->transform(), true);
        transDualDirec = m;
    }

    // Looks for a lower leg under the thigh's parent. If either is not found, its reference stays
    // empty and onUpdate applies no push at all.
    auto sibling = [](SwapColorOnHit* leg, std::string_view name) -> SwapColorOnHit* {
        GameObject* parent = leg ? leg->gameObject().parentObject() : nullptr;
        GameObject* o = parent ? parent->findChild(name) : nullptr;
        return o ? o->getComponent<SwapColorOnHit>() : nullptr;
    };
    swapMain_2 = sibling(swapMain.get(), names::child::LowerLegLeft);
    swapDual_2 = sibling(swapDual.get(), names::child::LowerLegRight);
}

void FixLegContact::onUpdate() {
    SwapColorOnHit* main = swapMain.get();
    // HealthScript disables the hit handlers at death, which also stops this check until a revive.
    if (!checking || !main || !main->enabled()) return;
    GameObject* pm = pointMain.get();
    GameObject* pd = pointDual.get();
    if (!pm || !pd) return;
    distance = vx::Vec3::distance(pm->transform().position(), pd->transform().position());
    if (distance < minRange && !ignore) {
        GameObject* mainMark = transMainDirec.get();
        GameObject* dualMark = transDualDirec.get();
        SwapColorOnHit* dual = swapDual.get();
        if (!mainMark || !dualMark || !dual || !swapMain_2 || !swapDual_2) return;
        // a points from the left leg to where the right leg was, in the left
        // leg's own frame; b the other way.
        const Vec2 a = (mainMark->transform().position() - pm->transform().position()).xy();
        const Vec2 b = (dualMark->transform().position() - pd->transform().position()).xy();
        // With the left point at (0, 0) and its marker at (1, 0), a is (1, 0), so the left leg is
        // pushed toward (-1, 0).
        main->add_froce_fixStay(-a, 1);
        swapMain_2->add_froce_fixStay(-a, 0.6f);
        dual->add_froce_fixStay(-b, 1);
        swapDual_2->add_froce_fixStay(-b, 0.6f);
        // Without this the push would repeat every frame while the legs are close.
        ignore = true;
        startTask(releaseIgnore());
    }
}

vx::Task FixLegContact::releaseIgnore() {
    co_await vx::waitRealSeconds(0.5);
    ignore = false;
}

VX_COMPONENT(FixLegContact) {}
