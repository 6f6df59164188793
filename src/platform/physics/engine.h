// Box2D's process-wide one-time set-up. Thread-safe and run once; every
// Physics service calls it before its world exists, and a program that
// starts worlds on threads may call it first.
#pragma once

namespace vx {

void preparePhysicsEngine();

}  // namespace vx
