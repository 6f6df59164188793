// Keeps its object (its root) alive across scene loads from its creation on.
// It does not look for copies: a scene loaded twice brings two.
#pragma once

#include "platform/core/component.h"

class DontDestroyOnLoadScript : public vx::Component {
public:
    void onCreate() override;
};
