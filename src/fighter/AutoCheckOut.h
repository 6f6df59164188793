// Sits on a fighter's follow point (the point the camera tracks): at death it
// moves the point onto the falling head, at a revive back onto the body.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

class AutoCheckOut : public vx::Component {
public:
    // The sibling "HeadPlayer" under the fighter root.
    vx::Ref<vx::GameObject> headPlayer;
    // The fighter root (the parent at start-up).
    vx::Ref<vx::GameObject> _parent;

    // The follow point becomes a child of the head at its origin.
    void _findParentHead();
    // The follow point goes back to the fighter root, 2.71 below it.
    void findParentPlayer();

    void onStart() override;
};
