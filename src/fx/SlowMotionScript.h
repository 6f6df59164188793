// Slow motion and zoom: the one owner of the game's time scale and of the
// main camera's orthographic size in a match scene.
//
// Every damaging hit (SwapColorOnHit) and every death (HealthScript) drops
// the game into slow motion: time scale `timeSacleOnHit` for check periods of
// `realtimeCDOnHit` real seconds, extended while hits keep coming; a death
// holds a slower one (`timeSacleOnDeath`) for `realtimeOnDeath` real
// seconds with a close-up down to `ortgSizeDeath`, then hands over to the
// hits' slow motion if hits came meanwhile. Hit slow motion stays mild so
// that the real-time damage blocks still span a fair stretch of play. The physics step follows the time
// scale (0.02 x scale: 50 steps per real second at any scale).
//
// Zoom: the follow camera (CameraScript) writes `lookedPlayer` every frame,
// after the per-frame steps; when it changes, zooming stops for 0.25 real
// seconds and then runs the other way: out by `speedZoomOut` per scaled second
// up to `ortgSizeMax`, in by 0.1 per frame down to `ortgSizeNormal`; during
// slow motion with the fighters in view it closes in down to `ortgSizeMin`.
//
// The level starts frozen (time scale 0, `camstart` set) until the HUD's
// countdown clears `camstart`; startCamZoom opens it with a slow zoom-in and
// starts that countdown. While `camstart`, `stopcam` or BadLogic's `pause` is
// set, the per-frame step leaves time and zoom alone (hits still count).
// Every timer here runs on real time, so it runs while the game is slowed or
// frozen.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_singleton.h"
#include "platform/tasks/task.h"

namespace vx {
class Camera;
}

class SlowMotionScript : public vx::Component, public vx::SceneSingleton<SlowMotionScript> {
public:
    // Instance(world): set when the component first becomes active.

    // The main camera, found at creation.
    vx::Ref<vx::Camera> cam;
    // Closest zoom during slow motion (half-height, world units).
    float ortgSizeMin = 12;
    // Widest zoom (world units); raised by 2 at first activation.
    float ortgSizeMax = 14;
    // Normal zoom, where the opening zoom-in ends (world units).
    float ortgSizeNormal = 14;
    // The level's normal time scale; the GUI controller restores it after
    // pause, countdown and revive.
    float timeScale = 1;
    // Current zoom mode.
    bool zoomIn = false;
    bool zoomOUT = false;
    // Real seconds between the 0.02 steps of the opening zoom-in.
    float smooth = 0.01f;
    // The level has not started yet: time and zoom are left alone (the HUD's
    // countdown clears it).
    bool camstart = true;
    // Zoom-out speed: size units per second of scaled time.
    float speedZoomOut = 2;
    // The fighters are in view (written every frame by the follow camera).
    bool lookedPlayer = false;
    // Time scale during slow motion.
    float timeSacleOnHit = 0.05f;
    // Real seconds of each slow-motion check period.
    float realtimeCDOnHit = 0.2f;
    // Slow motion is on while the fighters are out of view.
    bool outslow = false;
    // When set, the per-frame step does nothing.
    bool stopcam = false;
    // Which mode switch was last requested (each is requested once until the
    // other one is).
    bool delaySwitchZoomIn = false;
    bool delaySwitchZoomOut = false;
    // Slow motion on.
    bool slowOnHit = false;
    // Hits counted, and the count seen at the last check.
    std::int32_t countSlowOnHit = 0;
    std::int32_t countSlowOnHitLate = 0;
    // A death's slow motion is running: the hits' check periods leave the
    // slow motion on; the death's own end turns it off.
    bool slowDeath = false;
    // Time scale of a death's slow motion.
    float timeSacleOnDeath = 0.2f;
    // Real seconds a death's slow motion lasts.
    float realtimeOnDeath = 1.0f;
    // Closest zoom during a death (half-height, world units).
    float ortgSizeDeath = 10;
    // Deaths whose slow motion has not ended yet.
    int deathsRunning = 0;
    // A check period of hits is running.
    bool hitsPeriodRunning = false;

    // Start or extend slow motion after a damaging hit.
    // Virtual, with _slowOnDeath, so that a stand-in can take them.
    virtual void _SlowOnHit();
    // Slow motion of a death (called right after _SlowOnHit): time scale
    // timeSacleOnDeath at once, held for realtimeOnDeath real seconds.
    virtual void _slowOnDeath();
    // The opening zoom-in (0.02 per `smooth` real seconds down to
    // `ortgSizeNormal`), reported as OpeningZoom (the HUD starts its ready
    // countdown): the match starts.
    void startCamZoom();
    // Camera size back to 14 (pause, lose, level complete).
    void SetCamNormal();
    // Zoom-in mode on (for scene events).
    void _zoomIn();
    // Requests a switch to zoom-in / zoom-out mode: both modes stop, and the
    // requested one starts 0.25 real seconds later. A request repeated before
    // the other one is made does nothing.
    void DelaySwitchZoomIN();
    void DelaySwitchZoomOut();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void findCamera();
    vx::Task checkPeriod(float seconds);
    vx::Task endDeath();
    vx::Task openingZoom();
    vx::Task switchZoomAfterDelay(bool in);
};
