// A button's way into a match scene that is no story level (the endless
// arena, the versus arena): OnClickPlay selects the scene as the program does
// for `--scene NAME` (levelstart::selectScene: a one-level mode of its own
// name) and loads it at the end of the frame. The menu binds a button to
// "StartScene.OnClickPlay" on an object carrying this component with
// `scene` set to "Endless" or "Versus" (keys::scene).
#pragma once

#include <string>

#include "platform/core/component.h"

class StartScene : public vx::Component {
public:
    // The scene to start (a name of the build list).
    std::string scene;

    void OnClickPlay();
};
