#include "platform/core/running.h"

namespace vx {

namespace {
// Per thread: each world of a parallel batch runs on its own thread.
thread_local const GameObject* tRunning = nullptr;
}  // namespace

const GameObject* runningObject() { return tRunning; }

RunningScope::RunningScope(const GameObject* object) : saved_(tRunning) { tRunning = object; }
RunningScope::~RunningScope() { tRunning = saved_; }

}  // namespace vx
