// Holds two hand references set in the scene; nothing reads them.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

class WeaponsManager : public vx::Component {
public:
    vx::Ref<vx::GameObject> L_Hand;
    vx::Ref<vx::GameObject> R_Hand;
};
