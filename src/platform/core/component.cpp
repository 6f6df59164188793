/*
 * Links a component to its surroundings, passing identity queries to the owning object, enable
 * changes to the world and tasks to the world's scheduler.
 */
#include "platform/core/component.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/tasks/scheduler.h"

namespace vx {

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::tag() const { return owner_->tag(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    owner_->world().componentEnabledChanged(this);
}

std::uint64_t Component::startTask(Task&& task) {
    if (!owner_->activeInHierarchy() || destroying_) {
        log::warning("a task was not started because its object '" + owner_->name() + "' is inactive");
        Task discard = std::move(task);
        return 0;
    }
    // Set before start(), because the task runs at once up to its first wait and may itself call
    // stopAllTasks(), which does nothing while this is false.
    hasTasks_ = true;
    return world().scheduler().start(*this, std::move(task));
}

void Component::stopTask(std::uint64_t id) {
    if (id) world().scheduler().stop(id);
}

void Component::stopAllTasks() {
    if (hasTasks_) world().scheduler().stopOwnedBy(this);
}

}  // namespace vx
