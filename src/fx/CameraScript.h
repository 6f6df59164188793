// The follow camera. Entry point for the camera work: the instance slot, the
// player's follow point and the two requests the fighters make; framing and
// following are filled in by the camera work (no-ops until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"
#include "platform/core/object.h"

class CameraScript : public vx::Component, public vx::SceneSingleton<CameraScript> {
public:
    // Instance(world): the first camera set up in the scene.

    // The player's follow point: child "FollowPoint" of the object tagged "Player".
    vx::Ref<vx::GameObject> player;

    // Stops framing the fighter whose follow node has instance id `id`.
    void _RemoveTarger(int id);
    // Switches to the smoothed framing style.
    void slowCam();

    void onStart() override;
};
