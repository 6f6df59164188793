// A list of subscribed notifications (no arguments, no result), called in
// subscription order. Each subscription names its target (usually the
// subscribing component): the same target may subscribe twice and is then
// called twice; remove(target) takes away one of its subscriptions, the most
// recent. A notification may subscribe or unsubscribe while the list is being
// called; the change counts from the next call.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class Notifications {
public:
    void add(const void* target, std::function<void()> fn) { list_.push_back({target, std::move(fn)}); }
    void remove(const void* target) {
        for (auto it = list_.rbegin(); it != list_.rend(); ++it)
            if (it->first == target) {
                list_.erase(std::next(it).base());
                return;
            }
    }
    void operator()() const {
        auto copy = list_;
        for (auto& [target, fn] : copy) fn();
    }
    std::size_t size() const { return list_.size(); }

private:
    std::vector<std::pair<const void*, std::function<void()>>> list_;
};
