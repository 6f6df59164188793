// Task helpers of the camera and slow-motion code.
#pragma once

#include "platform/tasks/task.h"

namespace vx {
class World;
}

struct CoroutineUtil {
    // Waits `t` seconds of real time (whatever the time scale), to be awaited
    // inside a component's task: `co_await CoroutineUtil::WaitForRealSeconds(world(), 0.2f)`.
    // It notes the real time since start-up when it begins and checks at once,
    // so a wait of 0 or less ends without giving up the frame; after that it
    // checks once per frame and ends at the first check at which that time
    // plus `t` has been reached.
    static vx::Task WaitForRealSeconds(vx::World& world, float t);
};
