// Test helpers for the physics tests: a component that records the physics
// callbacks its object receives, and small accessors.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace vxtest {

// Records "<kind> <other object>" per callback ("enter", "stay", "exit",
// "tenter", "tstay", "texit", "break"); keeps the last collision seen.
class PhysicsProbe : public vx::Component {
public:
    std::vector<std::string> events;
    vx::Collision last;
    std::vector<vx::Collision> enters;
    float breakForce = 0;
    // Runs inside onCollisionEnter / onTriggerEnter.
    std::function<void(PhysicsProbe&, vx::GameObject& other)> onEnter;

    void onCollisionEnter(const vx::Collision& c) override {
        record("enter", *c.gameObject, c);
        enters.push_back(c);
        if (onEnter) onEnter(*this, *c.gameObject);
    }
    void onCollisionStay(const vx::Collision& c) override { record("stay", *c.gameObject, c); }
    void onCollisionExit(const vx::Collision& c) override { record("exit", *c.gameObject, c); }
    void onTriggerEnter(vx::Collider& other) override {
        events.push_back("tenter " + other.gameObject().name());
        if (onEnter) onEnter(*this, other.gameObject());
    }
    void onTriggerStay(vx::Collider& other) override { events.push_back("tstay " + other.gameObject().name()); }
    void onTriggerExit(vx::Collider& other) override { events.push_back("texit " + other.gameObject().name()); }
    void onJointBreak(float force) override {
        events.push_back("break");
        breakForce = force;
    }

    int count(const std::string& event) const {
        int n = 0;
        for (auto& e : events) n += e == event;
        return n;
    }

private:
    void record(const char* kind, vx::GameObject& other, const vx::Collision& c) {
        events.push_back(std::string(kind) + " " + other.name());
        last = c;
    }
};

inline PhysicsProbe* probe(vx::World& w, const char* path) {
    return w.find(path)->addComponent<PhysicsProbe>();
}

template <class T>
T* get(vx::World& w, const char* path) {
    vx::GameObject* o = w.find(path);
    return o ? o->getComponent<T>() : nullptr;
}

// Frames of exactly one fixed step (0.02 s).
inline void steps(vx::World& w, int n) {
    for (int i = 0; i < n; ++i) w.frame(0.02f);
}

}  // namespace vxtest
