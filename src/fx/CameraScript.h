// The follow camera of a match, on the main camera's object.
//
// Its rendered position glides after the player's follow point (a blend by
// the scaled frame time, so it stands still while the game is frozen). Every
// frame, after the per-frame steps, it also works out where a camera framing
// the player and every living enemy would stand (`target`, the mean of their
// positions) and whether the fighter farthest from the camera would be in
// view from there; that verdict is SlowMotionScript's `lookedPlayer`, which
// drives the zoom. The framing check is made from the target itself, or, in
// the smoothed style (`styleA`), from 5% of the way there.
//
// The smoothed style comes on at level start, when a framed enemy is gone
// (its entry emptied by _RemoveTarger or its object destroyed), when new
// enemies arrive (addNewEnemies) and on a revive (slowCam); each time it
// comes on, the old-TV flicker plays and a check every 0.5 real seconds ends
// the style once the check camera stands within 0.05 of the target. An
// emptied entry stays empty, so after a death the style comes back on right
// after each end, with a new flicker.
//
// The view stays inside the arena (CameraFit: the stage's platform boxes,
// taken at the start): a view too wide for the arena at this screen's aspect
// is zoomed in until it fits, and the camera stops at the arena's edges. In
// the two-player match the camera glides after the middle of both players
// and widens its view until both are in it (as far as the arena allows).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"
#include "platform/tasks/task.h"
#include "fx/CameraFit.h"

class EnemyRoster;
namespace vx {
class Camera;
}
class OldTVScript;

class CameraScript : public vx::Component, public vx::SceneSingleton<CameraScript> {
public:
    // Instance(world): the first camera set up in the scene.

    // The player's follow point: child "FollowPoint" of the object tagged "Player".
    vx::Ref<vx::GameObject> player;
    // Framing point of this frame (z = -10).
    vx::Vec3 target;
    // The level's enemy roster (scene data); the framed enemies are its
    // enemies as set up.
    vx::Ref<EnemyRoster> enemiesManager;
    // One framing node per enemy; an entry reads empty once removed or once
    // its object is destroyed.
    std::vector<vx::Ref<vx::GameObject>> enemiesTrans;
    // Smoothed framing style on.
    bool styleA = false;
    // The end check and the flicker have been started for this styleA run.
    bool blockStyleA = false;
    // The flicker overlay (scene data).
    vx::Ref<OldTVScript> OldTV;
    // When set, no flicker is played.
    bool offOldTV = false;
    // Largest camera-to-enemy distance this frame (world units).
    float tempDistanceMax = 0;
    // Position of the fighter farthest from the camera; kept from frame to
    // frame unless a farther one is found.
    vx::Vec3 point_Cam_check;
    // Sums of the framed x and y coordinates this frame.
    float xMax = 0;
    float yMax = 0;
    // Framed points this frame (living enemies + the player).
    std::int32_t countIndex = 0;
    // Rendered camera position of the previous frame.
    vx::Vec3 v;
    // The arena the view stays in (taken at the start).
    camerafit::Bounds arena;
    // The check camera stands within 0.05 of `target`.
    bool contact = true;
    // Viewport coordinates of the point last given to check.
    vx::Vec3 pos;

    // Stops framing every enemy whose framing node has instance id `id`.
    // Virtual, with slowCam, so that a stand-in can take them.
    virtual void _RemoveTarger(int id);
    // Switches to the smoothed style and, at the end of the frame, frames the
    // first `value` of `nodes` instead of the enemies framed so far.
    void addNewEnemies(int value, const std::vector<vx::GameObject*>& nodes);
    // Switches to the smoothed framing style.
    virtual void slowCam();
    // Whether `point` is in view of the main camera: strictly inside
    // viewport 0..0.7 on both axes (stores the viewport point in `pos`).
    bool check(vx::Vec3 point);

    void onStart() override;
    void onLateUpdate() override;

private:
    void switchToStyleA();
    // Widens the camera until every framed fighter is in a view centred at `at`.
    void frameEveryone(vx::Camera& c, vx::Vec3 at);
    vx::Task endStyleACheck();
    vx::Task replaceEnemiesAtEndOfFrame(int value, std::vector<vx::Ref<vx::GameObject>> nodes);
};
