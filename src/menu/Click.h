// Makes the button on its object play the interface tap sound
// (Confirmation::Tap) on every click; registered at first activation.
#pragma once

#include "platform/core/component.h"

class Click : public vx::Component {
public:
    void onStart() override;
};
