// Small helpers that effect and UI objects call at the end of an animation
// (bound in the scene; no game code calls them).
#pragma once

#include "platform/core/component.h"

class EventAnimBasic : public vx::Component {
public:
    // Deactivates its own object.
    void disableGo();
    // Deactivates its parent object (nothing for a root object).
    void disableGoParent();
};

class AutoDisableObject : public vx::Component {
public:
    // Deactivates its parent object (nothing for a root object).
    void disableGameObjectParent();
};
