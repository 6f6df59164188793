// The enemy roster. Entry point for the roster work: the instance slot and
// the death notice the fighters send; counting, rewards and the win are
// filled in by the roster work (no-op until then).
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

class EnemiesManager : public vx::Component {
public:
    // The roster of the running scene (set each time it becomes enabled).
    static inline vx::Ref<EnemiesManager> Instance;

    // A non-endless enemy died at `pos`.
    void removeEnemy_(vx::Vec3 pos);

    void onEnable() override;
};
