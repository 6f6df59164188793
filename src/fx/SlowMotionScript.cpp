#include "fx/SlowMotionScript.h"

#include <algorithm>

#include "fx/CoroutineUtil.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/camera.h"
#include "state/BadLogic.h"
#include "state/FightReports.h"

namespace {
// The camera size a match opens with, before the opening zoom-in.
constexpr float kStartSize = 16;
// The camera size of SetCamNormal.
constexpr float kNormalSize = 14;
// Physics step per unit of time scale (scaled seconds).
constexpr float kPhysicsStep = 0.02f;
// Size change per frame of the zoom-in and of the slow-motion close-up.
constexpr float kZoomInStep = 0.1f;
// Size change per step of the opening zoom-in.
constexpr float kOpeningStep = 0.02f;
// Real seconds before a requested zoom mode starts.
constexpr float kSwitchDelay = 0.25f;
// Size change per frame of a death's close-up.
constexpr float kDeathZoomStep = 0.15f;
}  // namespace

void SlowMotionScript::onCreate() { findCamera(); }

void SlowMotionScript::findCamera() {
    cam = vx::Camera::main(world());
    if (vx::Camera* c = cam.get()) c->orthographicSize = kStartSize;
}

void SlowMotionScript::onStart() {
    // A camera that comes later in the scene than this component is not live
    // yet at creation; by the first activation every object of the scene is.
    if (!cam) findCamera();
    setInstance(world(), this);
    zoomIn = zoomOUT = false;
    ortgSizeMax += 2;
    camstart = true;
    world().time().setTimeScale(0);
    delaySwitchZoomIn = delaySwitchZoomOut = false;
}

void SlowMotionScript::onUpdate() {
    if (BadLogic::of(world()).pause || stopcam || camstart) return;
    vx::Time& time = world().time();
    vx::Camera* c = cam.get();

    // 1. Time scale, and which way to zoom.
    if (slowOnHit && slowDeath) {
        // A death: slower than a hit, and the camera closes in whether or
        // not everybody is in view.
        time.setTimeScale(timeSacleOnDeath);
        outslow = false;
        if (c && c->orthographicSize > ortgSizeDeath)
            c->orthographicSize = std::max(ortgSizeDeath, c->orthographicSize - kDeathZoomStep);
        DelaySwitchZoomIN();
    } else if (slowOnHit) {
        time.setTimeScale(timeSacleOnHit);
        if (lookedPlayer) {
            outslow = false;
            if (c && c->orthographicSize > ortgSizeMin) c->orthographicSize -= kZoomInStep;
            DelaySwitchZoomIN();
        } else {
            outslow = true;
            DelaySwitchZoomOut();
        }
    } else {
        time.setTimeScale(timeScale);
        if (lookedPlayer) DelaySwitchZoomIN();
        else DelaySwitchZoomOut();
    }

    // 2. The physics step follows the scale set just now.
    time.setFixedDeltaTime(kPhysicsStep * time.timeScale());

    if (!c) return;
    const bool normalTime = time.timeScale() == timeScale;
    // 3. Zoom out, only at the normal time scale.
    if (zoomOUT && c->orthographicSize < ortgSizeMax && normalTime)
        c->orthographicSize += speedZoomOut * time.deltaTime();
    // 4. Zoom in.
    if (zoomIn) {
        const bool due = slowOnHit ? outslow : c->orthographicSize > ortgSizeNormal;
        if (due && normalTime) c->orthographicSize -= kZoomInStep;
    }
}

void SlowMotionScript::DelaySwitchZoomIN() {
    if (delaySwitchZoomIn) return;
    zoomIn = zoomOUT = false;
    delaySwitchZoomIn = true;
    delaySwitchZoomOut = false;
    startTask(switchZoomAfterDelay(true));
}

void SlowMotionScript::DelaySwitchZoomOut() {
    if (delaySwitchZoomOut) return;
    zoomIn = zoomOUT = false;
    delaySwitchZoomOut = true;
    delaySwitchZoomIn = false;
    startTask(switchZoomAfterDelay(false));
}

