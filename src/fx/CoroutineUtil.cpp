/*
 * Fixes the end time once, then yields frame by frame until it is reached.
 */
#include "fx/CoroutineUtil.h"

#include "platform/core/world.h"

vx::Task CoroutineUtil::WaitForRealSeconds(vx::World& world, float t) {
    const double end = world.time().realtimeSinceStartup() + t;
    while (world.time().realtimeSinceStartup() < end) co_await vx::nextFrame();
}
