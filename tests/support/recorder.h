// Test components shared by the core tests: a component that records its
// lifecycle calls into a shared log, and one that runs a scripted task.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/tasks/task.h"

namespace vxtest {

inline std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

// Records "<object>.<hook>" for every lifecycle hook; optional actions run
// inside chosen hooks.
class Recorder : public vx::Component {
public:
    std::string label;
    vx::Ref<vx::GameObject> target;
    std::function<void(Recorder&)> onStartAction;
    std::function<void(Recorder&)> onUpdateAction;
    std::function<void(Recorder&)> onEnableAction;

    void log(const char* hook) { calls().push_back((label.empty() ? name() : label) + "." + hook); }
    void onCreate() override { log("create"); }
    void onEnable() override {
        log("enable");
        if (onEnableAction) onEnableAction(*this);
    }
    void onStart() override {
        log("start");
        if (onStartAction) onStartAction(*this);
    }
    void onUpdate() override {
        log("update");
        if (onUpdateAction) onUpdateAction(*this);
    }
    void onDisable() override { log("disable"); }
    void onDestroy() override { log("destroy"); }
};

// Keeps only the entries of calls() that match a hook name.
inline std::vector<std::string> only(const std::string& hook) {
    std::vector<std::string> out;
    for (auto& c : calls())
        if (c.size() > hook.size() && c.compare(c.size() - hook.size(), hook.size(), hook) == 0) out.push_back(c);
    return out;
}

}  // namespace vxtest
