// Keeps a fight moving: a fighter that lies down gets back on its feet, and
// two fighters locked together are pushed apart. The movement controller
// calls both from its per-frame step, so nothing of this runs while the
// controller is off (at death); steer()'s result replaces that frame's turn
// and vertical push.
//
// Standing up. "Upright" is the figure's line from its belly (the lower torso
// part) to its head within 60 degrees of the side away from its gravity (up
// on the floor side, down on the ceiling side). A fighter that has been down
// for `quietSeconds` of scaled time (`lockedQuietSeconds` while a
// knock-back locks its steering: a fighter kept down by a stream of blows
// gets up too, later) gets a recovery of at most
// `recoverSeconds`: its main body turns toward upright at `standTurn` degrees
// per second (in place of the steering's own turn, which would keep a figure
// held sideways tumbling) and is lifted at up to `liftSpeed` units per second
// away from its gravity until it counts as upright; the turn goes on until the
// lean is within `standLean` degrees. A standing fighter whose driver gives no
// input is turned upright the same way (no lift), so that it stays standing. A recovery that does not stand the
// figure ends; the next one comes after another quiet period.
//
// Clinches (watched every frame the controller runs, knock-backs included).
// When an opposing fighter's main body (tag "Player" against "Enemy") stays
// within `lockDistance` while this fighter's main body moves less than
// `lockMove` in `lockSeconds` of scaled time, the two are locked (so are two
// within `standoffDistance` that both stand still for half that): this
// fighter's main body is sent away from the other one at `separateSpeed`
// (and up at half that). When the last push did not move it, the rest of
// the figure gets the push too (close in, only its upward part: a hop). The
// other fighter runs the same rule.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace vx {
class GameObject;
class RigidBody;
}  // namespace vx
class MovementScript;

class RecoveryScript : public vx::Component {
public:
    // --- Scene settings ----------------------------------------------------
    // Scaled seconds down before a recovery starts (free to steer / in a
    // knock-back).
    float quietSeconds = 0.6f;
    float lockedQuietSeconds = 1.5f;
    // Scaled seconds a recovery lasts at most.
    float recoverSeconds = 0.8f;
    // Degrees per second the main body turns toward upright during a recovery.
    float standTurn = 270;
    // A recovery ends once the lean is within this many degrees of upright.
    float standLean = 20;
    // Units per second the main body is lifted at during a recovery.
    float liftSpeed = 7;
    // Distance of two main bodies (world units) that counts as close.
    float lockDistance = 3;
    // Farther apart than lockDistance but within this, two fighters that
    // both stand still are locked too (legs spread into each other's keep
    // the main bodies a leg's length apart).
    float standoffDistance = 0;
    // Less than this many world units moved counts as still.
    float lockMove = 1;
    // Scaled seconds close and still before the two are pushed apart.
    float lockSeconds = 2;
    // Speed (units per second) a locked fighter is sent away at.
    float separateSpeed = 14;

    // --- State -------------------------------------------------------------
    vx::Ref<vx::GameObject> head, belly;
    vx::Ref<MovementScript> movement;
    // Scaled seconds down since the last upright frame or recovery.
    float downSeconds = 0;
    // Scaled seconds into the running recovery; negative when none runs.
    float recovering = -1;
    // Where the main body was when the clinch watch last restarted, and the
    // scaled seconds since.
    vx::Vec2 lockAnchor{};
    float lockWatch = 0;
    // Scaled seconds since the main body last moved lockMove or more.
    float stillSeconds = 0;
    // Whether a push apart came since the main body last moved.
    bool pushedSinceMove = false;
    // Pushes apart made so far, and those of them given to the whole figure
    // (read by tests and the run figures).
    int separations = 0;
    int wholePushes = 0;
    int recoveries = 0;

    // Whether the figure stands (see above); `awayFromGravity` is +1 on the
    // floor side, -1 on the ceiling side.
    bool upright(float awayFromGravity) const;
    // Called by the movement controller with the frame's turn (degrees) and
    // vertical push (velocity units); changes them while a recovery runs.
    // `idle`: the driver gives no input; a standing idle fighter is held upright.
    void steer(vx::RigidBody& body, bool ceilingSide, float dt, float& turn, bool& lifted, bool knockedBack,
               bool idle);

    // The clinch rule for this frame (`dt` scaled seconds).
    void watchClinch(vx::RigidBody& body, float dt);

    void onStart() override;
};
