// Keeps a fighter's legs from crossing: when the force points of the two
// thighs come closer than minRange, both thighs and both lower legs are pushed
// apart along the directions the legs had relative to each other at set-up
// (carried along with each leg's rotation by two marker objects).
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/data/prefab.h"
#include "platform/tasks/task.h"

class SwapColorOnHit;

class FixLegContact : public vx::Component {
public:
    // Hit handlers of the left and right thigh and of the two lower legs.
    vx::Ref<SwapColorOnHit> swapMain;
    vx::Ref<SwapColorOnHit> swapDual;
    vx::Ref<SwapColorOnHit> swapMain_2;
    vx::Ref<SwapColorOnHit> swapDual_2;
    // The thighs' "PointForce" children.
    vx::Ref<vx::GameObject> pointMain;
    vx::Ref<vx::GameObject> pointDual;
    // Markers under each point, placed where the other point was at set-up.
    vx::Ref<vx::GameObject> transMainDirec;
    vx::Ref<vx::GameObject> transDualDirec;
    float minRange = 0.9f;
    float distance = 0;
    bool checking = false;
    bool ignore = false;
    // The marker template "PosFixLeg".
    vx::Prefab pref;

    // Creates the two markers and finds the lower legs; the caller has set
    // swapMain, swapDual, pointMain and pointDual, and sets `checking` after.
    void SetOnStart();

    void onCreate() override;
    void onUpdate() override;

private:
    vx::Task releaseIgnore();
};