vx::Task SlowMotionScript::switchZoomAfterDelay(bool in) {
    co_await vx::waitRealSeconds(kSwitchDelay);
    zoomIn = in;
    zoomOUT = !in;
}

void SlowMotionScript::_SlowOnHit() {
    ++countSlowOnHit;
    // A running check period sees the new count.
    if (slowOnHit) return;
    countSlowOnHitLate = countSlowOnHit;
    slowOnHit = true;
    startTask(checkPeriod(realtimeCDOnHit));
}

vx::Task SlowMotionScript::checkPeriod(float seconds) {
    hitsPeriodRunning = true;
    for (;;) {
        co_await CoroutineUtil::WaitForRealSeconds(world(), seconds);
        if (countSlowOnHitLate != countSlowOnHit) {
            // Hits came meanwhile: another period.
            countSlowOnHitLate = countSlowOnHit;
            seconds = realtimeCDOnHit;
            continue;
        }
        // A death's slow motion runs on: its own end decides.
        if (!slowDeath) slowOnHit = false;
        countSlowOnHit = countSlowOnHitLate = 0;
        hitsPeriodRunning = false;
        co_return;
    }
}

void SlowMotionScript::_slowOnDeath() {
    slowOnHit = true;
    slowDeath = true;
    ++deathsRunning;
    // The death's own hit is part of it: only later hits carry on after it.
    countSlowOnHitLate = countSlowOnHit;
    world().time().setTimeScale(timeSacleOnDeath);
    startTask(endDeath());
}

vx::Task SlowMotionScript::endDeath() {
    co_await CoroutineUtil::WaitForRealSeconds(world(), realtimeOnDeath);
    // A later death holds its own full time.
    if (--deathsRunning > 0) co_return;
    slowDeath = false;
    // A check period of hits still running ends the slow motion itself.
    if (hitsPeriodRunning) co_return;
    if (countSlowOnHitLate != countSlowOnHit) {
        // Hits go on: the slow motion of hits takes over.
        countSlowOnHitLate = countSlowOnHit;
        startTask(checkPeriod(realtimeCDOnHit));
        co_return;
    }
    slowOnHit = false;
    countSlowOnHit = countSlowOnHitLate = 0;
}

void SlowMotionScript::startCamZoom() {
    fight::post(world(), fight::OpeningZoom{});
    startTask(openingZoom());
}

vx::Task SlowMotionScript::openingZoom() {
    for (;;) {
        co_await CoroutineUtil::WaitForRealSeconds(world(), smooth);
        vx::Camera* c = cam.get();
        if (!c || c->orthographicSize <= ortgSizeNormal) co_return;
        c->orthographicSize -= kOpeningStep;
    }
}

void SlowMotionScript::SetCamNormal() {
    if (vx::Camera* c = cam.get()) c->orthographicSize = kNormalSize;
}

void SlowMotionScript::_zoomIn() { zoomIn = true; }

VX_COMPONENT(SlowMotionScript) {
    t.field("ortgSizeMin", &SlowMotionScript::ortgSizeMin);
    t.field("ortgSizeMax", &SlowMotionScript::ortgSizeMax);
    t.field("ortgSizeNormal", &SlowMotionScript::ortgSizeNormal);
    t.field("timeScale", &SlowMotionScript::timeScale);
    t.field("smooth", &SlowMotionScript::smooth);
    t.field("speedZoomOut", &SlowMotionScript::speedZoomOut);
    t.field("stopcam", &SlowMotionScript::stopcam);
    t.field("timeSacleOnHit", &SlowMotionScript::timeSacleOnHit);
    t.field("realtimeCDOnHit", &SlowMotionScript::realtimeCDOnHit);
    t.field("timeSacleOnDeath", &SlowMotionScript::timeSacleOnDeath);
    t.field("realtimeOnDeath", &SlowMotionScript::realtimeOnDeath);
    t.field("ortgSizeDeath", &SlowMotionScript::ortgSizeDeath);
}
