// The sound of a saw-blade hazard: the blade's source plays its clip once
// whenever a physics contact begins and it is not already playing. Silent
// unless the preference "SOUND" is 1. The blade hurts by its tag ("SPIKES",
// the hit handler's spikes case), not through this component.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class AudioSource;
}

class SawBladeScript : public vx::Component {
public:
    vx::Ref<vx::AudioSource> source;

    void onStart() override;
    void onCollisionEnter(const vx::Collision& collision) override;
};
